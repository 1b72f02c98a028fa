// A file dialog's filter patterns as Windows' dialogs take them.
//
// The window model writes a filter's patterns as a toolkit matching names
// with case would ("*cover.html; *.[oO][pP][fF]"); Windows' dialogs match
// names in any letter case, and want "*.a;*.b".

#ifndef LEAFWRIGHT_WIN32_DIALOG_FILTERS_H_
#define LEAFWRIGHT_WIN32_DIALOG_FILTERS_H_

#include <string>

namespace leafwright {

// patterns with each pattern trimmed, joined by ';' alone, and every
// bracket of one letter in both cases ("[oO]") written as that letter in
// lower case.
std::string WindowsFilterPatterns(const std::string& patterns);

}  // namespace leafwright

#endif  // LEAFWRIGHT_WIN32_DIALOG_FILTERS_H_
