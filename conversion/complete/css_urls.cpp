#include "conversion/complete/css_urls.h"

#include <algorithm>

namespace leafwright {
namespace {

bool IsCssSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// True when text at `at` starts with word, without regard to ASCII case.
bool StartsWithWord(std::string_view text, std::size_t at,
                    std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    if (c != word[i]) return false;
  }
  return true;
}

std::size_t SkipSpaces(std::string_view css, std::size_t at) {
  while (at < css.size() && IsCssSpace(css[at])) ++at;
  return at;
}

// Reads a string that opens at `at` (a quote).  Sets *end past its closing
// quote and *value to its text with escapes taken out; false when it ends at
// a line end or at the end of the sheet.
bool ReadString(std::string_view css, std::size_t at, std::size_t* end,
                std::string* value) {
  char quote = css[at];
  value->clear();
  for (std::size_t i = at + 1; i < css.size(); ++i) {
    char c = css[i];
    if (c == quote) {
      *end = i + 1;
      return true;
    }
    if (c == '\n' || c == '\r' || c == '\f') return false;
    if (c == '\\' && i + 1 < css.size()) c = css[++i];
    *value += c;
  }
  return false;
}

// Reads the inside of url( from `at` (just past the parenthesis) to past its
// ')'.  False when it is not a well-formed url().
bool ReadUrlBody(std::string_view css, std::size_t at, std::size_t* end,
                 std::string* value) {
  std::size_t i = SkipSpaces(css, at);
  if (i < css.size() && (css[i] == '"' || css[i] == '\'')) {
    if (!ReadString(css, i, &i, value)) return false;
  } else {
    value->clear();
    while (i < css.size() && css[i] != ')' && !IsCssSpace(css[i])) {
      char c = css[i];
      if (c == '"' || c == '\'' || c == '(') return false;
      if (c == '\\' && i + 1 < css.size()) c = css[++i];
      *value += c;
      ++i;
    }
  }
  i = SkipSpaces(css, i);
  if (i >= css.size() || css[i] != ')') return false;
  *end = i + 1;
  return true;
}

std::string UrlToken(const std::string& url) { return "url(\"" + url + "\")"; }

}  // namespace

std::string RewriteCssUrls(std::string_view css, const CssUrlReplacer& replace) {
  std::string out;
  out.reserve(css.size());
  bool after_import = false;  // the next string is an @import's URL
  std::size_t i = 0;
  while (i < css.size()) {
    char c = css[i];
    if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      std::size_t close = css.find("*/", i + 2);
      std::size_t end = close == std::string_view::npos ? css.size() : close + 2;
      out.append(css.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t end = i + 1;
      std::string value;
      bool whole = ReadString(css, i, &end, &value);
      if (!whole) end = std::min(css.size(), css.find_first_of("\n\r\f", i + 1));
      std::optional<std::string> replacement;
      if (whole && after_import) replacement = replace(value, true);
      out += replacement ? UrlToken(*replacement) : std::string(css.substr(i, end - i));
      after_import = false;
      i = end;
      continue;
    }
    bool word_start = i == 0 || !IsNameChar(css[i - 1]);
    if (word_start && c == '@' && StartsWithWord(css, i + 1, "import") &&
        (i + 7 >= css.size() || !IsNameChar(css[i + 7]))) {
      out.append(css.substr(i, 7));
      i += 7;
      after_import = true;
      continue;
    }
    if (word_start && StartsWithWord(css, i, "url(")) {
      std::size_t end = 0;
      std::string value;
      if (ReadUrlBody(css, i + 4, &end, &value)) {
        std::optional<std::string> replacement = replace(value, after_import);
        out += replacement ? UrlToken(*replacement)
                           : std::string(css.substr(i, end - i));
        after_import = false;
        i = end;
        continue;
      }
    }
    if (!IsCssSpace(c)) after_import = false;
    out += c;
    ++i;
  }
  return out;
}

}  // namespace leafwright
