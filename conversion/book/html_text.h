// A book's own texts (its author, its title, an attribute's value) written
// into HTML.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_HTML_TEXT_H_
#define LEAFWRIGHT_CONVERSION_BOOK_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace leafwright {

// text with every '&', '<', '>' and '"' written as "&amp;", "&lt;", "&gt;"
// and "&quot;"; every other byte unchanged.
std::string EscapeHtml(std::string_view text);

// Writes text as a double-quoted attribute value: "&" and '"' (and "<", ">")
// as character references.
std::string QuotedAttribute(std::string_view text);

// text with each run of HTML white space (space, tab, LF, FF, CR) one blank,
// and none at either end: a title or a label as a browser shows it.
std::string CollapsedSpaces(std::string_view text);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_HTML_TEXT_H_
