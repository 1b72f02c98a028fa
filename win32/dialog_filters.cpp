/*
 * Rewrites a filter's patterns in one pass, collecting a pattern at a time and adding it, trimmed,
 * to the result.
 */
#include "win32/dialog_filters.h"

namespace leafwright {
namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when text[at] opens a bracket of one letter in its two cases:
// "[oO]" or "[Oo]".
bool IsLetterInBothCases(const std::string& text, std::size_t at) {
  // The closing bracket would stand at at + 3, so a text that ends sooner cannot match.
  if (at + 3 >= text.size() || text[at] != '[' || text[at + 3] != ']') {
    return false;
  }
  const char a = text[at + 1];
  const char b = text[at + 2];
  return a != b && Lower(a) == Lower(b);
}

}  // namespace

// "*cover.html; *.[oO][pP][fF]" becomes "*cover.html;*.opf". Empty or blank patterns are dropped,
// so no ';' stands doubled or at either end.
std::string WindowsFilterPatterns(const std::string& patterns) {
  std::string out;
  std::string pattern;
  const auto take = [&out, &pattern]() {
    const auto first = pattern.find_first_not_of(' ');
    if (first != std::string::npos) {
      const auto last = pattern.find_last_not_of(' ');
      if (!out.empty()) out += ';';
      out += pattern.substr(first, last - first + 1);
    }
    pattern.clear();
  };
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (patterns[i] == ';') {
      take();
    } else if (IsLetterInBothCases(patterns, i)) {
      pattern += Lower(patterns[i + 1]);
      i += 3;
    } else {
      pattern += patterns[i];
    }
  }
  take();
  return out;
}

}  // namespace leafwright
