// The tokens of a style sheet, as browsers cut a sheet into tokens: comments,
// white space, strings, url()s, functions, identifiers, at-keywords, hashes,
// numbers, delimiters and the brackets of blocks.
//
// Each token knows where it stands in the sheet's bytes, so that a caller
// that changes some tokens can copy every other byte as it was; a comment is
// given as a token too, for the same reason.  Names, strings and URLs are
// also given decoded (escapes taken out), so that `B\ody` is the identifier
// "Body" and `url( "a b.png" )` names "a b.png".  Nothing is ever lost: a
// string that a line end cuts, a malformed url() or an unclosed comment is a
// token of its own kind that ends where a browser would end it.
//
// The tokenizer reads one token at a time and holds nothing but its place,
// so a sheet of any length costs no memory beyond one token.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_TOKENS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_TOKENS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace leafwright {

enum class CssTokenKind {
  kWhitespace,
  kComment,
  kString,     // value: the text inside the quotes
  kBadString,  // a string cut by a line end (the line end is not in it)
  kUrl,        // url(name) without quotes; value: the name
  kBadUrl,
  kFunction,   // name followed by '('; value: the name ("url" for url("..."))
  kIdent,      // value: the name
  kAtKeyword,  // value: the name without '@'
  kHash,       // value: the name without '#'
  kNumber,
  kPercentage,
  kDimension,
  kDelim,      // one character, value: it
  kCdo,        // <!--
  kCdc,        // -->
  kColon,
  kSemicolon,
  kComma,
  kOpenSquare,
  kCloseSquare,
  kOpenParen,
  kCloseParen,
  kOpenCurly,
  kCloseCurly,
};

struct CssToken {
  CssTokenKind kind = CssTokenKind::kDelim;
  std::size_t begin = 0;  // the token's bytes: [begin, end) of the sheet
  std::size_t end = 0;
  std::string value;      // decoded, for the kinds that say so
};

class CssTokenizer {
 public:
  explicit CssTokenizer(std::string_view css) : css_(css) {}

  // The next token; false at the end of the sheet.
  bool Next(CssToken* token);

 private:
  bool StartsName(std::size_t at) const;
  bool StartsIdentifier(std::size_t at) const;
  bool StartsNumber(std::size_t at) const;
  bool IsEscape(std::size_t at) const;
  void ConsumeEscape(std::string* value);
  void ConsumeName(std::string* value);
  void ConsumeNumber();
  void ConsumeString(CssToken* token);
  void ConsumeIdentLike(CssToken* token);
  void ConsumeUrl(CssToken* token);
  void ConsumeNumeric(CssToken* token);

  std::string_view css_;
  std::size_t at_ = 0;
};

// True when name equals lower, without regard to ASCII letter case (lower
// must be in lower case).
bool SameCssName(std::string_view name, std::string_view lower);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_TOKENS_H_
