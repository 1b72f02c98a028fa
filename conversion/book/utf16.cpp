/*
 * Turns UTF-16 into UTF-8 by walking the text one code unit at a time. The byte-order mark settles
 * the byte order once, and a cursor then serves both the main loop and its look ahead for the
 * second half of a surrogate pair.
 */
#include "conversion/book/utf16.h"

#include <cstddef>

#include "conversion/files/utf8.h"

namespace leafwright {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Reads the 16-bit code units of UTF-16 text in one byte order.
class CodeUnits {
 public:
  CodeUnits(std::string_view bytes, bool big_endian)
      : bytes_(bytes), big_endian_(big_endian) {}

  bool HasNext() const { return at_ + 1 < bytes_.size(); }
  // True when one byte is left over after the last whole code unit.
  bool HasOddByte() const { return at_ + 1 == bytes_.size(); }
  // Reads two bytes unchecked, so HasNext() must be true. The casts keep bytes from 0x80 up from
  // sign-extending.
  char32_t Peek() const {
    char32_t first = static_cast<unsigned char>(bytes_[at_]);
    char32_t second = static_cast<unsigned char>(bytes_[at_ + 1]);
    return big_endian_ ? (first << 8 | second) : (second << 8 | first);
  }
  void Skip() { at_ += 2; }

 private:
  std::string_view bytes_;
  bool big_endian_;
  std::size_t at_ = 0;
};

}  // namespace

bool StartsWithUtf16Mark(std::string_view bytes) {
  return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

std::string Utf16ToUtf8(std::string_view bytes) {
  if (!StartsWithUtf16Mark(bytes)) return std::string(bytes);
  CodeUnits units(bytes.substr(2), bytes[0] == '\xFE');
  std::string out;
  out.reserve(bytes.size());
  while (units.HasNext()) {
    char32_t unit = units.Peek();
    units.Skip();
    // The next unit is consumed only when it completes the pair; after a lone high surrogate it
    // stays for the next round.
    if (IsHighSurrogate(unit) && units.HasNext() &&
        IsLowSurrogate(units.Peek())) {
      char32_t low = units.Peek();
      units.Skip();
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), &out);
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(kReplacementCharacter, &out);
    } else {
      AppendUtf8(unit, &out);
    }
  }
  if (units.HasOddByte()) AppendUtf8(kReplacementCharacter, &out);
  return out;
}

}  // namespace leafwright
