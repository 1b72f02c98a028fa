// Code points written as UTF-8, the encoding of every text inside the
// program and of the joined book.

#ifndef LEAFWRIGHT_CONVERSION_FILES_UTF8_H_
#define LEAFWRIGHT_CONVERSION_FILES_UTF8_H_

#include <string>

namespace leafwright {

// Appends code_point (at most 0x10FFFF) to *out in UTF-8.
void AppendUtf8(char32_t code_point, std::string* out);

// code_point where it can stand in a text; U+FFFD for 0, a surrogate or a
// number beyond U+10FFFF (what a character reference or an escape may say).
char32_t UsableCodePoint(unsigned long code_point);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_UTF8_H_
