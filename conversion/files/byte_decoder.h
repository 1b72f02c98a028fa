// Old encodings (windows-1251, KOI8-R, Shift_JIS, GB18030, ...) turned into
// UTF-8 by the system's own converter.
//
// Encodings are named as iconv names them, in capitals ("WINDOWS-1251",
// "ISO-8859-2", "KOI8-R", "CP932", "GB18030"); text_encoding.h decides which
// name a declared label stands for.  POSIX converts with glibc's iconv, which
// knows several hundred encodings.  Windows converts the encodings that
// browsers read (the Encoding Standard's): the single-byte ones with tables
// taken from glibc, so that each gives the same UTF-8 as on POSIX, the East
// Asian ones (Shift_JIS, EUC-JP, ISO-2022-JP, GBK and GB18030, Big5, EUC-KR)
// with Windows' own code pages; others are not known there.
//
// Either way a byte or sequence that the encoding cannot map becomes U+FFFD
// and converting goes on after it, and a sequence cut off at the end of a
// piece waits for the next piece.

#ifndef LEAFWRIGHT_CONVERSION_FILES_BYTE_DECODER_H_
#define LEAFWRIGHT_CONVERSION_FILES_BYTE_DECODER_H_

#include <memory>
#include <string>
#include <string_view>

namespace leafwright {

class ByteDecoder {
 public:
  // A decoder of the encoding, or nullptr when the system has none.
  static std::unique_ptr<ByteDecoder> Open(const std::string& encoding);
  // True when Open would give a decoder.
  static bool Knows(const std::string& encoding);

  virtual ~ByteDecoder() = default;

  // Appends the UTF-8 form of piece to *out.
  virtual void Convert(std::string_view piece, std::string* out) = 0;
  // Appends U+FFFD for a sequence left unfinished; the next piece starts a
  // new text.
  virtual void Finish(std::string* out) = 0;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_BYTE_DECODER_H_
