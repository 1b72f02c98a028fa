// The title of an HTML page, as a browser shows it in its title bar.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_HTML_TITLE_H_
#define LEAFWRIGHT_CONVERSION_BOOK_HTML_TITLE_H_

#include <string>
#include <string_view>

namespace leafwright {

// The text of the first <title> element of html (UTF-8), parsed as a
// browser parses it (gumbo): character references decoded ("&amp;" is '&'),
// each run of white space one blank, none at either end.  Empty when there
// is none, when it holds nothing but white space, or when its end tag does
// not stand in html (a text cut short may have cut its title).
std::string HtmlTitle(std::string_view html);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_HTML_TITLE_H_
