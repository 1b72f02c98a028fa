// Deciding a text's encoding and converting it to UTF-8 with the system's
// converter (see text_encoding.h): labels as browsers read them, a UTF-8 check that runs
// over ASCII eight bytes at a time, and the conversion that puts U+FFFD
// where a byte cannot be mapped.

#include "conversion/book/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "conversion/book/encoding_declaration.h"
#include "conversion/book/utf16.h"
#include "conversion/files/byte_decoder.h"

namespace leafwright {
namespace {

constexpr std::string_view kUtf8Label = "UTF-8";
constexpr char kWindows1252[] = "WINDOWS-1252";

// Labels that browsers read as another encoding than the one they name, or
// that name the same encoding in a way iconv does not know.
struct LabelMeaning {
  std::string_view label;
  std::string_view encoding;  // empty: UTF-8, copied as it is
};
constexpr LabelMeaning kLabelMeanings[] = {
    {"utf-8", ""},          {"utf8", ""},
    {"unicode-1-1-utf-8", ""},
    {"iso-8859-1", kWindows1252}, {"iso8859-1", kWindows1252},
    {"iso_8859-1", kWindows1252}, {"iso88591", kWindows1252},
    {"latin1", kWindows1252},     {"l1", kWindows1252},
    {"cp819", kWindows1252},      {"ibm819", kWindows1252},
    {"iso-ir-100", kWindows1252}, {"csisolatin1", kWindows1252},
    {"us-ascii", kWindows1252},   {"ascii", kWindows1252},
    {"ansi_x3.4-1968", kWindows1252}, {"x-cp1252", kWindows1252},
    {"iso-8859-9", "WINDOWS-1254"},   {"iso8859-9", "WINDOWS-1254"},
    {"latin5", "WINDOWS-1254"},       {"l5", "WINDOWS-1254"},
    {"iso-8859-11", "WINDOWS-874"},   {"tis-620", "WINDOWS-874"},
    {"gb2312", "GB18030"},  {"gbk", "GB18030"},  {"x-gbk", "GB18030"},
    {"euc-kr", "CP949"},    {"ks_c_5601-1987", "CP949"},
    {"windows-949", "CP949"},
    {"shift_jis", "CP932"}, {"sjis", "CP932"},   {"x-sjis", "CP932"},
    {"ms_kanji", "CP932"},  {"windows-31j", "CP932"},
};

// Labels of UTF-16, which a text readable as ASCII cannot be in.
constexpr std::string_view kUtf16Labels[] = {"utf-16", "utf-16le", "utf-16be",
                                             "unicode", "ucs-2"};

std::string Lowered(std::string_view label) {
  std::string lower(label);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// A label iconv may be given: letters, digits and ".:_-" only, so that no
// option ("//TRANSLIT") can be slipped in.
bool IsPlainLabel(std::string_view label) {
  return !label.empty() && label.size() <= 40 &&
         std::all_of(label.begin(), label.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == ':' || c == '_' || c == '-';
         });
}

// What a declared label means; nothing when it counts as no declaration.
std::optional<TextEncoding> EncodingOfLabel(std::string_view label) {
  std::string lower = Lowered(label);
  for (const LabelMeaning& meaning : kLabelMeanings) {
    if (lower != meaning.label) continue;
    if (meaning.encoding.empty()) return TextEncoding{};
    return TextEncoding{TextEncoding::Form::kOther, std::string(meaning.encoding)};
  }
  for (std::string_view utf16 : kUtf16Labels) {
    if (lower == utf16) return std::nullopt;
  }
  if (!IsPlainLabel(lower)) return std::nullopt;
  std::string encoding = lower;
  for (char& c : encoding) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (!ByteDecoder::Knows(encoding)) return std::nullopt;
  return TextEncoding{TextEncoding::Form::kOther, encoding};
}

std::optional<EncodingDeclaration> FindDeclaration(std::string_view text,
                                                   TextKind kind) {
  text = text.substr(0, kDeclarationWindow);
  return kind == TextKind::kMarkup ? FindMarkupDeclaration(text)
                                   : FindStyleSheetDeclaration(text);
}

// Checks UTF-8 piece by piece, as the decoder of the Encoding Standard
// reads it: a sequence may run across pieces.
class Utf8Check {
 public:
  // False from the first byte that cannot stand where it stands.
  bool Feed(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* end = at + bytes.size();
    while (valid_ && at < end) {
      if (needed_ == 0) {
        at = PastAscii(at, end);
        if (at == end) break;
        Start(*at++);
      } else {
        Continue(*at++);
      }
    }
    return valid_;
  }
  // True when every byte fed was valid and no sequence is left unfinished.
  bool Finish() const { return valid_ && needed_ == 0; }

 private:
  // Past the ASCII bytes at the start of [at, end), eight at a time.
  static const unsigned char* PastAscii(const unsigned char* at,
                                        const unsigned char* end) {
    while (end - at >= 8) {
      std::uint64_t word;
      std::memcpy(&word, at, 8);
      if (word & 0x8080808080808080ULL) break;
      at += 8;
    }
    while (at < end && *at < 0x80) ++at;
    return at;
  }
  void Start(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
      needed_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      if (byte == 0xE0) lower_ = 0xA0;
      if (byte == 0xED) upper_ = 0x9F;
      needed_ = 2;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      if (byte == 0xF0) lower_ = 0x90;
      if (byte == 0xF4) upper_ = 0x8F;
      needed_ = 3;
    } else {
      valid_ = false;
    }
  }
  void Continue(unsigned char byte) {
    if (byte < lower_ || byte > upper_) {
      valid_ = false;
      return;
    }
    lower_ = 0x80;
    upper_ = 0xBF;
    --needed_;
  }

  bool valid_ = true;
  int needed_ = 0;
  unsigned char lower_ = 0x80;
  unsigned char upper_ = 0xBF;
};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::size_t Replacements(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find(kReplacementCharacter); at != std::string_view::npos;
       at = text.find(kReplacementCharacter, at + kReplacementCharacter.size())) {
    ++count;
  }
  return count;
}

bool HasNonAscii(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// True when bytes, read in the encoding they declare, gave `converted` with
// sequences that the encoding cannot map (more U+FFFD than the bytes hold),
// while they are valid UTF-8 with more than ASCII: they are UTF-8 under a
// wrong label.
bool DeclarationFails(std::string_view bytes, std::string_view converted) {
  return Replacements(converted) > Replacements(bytes) && HasNonAscii(bytes) &&
         IsValidUtf8(bytes);
}

// The encoding of a whole text: the one declared, else UTF-8 when the text
// is valid UTF-8, else undeclared.
TextEncoding EncodingOfText(std::string_view text, TextKind kind,
                            const std::string& undeclared) {
  if (std::optional<TextEncoding> declared = DeclaredEncoding(text, kind)) {
    return *declared;
  }
  if (IsValidUtf8(text)) return TextEncoding{};
  return TextEncoding{TextEncoding::Form::kOther, undeclared};
}

}  // namespace

void RewriteDeclaration(std::string* text, TextKind kind) {
  if (std::optional<EncodingDeclaration> declaration =
          FindDeclaration(*text, kind)) {
    text->replace(declaration->at, declaration->length, kUtf8Label);
  }
}

std::optional<TextEncoding> DeclaredEncoding(std::string_view start,
                                             TextKind kind) {
  if (StartsWithUtf16Mark(start)) return TextEncoding{TextEncoding::Form::kUtf16, ""};
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return TextEncoding{};
  std::optional<EncodingDeclaration> declaration = FindDeclaration(start, kind);
  if (!declaration) return std::nullopt;
  return EncodingOfLabel(start.substr(declaration->at, declaration->length));
}

bool IsValidUtf8(std::string_view bytes) {
  Utf8Check check;
  check.Feed(bytes);
  return check.Finish();
}

TextEncoding EncodingOfText(std::string_view text, TextKind kind) {
  return EncodingOfText(text, kind, kWindows1252);
}

TextEncoding EncodingOfFile(TextFile& file, TextKind kind) {
  // The start is the file's first block, looked at where it lies: a text
  // that declares its encoding is not read any further, nor again.
  std::string_view start = file.BufferedText().substr(0, kDeclarationWindow);
  if (std::optional<TextEncoding> declared = DeclaredEncoding(start, kind)) {
    return *declared;
  }
  Utf8Check check;
  // A first block shorter than a whole one holds all the text (the file
  // layer fills its blocks up to the file's end, and the text ends at a
  // byte 26): it is not read on, nor again.
  if (check.Feed(start) && start.size() == TextFile::kFirstBlockSize) {
    file.Skip(start.size());
    for (std::string_view text = file.BufferedText();
         !text.empty() && check.Feed(text); text = file.BufferedText()) {
      file.Skip(text.size());
    }
    file.Rewind();
  }
  if (check.Finish()) return TextEncoding{};
  return TextEncoding{TextEncoding::Form::kOther, kWindows1252};
}

std::string TextInUtf8(std::string bytes, TextKind kind) {
  return TextInUtf8(std::move(bytes), kind, kWindows1252);
}

std::string TextInUtf8(std::string bytes, TextKind kind,
                       const std::string& undeclared) {
  if (StartsWithUtf16Mark(bytes)) {
    std::string text = Utf16ToUtf8(bytes);
    CutAtEndMarker(&text);
    RewriteDeclaration(&text, kind);
    return text;
  }
  CutAtEndMarker(&bytes);
  TextEncoding encoding = EncodingOfText(bytes, kind, undeclared);
  if (encoding.form != TextEncoding::Form::kOther) return bytes;
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 2);
  Utf8Converter converter(encoding.name);
  converter.Convert(bytes, &text);
  converter.Finish(&text);
  if (DeclarationFails(bytes, text)) {
    RewriteDeclaration(&bytes, kind);
    return bytes;
  }
  RewriteDeclaration(&text, kind);
  return text;
}

Utf8Converter::Utf8Converter(const std::string& encoding)
    : decoder_(ByteDecoder::Open(encoding)) {
  // An encoding that the system does not know (never one that
  // EncodingOfLabel gives) is read as windows-1252, which it always has.
  if (decoder_ == nullptr) decoder_ = ByteDecoder::Open(kWindows1252);
}

Utf8Converter::~Utf8Converter() = default;

void Utf8Converter::Convert(std::string_view piece, std::string* out) {
  if (decoder_ == nullptr) {
    out->append(piece);  // no converter at all: the bytes as they stand
    return;
  }
  decoder_->Convert(piece, out);
}

void Utf8Converter::Finish(std::string* out) {
  if (decoder_ != nullptr) decoder_->Finish(out);
}

}  // namespace leafwright
