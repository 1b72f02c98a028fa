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

}  // namespace leafwright
