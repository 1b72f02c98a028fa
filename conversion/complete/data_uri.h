// data: URIs for the files that the complete book carries inside itself.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_DATA_URI_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_DATA_URI_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace leafwright {

// The MIME type of a book's file: from its name's extension (without regard
// to case) when it is a known one, otherwise from its first bytes (PNG, JPEG,
// GIF, WebP, SVG, fonts), otherwise "application/octet-stream".
std::string MimeTypeOf(std::string_view name, std::string_view bytes);

// Appends the base64 form of bytes (with '=' padding) to *out.
void AppendBase64(std::string_view bytes, std::string* out);

// The bytes of base64 text (padding optional); nothing when it holds a
// character that base64 does not use.
std::optional<std::string> DecodeBase64(std::string_view text);

// A file's data: URI that is made only as it is written: the file's
// root-relative name between two marks.  Texts that hold marks hold no NUL
// of their own (CSS reads NUL as U+FFFD, HTML parsers too), and a name is
// marked only where CanMarkFile allows it, so that it passes through CSS
// strings and quoted attributes unchanged.
constexpr char kFileMark = '\0';
bool CanMarkFile(std::string_view name);
std::string FileMark(std::string_view name);
// Writes text, each marked name through write_file, the rest through
// write_text.
void WriteMarkedText(std::string_view text,
                     const std::function<void(std::string_view)>& write_text,
                     const std::function<void(const std::string&)>& write_file);

// "data:" + mime_type + ";base64," + the base64 form of bytes.
std::string DataUri(std::string_view mime_type, std::string_view bytes);

// The data: URIs of the small files that a book names again and again (the
// same picture in every chapter), so that each is read and encoded once.  It
// keeps no URI longer than kLargestUri and no more than kMaxBytes of them
// in all; what does not fit is read again where it is used.  A style
// sheet's URI is never kept: a sheet is read again where it is named.
class DataUriCache {
 public:
  static constexpr std::size_t kLargestUri = 256 << 10;
  static constexpr std::size_t kMaxBytes = 4 << 20;

  // The URI kept for the root-relative file name, or nullptr.
  const std::string* Find(const std::string& name) const;
  // Keeps uri (the data: URI of the file name) where it fits.
  void Keep(const std::string& name, std::string uri);

 private:
  std::unordered_map<std::string, std::string> uris_;
  std::size_t bytes_ = 0;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_DATA_URI_H_
