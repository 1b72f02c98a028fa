// data: URIs for the files that the complete book carries inside itself.

#ifndef LEAFWRIGHT_CONVERSION_DATA_URI_H_
#define LEAFWRIGHT_CONVERSION_DATA_URI_H_

#include <string>
#include <string_view>

namespace leafwright {

// The MIME type of a book's file: from its name's extension (without regard
// to case) when it is a known one, otherwise from its first bytes (PNG, JPEG,
// GIF, WebP, SVG, fonts), otherwise "application/octet-stream".
std::string MimeTypeOf(std::string_view name, std::string_view bytes);

// Appends the base64 form of bytes (with '=' padding) to *out.
void AppendBase64(std::string_view bytes, std::string* out);

// "data:" + mime_type + ";base64," + the base64 form of bytes.
std::string DataUri(std::string_view mime_type, std::string_view bytes);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_DATA_URI_H_
