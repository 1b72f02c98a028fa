// UTF-16 text, as some content documents are stored, turned into UTF-8, the
// encoding that the joined book declares.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_UTF16_H_
#define LEAFWRIGHT_CONVERSION_BOOK_UTF16_H_

#include <string>
#include <string_view>

namespace leafwright {

// True when bytes begin with a UTF-16 byte-order mark: FF FE (little-endian)
// or FE FF (big-endian).
bool StartsWithUtf16Mark(std::string_view bytes);

// The UTF-8 form of bytes, UTF-16 text that begins with its byte-order mark;
// the mark itself is dropped.  A surrogate without its partner and an odd
// last byte each become U+FFFD, so nothing is silently lost.  Text without a
// mark is returned unchanged.
std::string Utf16ToUtf8(std::string_view bytes);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_UTF16_H_
