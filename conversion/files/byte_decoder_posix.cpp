// Old encodings through glibc's iconv.

#include "conversion/files/byte_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <utility>

namespace leafwright {
namespace {

// Turns text in an old encoding into UTF-8, piece by piece, through an iconv descriptor. Open
// gives a new descriptor to an IconvDecoder, which owns it until destruction. Convert holds back a
// character cut off at a piece's end and puts it before the next piece; Finish ends one text, so
// that the same decoder can start another.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

class IconvDecoder : public ByteDecoder {
 public:
  explicit IconvDecoder(iconv_t descriptor) : descriptor_(descriptor) {}
  ~IconvDecoder() override { iconv_close(descriptor_); }
  // A copy would close the same descriptor a second time.
  IconvDecoder(const IconvDecoder&) = delete;
  IconvDecoder& operator=(const IconvDecoder&) = delete;

  void Convert(std::string_view piece, std::string* out) override {
    std::string joined;
    if (!waiting_.empty()) {
      joined = std::move(waiting_) + std::string(piece);
      waiting_.clear();
      piece = joined;
    }
    char* in = const_cast<char*>(piece.data());
    std::size_t in_left = piece.size();
    char buffer[1 << 14];
    while (in_left > 0) {
      char* converted = buffer;
      std::size_t room = sizeof buffer;
      std::size_t result = iconv(descriptor_, &in, &in_left, &converted, &room);
      // errno is read before the append below, which may allocate and change it.
      int error = result == static_cast<std::size_t>(-1) ? errno : 0;
      // Output made before an error is kept. E2BIG only means that the 16384 bytes of buffer are
      // full, so the loop goes on with an emptied buffer.
      out->append(buffer, static_cast<std::size_t>(converted - buffer));
      if (error == EINVAL) {
        waiting_.assign(in, in_left);  // cut off at the piece's end
        return;
      }
      if (error != 0 && error != E2BIG) {
        // A byte the encoding cannot map: U+FFFD, and on after it.
        out->append(kReplacementCharacter);
        ++in;
        --in_left;
      }
    }
  }

  void Finish(std::string* out) override {
    if (!waiting_.empty()) out->append(kReplacementCharacter);
    waiting_.clear();
    // Null arguments put the descriptor back in its initial shift state.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
  }

 private:
  iconv_t descriptor_;
  std::string waiting_;
};

}  // namespace

std::unique_ptr<ByteDecoder> ByteDecoder::Open(const std::string& encoding) {
  iconv_t descriptor = iconv_open("UTF-8", encoding.c_str());
  if (descriptor == kNoDescriptor) return nullptr;
  return std::make_unique<IconvDecoder>(descriptor);
}

bool ByteDecoder::Knows(const std::string& encoding) {
  iconv_t descriptor = iconv_open("UTF-8", encoding.c_str());
  if (descriptor == kNoDescriptor) return false;
  iconv_close(descriptor);
  return true;
}

}  // namespace leafwright
