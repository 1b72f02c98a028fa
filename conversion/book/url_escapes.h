// Percent-escapes in the URLs that a book uses to name its files.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_URL_ESCAPES_H_
#define LEAFWRIGHT_CONVERSION_BOOK_URL_ESCAPES_H_

#include <string>
#include <string_view>

namespace leafwright {

// url with every "%XY" (two hexadecimal digits, not "%00", which cannot
// stand in a file name) replaced by that byte; other '%'s stay as written.
std::string DecodePercentEscapes(std::string_view url);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_URL_ESCAPES_H_
