/*
 * Escapes text for HTML and collapses its white space, going through the input once, byte by byte,
 * into a new string.
 */
#include "conversion/book/html_text.h"

namespace leafwright {

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string QuotedAttribute(std::string_view text) {
  return "\"" + EscapeHtml(text) + "\"";
}

std::string CollapsedSpaces(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      // A blank is only noted here and written before the next other character, so runs at either
      // end leave nothing: " a \n b " gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace leafwright
