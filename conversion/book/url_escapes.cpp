/*
 * Decodes percent-escapes in one left-to-right pass, so a decoded byte is never read again:
 * "%2541" gives "%41", not "A".
 */
#include "conversion/book/url_escapes.h"

namespace leafwright {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodePercentEscapes(std::string_view url) {
  std::string decoded;
  decoded.reserve(url.size());
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size()) {
      int high = HexDigitValue(url[i + 1]);
      int low = HexDigitValue(url[i + 2]);
      // -1 marks a character that is no hexadecimal digit; the OR is zero only for "%00", which
      // stays as written.
      if (high >= 0 && low >= 0 && (high | low) != 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += url[i];
  }
  return decoded;
}

}  // namespace leafwright
