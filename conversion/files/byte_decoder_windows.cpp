// Old encodings on Windows: the single-byte ones through tables taken from
// glibc's iconv (single_byte_tables.inc), so that they give the same UTF-8
// as on Linux; the East Asian ones through Windows' own code pages
// (MultiByteToWideChar), one character at a time, ISO-2022-JP's escapes
// read here.

#include "conversion/files/byte_decoder.h"

#include <windows.h>

#include <cstring>

#include "conversion/files/utf8.h"
#include "conversion/files/windows_text.h"

namespace leafwright {
namespace {

struct SingleByteLabel {
  const char* name;
  std::size_t table;
};

#include "conversion/files/single_byte_tables.inc"

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr char16_t kUnmapped = 0xFFFF;

// How the East Asian encodings' characters are laid out in bytes.
enum class Layout {
  kDoubleByte,  // a lead byte and one more (Shift_JIS, GBK, Big5, UHC)
  kGb18030,     // GBK, and four bytes where the second is a digit
  kEucJp,       // 0x8E and one, 0x8F and two, 0xA1-0xFE and one
};

struct CodePage {
  const char* name;
  UINT code_page;
  Layout layout;
  // Where the system lacks code_page (wine has no 54936): the one that
  // reads its two-byte characters.
  UINT two_byte_fallback = 0;
};

constexpr CodePage kCodePages[] = {
    {"CP932", 932, Layout::kDoubleByte},
    {"CP949", 949, Layout::kDoubleByte},
    {"GB18030", 54936, Layout::kGb18030, 936},
    {"BIG5", 950, Layout::kDoubleByte},
    {"CN-BIG5", 950, Layout::kDoubleByte},
    {"CSBIG5", 950, Layout::kDoubleByte},
    {"X-X-BIG5", 950, Layout::kDoubleByte},
    {"EUC-JP", 20932, Layout::kEucJp},
    {"X-EUC-JP", 20932, Layout::kEucJp},
    {"CSEUCPKDFMTJAPANESE", 20932, Layout::kEucJp},
};

class SingleByteDecoder : public ByteDecoder {
 public:
  explicit SingleByteDecoder(const char16_t* table) : table_(table) {}

  void Convert(std::string_view piece, std::string* out) override {
    for (char byte : piece) {
      char16_t c = table_[static_cast<unsigned char>(byte)];
      if (c == kUnmapped) {
        out->append(kReplacementCharacter);
      } else {
        AppendUtf8(c, out);
      }
    }
  }
  void Finish(std::string*) override {}

 private:
  const char16_t* table_;
};

// A decoder of characters of several bytes: a character cut off at the end
// of a piece waits for the next piece.
class PieceDecoder : public ByteDecoder {
 public:
  void Convert(std::string_view piece, std::string* out) override {
    std::string joined;
    if (!waiting_.empty()) {
      joined = waiting_ + std::string(piece);
      waiting_.clear();
      piece = joined;
    }
    std::size_t at = 0;
    while (at < piece.size()) {
      std::size_t used = Step(piece.substr(at), out);
      if (used == 0) {
        waiting_.assign(piece.substr(at));  // cut off at the piece's end
        return;
      }
      at += used;
    }
  }

  void Finish(std::string* out) override {
    if (!waiting_.empty()) out->append(kReplacementCharacter);
    waiting_.clear();
    Restart();
  }

 protected:
  // Reads the character that starts text into *out (U+FFFD for one that
  // cannot be mapped); the bytes used, or 0 when text ends inside it.
  virtual std::size_t Step(std::string_view text, std::string* out) = 0;
  // Forgets any state of the text read so far.
  virtual void Restart() {}

 private:
  std::string waiting_;
};

class CodePageDecoder : public PieceDecoder {
 public:
  explicit CodePageDecoder(const CodePage& code_page) : code_page_(code_page) {}

 protected:
  std::size_t Step(std::string_view text, std::string* out) override {
    unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) {
      out->push_back(static_cast<char>(first));
      return 1;
    }
    std::size_t length = CharacterLength(text);
    if (length > text.size()) return 0;
    if (AppendCharacter(text.substr(0, length), out)) return length;
    // A sequence the encoding cannot map: U+FFFD, and on after its first
    // byte.
    out->append(kReplacementCharacter);
    return 1;
  }

 private:
  // How many bytes the character that starts text (at a byte above 0x7F)
  // takes, as far as its first bytes tell.
  std::size_t CharacterLength(std::string_view text) const {
    unsigned char first = static_cast<unsigned char>(text[0]);
    switch (code_page_.layout) {
      case Layout::kDoubleByte:
        return IsDBCSLeadByteEx(code_page_.code_page, first) ? 2 : 1;
      case Layout::kGb18030:
        if (first == 0x80 || first == 0xFF) return 1;
        if (text.size() < 2) return 2;
        return text[1] >= '0' && text[1] <= '9' ? 4 : 2;
      case Layout::kEucJp:
        if (first == 0x8F) return 3;
        return first == 0x8E || (first >= 0xA1 && first <= 0xFE) ? 2 : 1;
    }
    return 1;
  }

  bool AppendCharacter(std::string_view bytes, std::string* out) const {
    wchar_t wide[4];
    int count = MultiByteToWideChar(code_page_.code_page, MB_ERR_INVALID_CHARS,
                                    bytes.data(), static_cast<int>(bytes.size()),
                                    wide, 4);
    if (count <= 0 && code_page_.two_byte_fallback != 0 && bytes.size() == 2 &&
        !IsValidCodePage(code_page_.code_page)) {
      count = MultiByteToWideChar(code_page_.two_byte_fallback,
                                  MB_ERR_INVALID_CHARS, bytes.data(), 2, wide, 4);
    }
    if (count <= 0) return false;
    out->append(WideToUtf8(std::wstring_view(wide, static_cast<std::size_t>(count))));
    return true;
  }

  const CodePage& code_page_;
};

// ISO-2022-JP: escape sequences switch between ASCII, JIS X 0201 Roman and
// JIS X 0208, whose two 7-bit bytes are EUC-JP's two bytes less their high
// bits.
class Iso2022JpDecoder : public PieceDecoder {
 protected:
  void Restart() override { set_ = Set::kAscii; }

  std::size_t Step(std::string_view text, std::string* out) override {
    unsigned char byte = static_cast<unsigned char>(text[0]);
    if (byte == 0x1B) return Escape(text, out);
    if (byte >= 0x80) {
      out->append(kReplacementCharacter);
      return 1;
    }
    if (set_ != Set::kJis0208 || byte < 0x21 || byte == 0x7F) {
      if (set_ == Set::kRoman && byte == 0x5C) {
        AppendUtf8(0x00A5, out);
      } else if (set_ == Set::kRoman && byte == 0x7E) {
        AppendUtf8(0x203E, out);
      } else {
        out->push_back(static_cast<char>(byte));
      }
      return 1;
    }
    if (text.size() < 2) return 0;
    const char euc[2] = {static_cast<char>(byte | 0x80),
                         static_cast<char>(text[1] | 0x80)};
    wchar_t wide[2];
    int count = MultiByteToWideChar(20932, MB_ERR_INVALID_CHARS, euc, 2, wide, 2);
    if (count <= 0) {
      out->append(kReplacementCharacter);
      return 1;
    }
    out->append(WideToUtf8(std::wstring_view(wide, static_cast<std::size_t>(count))));
    return 2;
  }

 private:
  enum class Set { kAscii, kRoman, kJis0208 };

  std::size_t Escape(std::string_view text, std::string* out) {
    if (text.size() < 3) return 0;
    std::string_view escape = text.substr(1, 2);
    if (escape == "(B") {
      set_ = Set::kAscii;
    } else if (escape == "(J") {
      set_ = Set::kRoman;
    } else if (escape == "$@" || escape == "$B") {
      set_ = Set::kJis0208;
    } else {
      out->append(kReplacementCharacter);
      return 1;
    }
    return 3;
  }

  Set set_ = Set::kAscii;
};

bool IsIso2022Jp(const std::string& encoding) {
  return encoding == "ISO-2022-JP" || encoding == "CSISO2022JP";
}

const char16_t* SingleByteTable(const std::string& encoding) {
  for (const SingleByteLabel& label : kSingleByteLabels) {
    if (encoding == label.name) return kSingleByteTables[label.table];
  }
  return nullptr;
}

const CodePage* FindCodePage(const std::string& encoding) {
  for (const CodePage& code_page : kCodePages) {
    if (encoding == code_page.name) return &code_page;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<ByteDecoder> ByteDecoder::Open(const std::string& encoding) {
  if (const char16_t* table = SingleByteTable(encoding)) {
    return std::make_unique<SingleByteDecoder>(table);
  }
  if (const CodePage* code_page = FindCodePage(encoding)) {
    return std::make_unique<CodePageDecoder>(*code_page);
  }
  if (IsIso2022Jp(encoding)) return std::make_unique<Iso2022JpDecoder>();
  return nullptr;
}

bool ByteDecoder::Knows(const std::string& encoding) {
  return SingleByteTable(encoding) != nullptr ||
         FindCodePage(encoding) != nullptr || IsIso2022Jp(encoding);
}

}  // namespace leafwright
