// The encoding of a book's texts (content documents, pages, style sheets),
// and their conversion to UTF-8, the one encoding that the joined book
// declares.
//
// What a text says of its encoding, first match wins:
//
// - a byte-order mark: EF BB BF is UTF-8; FF FE or FE FF is UTF-16, turned
//   into UTF-8 by utf16.h;
// - markup (a content document, a page): the XML declaration at its start
//   (`<?xml version="1.0" encoding="windows-1251"?>`), else the first
//   `<meta charset="...">` or `<meta http-equiv="Content-Type"
//   content="text/html; charset=...">` before its `<body`, within its first
//   kDeclarationWindow bytes (comments passed over);
// - a style sheet: `@charset "...";` at its very start.
//
// Labels are read as browsers read them: the latin-1 and ASCII labels mean
// windows-1252, ISO-8859-9 windows-1254, GB2312 GB18030, EUC-KR windows-949,
// Shift_JIS windows-31J; other labels are handed to the system's converter
// (byte_decoder.h) as they stand.  A label that names UTF-8, one that names
// UTF-16 in a text readable as ASCII (which cannot be UTF-16), and one that
// the converter does not know count as no declaration.  A text that declares nothing is UTF-8 when it is valid
// UTF-8 (copied byte for byte), else windows-1252.
//
// A text converted whole that declares an old encoding its bytes do not fit
// (converting them in it gives sequences it cannot map, U+FFFD that the
// bytes do not hold) while they are valid UTF-8 with more than ASCII is
// UTF-8 under a wrong label, and is read as UTF-8: a page labelled big5
// that a UTF-8 editor saved.  Bytes that fit their declaration keep it:
// real big5 text is never valid UTF-8.  A text converted as it streams past
// (Utf8Converter) is read in its declaration.
//
// Converting: a byte or sequence that the encoding cannot map becomes U+FFFD
// and reading goes on after it, so nothing is dropped.  In a text converted
// whole, the declaration's label is rewritten to "UTF-8", so that it no
// longer contradicts the book it joins.
//
// Like every text, a text ends at its first byte 26 (for UTF-16, at its
// first character 26).

#ifndef LEAFWRIGHT_CONVERSION_BOOK_TEXT_ENCODING_H_
#define LEAFWRIGHT_CONVERSION_BOOK_TEXT_ENCODING_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/files/byte_decoder.h"
#include "conversion/files/text_file.h"

namespace leafwright {

enum class TextKind { kMarkup, kStyleSheet };

// How far into a document its declaration is looked for: the file layer's
// first block.
constexpr std::size_t kDeclarationWindow = TextFile::kFirstBlockSize;

struct TextEncoding {
  enum class Form {
    kUtf8,   // copied as it is
    kUtf16,  // begins with a UTF-16 byte-order mark
    kOther,  // converted from `name`
  };
  Form form = Form::kUtf8;
  std::string name;  // kOther: the encoding as iconv names it (ByteDecoder)
};

// What the start of a text (its first kDeclarationWindow bytes, or all of a
// shorter text) declares: its byte-order mark, else its declaration;
// nothing when it declares nothing usable.
std::optional<TextEncoding> DeclaredEncoding(std::string_view start,
                                             TextKind kind);

// The encoding of a whole text: the one declared, else UTF-8 when the text
// is valid UTF-8, else windows-1252.
TextEncoding EncodingOfText(std::string_view text, TextKind kind);

// As EncodingOfText, for the text of a file open for reading and not read
// yet: the declaration is sought in its first block (which the file layer
// reads as kDeclarationWindow bytes of a regular file that has them), and
// only a text that declares nothing is read on, to its end or to its first
// byte that is not UTF-8.  The file is left at its first byte again.
TextEncoding EncodingOfFile(TextFile& file, TextKind kind);

// The text of bytes in UTF-8, up to its first character 26: bytes itself
// when they are UTF-8 (declared so, undeclared, or under a label they do not
// fit), otherwise converted; the label of a declaration other than UTF-8 is
// rewritten to "UTF-8".  A UTF-8 byte-order mark is kept.
std::string TextInUtf8(std::string bytes, TextKind kind);

// As TextInUtf8, for a text that declares nothing and is not valid UTF-8
// read in `undeclared` (an iconv name, such as "CP1251") instead of
// windows-1252: the texts of a book whose language names its code page.
std::string TextInUtf8(std::string bytes, TextKind kind,
                       const std::string& undeclared);

// Rewrites the label of the declaration that text (converted to UTF-8)
// holds in its first kDeclarationWindow bytes to "UTF-8".
void RewriteDeclaration(std::string* text, TextKind kind);

// True when bytes are valid UTF-8 (no overlong forms, surrogates or code
// points above U+10FFFF, no sequence cut off at the end).
bool IsValidUtf8(std::string_view bytes);

// Converts a text to UTF-8 piece by piece, as it streams past (for texts
// whose places are counted in their own bytes, such as the pages of a page
// chain).  A sequence cut at a piece's end waits for the next piece.
class Utf8Converter {
 public:
  // encoding: a ByteDecoder name, as TextEncoding::name gives it.
  explicit Utf8Converter(const std::string& encoding);
  ~Utf8Converter();
  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;

  // Appends the UTF-8 form of piece to *out.
  void Convert(std::string_view piece, std::string* out);
  // Appends U+FFFD for a sequence left unfinished; the next piece starts a
  // new text.
  void Finish(std::string* out);

 private:
  std::unique_ptr<ByteDecoder> decoder_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_TEXT_ENCODING_H_
