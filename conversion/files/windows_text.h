// Text at the Windows API: the program's UTF-8 as UTF-16 and back, and a
// path as the W functions take it.  Windows only.

#ifndef LEAFWRIGHT_CONVERSION_FILES_WINDOWS_TEXT_H_
#define LEAFWRIGHT_CONVERSION_FILES_WINDOWS_TEXT_H_

#include <string>
#include <string_view>

namespace leafwright {

// UTF-8 as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// path as the W functions take it: '/' turned into '\', made absolute, and
// with the \\?\ (or \\?\UNC\) prefix when it is too long for the classic
// limit of 260 characters.  A path that has the prefix already is kept.
std::wstring WindowsPath(const std::string& path);

// The system's text for a Windows error code (FormatMessageW), in UTF-8,
// without the final period and line break.
std::string WindowsErrorText(unsigned long error);

// A fresh name for a hidden file of the program: prefix and six random
// letters or digits.
std::wstring FreshHiddenName(std::wstring_view prefix);

// The failure code of a Windows error code (2, 3, 4, 5, 32, 101, 206, ...).
int FailureCodeFromWindowsError(unsigned long error);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_WINDOWS_TEXT_H_
