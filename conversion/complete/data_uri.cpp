/*
 * Builds data: URIs from file bytes, decodes base64, and handles text in which marks stand for
 * files. For a URI, MimeTypeOf finds the type by name and then by content, DataUri joins it to the
 * output of AppendBase64, and DataUriCache can hold the result under a name. For marked text,
 * FileMark sets a name between two kFileMark characters, and WriteMarkedText later splits the text
 * at those pairs, handing plain pieces and names to two callbacks in their order.
 */
#include "conversion/complete/data_uri.h"

#include <cstdint>

namespace leafwright {
namespace {

struct ExtensionType {
  const char* extension;
  const char* mime_type;
};

// Keys must be in lower case and without the dot, since they are compared with what LowerExtension
// gives.
constexpr ExtensionType kExtensionTypes[] = {
    {"png", "image/png"},        {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},      {"jpe", "image/jpeg"},
    {"gif", "image/gif"},        {"webp", "image/webp"},
    {"svg", "image/svg+xml"},    {"bmp", "image/bmp"},
    {"ico", "image/x-icon"},
    {"avif", "image/avif"},      {"tif", "image/tiff"},
    {"tiff", "image/tiff"},      {"css", "text/css"},
    {"ttf", "font/ttf"},         {"otf", "font/otf"},
    {"woff", "font/woff"},       {"woff2", "font/woff2"},
    {"xhtml", "application/xhtml+xml"}, {"html", "text/html"},
    {"htm", "text/html"},        {"js", "text/javascript"},
    {"mp3", "audio/mpeg"},       {"mp4", "video/mp4"},
};

struct Signature {
  std::string_view magic;
  std::size_t at;
  const char* mime_type;
};

// A magic that holds a zero byte needs its length spelled out. Without it the font/ttf entry would
// be an empty view, which matches any file. WEBP stands at 8 because a RIFF tag and a size come
// before it.
const Signature kSignatures[] = {
    {std::string_view("\x89PNG\r\n\x1a\n", 8), 0, "image/png"},
    {std::string_view("\xff\xd8\xff", 3), 0, "image/jpeg"},
    {"GIF87a", 0, "image/gif"},
    {"GIF89a", 0, "image/gif"},
    {"WEBP", 8, "image/webp"},
    {"<svg", 0, "image/svg+xml"},
    {"wOFF", 0, "font/woff"},
    {"wOF2", 0, "font/woff2"},
    {"OTTO", 0, "font/otf"},
    {std::string_view("\0\1\0\0", 4), 0, "font/ttf"},
    {"BM", 0, "image/bmp"},
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

std::string LowerExtension(std::string_view name) {
  // Only the part after the last '/' counts, so the dot in "a.b/c" gives no extension.
  std::size_t slash = name.rfind('/');
  std::string_view last =
      slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::size_t dot = last.rfind('.');
  std::string extension;
  if (dot == std::string_view::npos) return extension;
  for (char c : last.substr(dot + 1)) extension += LowerAscii(c);
  return extension;
}

// An XML file whose root element is svg.
bool LooksLikeSvg(std::string_view bytes) {
  std::string_view head = bytes.substr(0, 512);
  return head.substr(0, 5) == "<?xml" && head.find("<svg") != std::string_view::npos;
}

}  // namespace

std::string MimeTypeOf(std::string_view name, std::string_view bytes) {
  std::string extension = LowerExtension(name);
  // A known extension wins over the content: "x.png" is image/png whatever its bytes are.
  for (const ExtensionType& known : kExtensionTypes) {
    if (extension == known.extension) return known.mime_type;
  }
  for (const Signature& signature : kSignatures) {
    // The size check must come first, because substr throws when its start is past the end.
    if (bytes.size() >= signature.at + signature.magic.size() &&
        bytes.substr(signature.at, signature.magic.size()) == signature.magic) {
      return signature.mime_type;
    }
  }
  if (LooksLikeSvg(bytes)) return "image/svg+xml";
  return "application/octet-stream";
}

void AppendBase64(std::string_view bytes, std::string* out) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Every started group of three bytes becomes four characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out->reserve(out->size() + (bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 up from being sign-extended over the rest of the group. "Man"
    // gives 0x4D616E, cut into 19, 22, 5 and 46, which is "TWFu".
    std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                          static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                          static_cast<std::uint8_t>(bytes[i + 2]);
    char quad[4] = {kAlphabet[group >> 18], kAlphabet[(group >> 12) & 63],
                    kAlphabet[(group >> 6) & 63], kAlphabet[group & 63]};
    out->append(quad, 4);
  }
  std::size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // One byte left gives two characters and "==", two bytes give three and "=": "M" becomes "TQ==".
  std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
  if (rest == 2) group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
  out->push_back(kAlphabet[group >> 18]);
  out->push_back(kAlphabet[(group >> 12) & 63]);
  out->push_back(rest == 2 ? kAlphabet[(group >> 6) & 63] : '=');
  out->push_back('=');
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int bits = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+') value = 62;
    if (c == '/') value = 63;
    // Padding ends the reading, and whatever follows it is not looked at. Any other character
    // outside the alphabet, white space included, fails the whole text.
    if (c == '=') break;
    if (value < 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    // bits counts the low bits of group not yet written; older ones shift out of the top. In
    // "TQ==" the group is 19 * 64 + 16 = 1232 with 12 bits, so 1232 >> 4 = 77 gives 'M', and the 4
    // bits left are dropped.
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>((group >> bits) & 0xFF);
    }
  }
  return bytes;
}

std::string DataUri(std::string_view mime_type, std::string_view bytes) {
  std::string uri = "data:";
  uri += mime_type;
  uri += ";base64,";
  AppendBase64(bytes, &uri);
  return uri;
}

// The pointer leads into the cache's own entry. Keep may decline a URI without saying so, so null
// is possible even after a call to it.
const std::string* DataUriCache::Find(const std::string& name) const {
  auto known = uris_.find(name);
  return known == uris_.end() ? nullptr : &known->second;
}

void DataUriCache::Keep(const std::string& name, std::string uri) {
  constexpr std::string_view kStyleSheet = "data:text/css;";
  if (uri.size() > kLargestUri || bytes_ + uri.size() > kMaxBytes ||
      uri.compare(0, kStyleSheet.size(), kStyleSheet) == 0) {
    return;
  }
  // The size is taken before the move, which leaves uri with unspecified content. A name already
  // present keeps its first URI, and bytes_ then stays as it was, so that it matches what is held.
  std::size_t size = uri.size();
  if (uris_.emplace(name, std::move(uri)).second) bytes_ += size;
}

bool CanMarkFile(std::string_view name) {
  // The length of 10 is needed because the set begins with a zero byte, where a plain literal
  // would end.
  return name.find_first_of(std::string_view("\0\"\\\n\r\f&<>'", 10)) ==
         std::string_view::npos;
}

// A name that holds kFileMark itself would end its mark early in WriteMarkedText.
std::string FileMark(std::string_view name) {
  std::string mark(1, kFileMark);
  mark.append(name.data(), name.size());
  mark += kFileMark;
  return mark;
}

void WriteMarkedText(std::string_view text,
                     const std::function<void(std::string_view)>& write_text,
                     const std::function<void(const std::string&)>& write_file) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t mark = text.find(kFileMark, at);
    std::size_t end = mark == std::string_view::npos
                          ? std::string_view::npos
                          : text.find(kFileMark, mark + 1);
    // A mark without a partner is not a file: it goes out below with the rest of the text.
    if (end == std::string_view::npos) break;
    // Empty pieces are not written, so two files in a row give two write_file calls with nothing
    // between. With '#' as the mark, "ab#x#c" gives "ab", file "x", then "c".
    if (mark > at) write_text(text.substr(at, mark - at));
    write_file(std::string(text.substr(mark + 1, end - mark - 1)));
    at = end + 1;
  }
  if (at < text.size()) write_text(text.substr(at));
}

}  // namespace leafwright
