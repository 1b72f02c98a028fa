/*
 * Cuts a sheet into tokens with one index, at_, that only moves forward. Next looks at the
 * character there, chooses a kind and lets a Consume function move at_ past the token, while
 * IsEscape and the Starts functions look ahead without moving it. The Consume functions mostly
 * trust the check made before the call, so a new caller must make the same check. Each token
 * begins where the one before it ended, so the spans cover the sheet without gaps.
 */
#include "conversion/complete/css/css_tokens.h"

#include "conversion/files/utf8.h"

namespace leafwright {
namespace {

bool IsNewline(char c) { return c == '\n' || c == '\r' || c == '\f'; }

bool IsCssSpace(char c) { return c == ' ' || c == '\t' || IsNewline(c); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsNameStart(char c) {
  // Bytes from 0x80 up count as name characters, so a UTF-8 sequence passes whole without being
  // decoded. The cast matters where char is signed, since those bytes are negative there.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

bool SameCssName(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// A backslash before a line end, or as the last byte of the sheet, is no escape. A true result
// therefore promises that css_[at + 1] exists, which ConsumeEscape relies on.
bool CssTokenizer::IsEscape(std::size_t at) const {
  return at + 1 < css_.size() && css_[at] == '\\' && !IsNewline(css_[at + 1]);
}

bool CssTokenizer::StartsName(std::size_t at) const {
  return at < css_.size() && (IsNameStart(css_[at]) || IsEscape(at));
}

bool CssTokenizer::StartsIdentifier(std::size_t at) const {
  if (at >= css_.size()) return false;
  // A '-' needs more behind it: "-a" and "--x" start an identifier, "-1" and a lone "-" do not.
  if (css_[at] == '-') {
    return at + 1 < css_.size() && (css_[at + 1] == '-' || StartsName(at + 1));
  }
  return StartsName(at);
}

bool CssTokenizer::StartsNumber(std::size_t at) const {
  if (at >= css_.size()) return false;
  char c = css_[at];
  if (c == '+' || c == '-') {
    ++at;
    if (at >= css_.size()) return false;
    c = css_[at];
  }
  if (IsDigit(c)) return true;
  return c == '.' && at + 1 < css_.size() && IsDigit(css_[at + 1]);
}

// At a '\' that IsEscape accepted.
void CssTokenizer::ConsumeEscape(std::string* value) {
  ++at_;
  if (!IsHexDigit(css_[at_])) {
    // A character that stands for itself (a whole UTF-8 sequence is copied
    // byte by byte by the caller's loop).
    *value += css_[at_++];
    return;
  }
  // At most six digits are read, so code stays within 0xFFFFFF. In "\42 ody" the digits give 4 *
  // 16 + 2 = 66, which is 'B'.
  unsigned long code = 0;
  for (int digits = 0; digits < 6 && at_ < css_.size() && IsHexDigit(css_[at_]);
       ++digits) {
    code = code * 16 + static_cast<unsigned long>(HexValue(css_[at_++]));
  }
  // One white space character after the digits belongs to the escape, and "\r\n" counts as one.
  // Left unread, it would split "\42 ody" into two identifiers instead of "Body".
  if (at_ < css_.size() && IsCssSpace(css_[at_])) {
    if (css_[at_] == '\r' && at_ + 1 < css_.size() && css_[at_ + 1] == '\n') ++at_;
    ++at_;
  }
  AppendUtf8(UsableCodePoint(code), value);
}

// Appends to *value without clearing it, and does not check that a name may start here: Next uses
// it for "#1a", whose name begins with a digit.
void CssTokenizer::ConsumeName(std::string* value) {
  while (at_ < css_.size()) {
    if (IsNameChar(css_[at_])) {
      *value += css_[at_++];
    } else if (IsEscape(at_)) {
      ConsumeEscape(value);
    } else {
      break;
    }
  }
}

void CssTokenizer::ConsumeNumber() {
  if (css_[at_] == '+' || css_[at_] == '-') ++at_;
  while (at_ < css_.size() && IsDigit(css_[at_])) ++at_;
  // The '.' is taken only with a digit after it, so "1.5.2" is read as 1.5 and then .2.
  if (at_ + 1 < css_.size() && css_[at_] == '.' && IsDigit(css_[at_ + 1])) {
    ++at_;
    while (at_ < css_.size() && IsDigit(css_[at_])) ++at_;
  }
  if (at_ < css_.size() && (css_[at_] == 'e' || css_[at_] == 'E')) {
    // The exponent is tried with a separate index, so that in "2em" at_ stays before the 'e' and
    // "em" is left to be the unit, while "1e3" is taken whole.
    std::size_t exponent = at_ + 1;
    if (exponent < css_.size() && (css_[exponent] == '+' || css_[exponent] == '-')) {
      ++exponent;
    }
    if (exponent < css_.size() && IsDigit(css_[exponent])) {
      at_ = exponent;
      while (at_ < css_.size() && IsDigit(css_[at_])) ++at_;
    }
  }
}

void CssTokenizer::ConsumeNumeric(CssToken* token) {
  ConsumeNumber();
  if (StartsIdentifier(at_)) {
    token->kind = CssTokenKind::kDimension;
    // The unit is read only to move past it; token->value stays empty for numbers of every kind.
    std::string unit;
    ConsumeName(&unit);
  } else if (at_ < css_.size() && css_[at_] == '%') {
    token->kind = CssTokenKind::kPercentage;
    ++at_;
  } else {
    token->kind = CssTokenKind::kNumber;
  }
}

// At the opening quote.
void CssTokenizer::ConsumeString(CssToken* token) {
  char quote = css_[at_++];
  token->kind = CssTokenKind::kString;
  while (at_ < css_.size()) {
    char c = css_[at_];
    if (c == quote) {
      ++at_;
      return;
    }
    // The line end is left unread and so begins the next token, as white space.
    if (IsNewline(c)) {
      token->kind = CssTokenKind::kBadString;
      return;
    }
    if (c == '\\') {
      if (at_ + 1 >= css_.size()) {
        ++at_;
      } else if (IsNewline(css_[at_ + 1])) {
        // An escaped line end continues the string and adds nothing to the value. The byte before
        // at_ is then that line end, and a '\n' after '\r' is part of it.
        at_ += 2;
        if (css_[at_ - 1] == '\r' && at_ < css_.size() && css_[at_] == '\n') ++at_;
      } else {
        ConsumeEscape(&token->value);
      }
      continue;
    }
    token->value += c;
    ++at_;
  }
}

// Just past "url(" and the white space after it, at something that is not a
// quote.
void CssTokenizer::ConsumeUrl(CssToken* token) {
  token->kind = CssTokenKind::kUrl;
  while (true) {
    if (at_ >= css_.size()) {
      // Cut by the end of the sheet: kept as it is, never replaced.
      token->kind = CssTokenKind::kBadUrl;
      return;
    }
    char c = css_[at_];
    if (c == ')') {
      ++at_;
      return;
    }
    // White space may stand only before the ')': "url(a )" names "a", but "url(a b)" is a bad url.
    if (IsCssSpace(c)) {
      while (at_ < css_.size() && IsCssSpace(css_[at_])) ++at_;
      if (at_ >= css_.size()) continue;
      if (css_[at_] == ')') {
        ++at_;
        return;
      }
      break;  // a bad url
    }
    // The test c >= 0 keeps UTF-8 bytes, negative where char is signed, from being taken for
    // control characters.
    if (c == '"' || c == '\'' || c == '(' || (c >= 0 && c < 0x20 && c != '\t') ||
        c == 0x7F) {
      break;
    }
    if (c == '\\') {
      if (!IsEscape(at_)) break;
      ConsumeEscape(&token->value);
      continue;
    }
    token->value += c;
    ++at_;
  }
  // The rest of a bad url, up to its ')'.
  token->kind = CssTokenKind::kBadUrl;
  token->value.clear();
  while (at_ < css_.size() && css_[at_] != ')') {
    // An escaped character is skipped whole, so that "\)" does not end the bad url.
    if (IsEscape(at_)) ++at_;
    ++at_;
  }
  if (at_ < css_.size()) ++at_;
}

void CssTokenizer::ConsumeIdentLike(CssToken* token) {
  ConsumeName(&token->value);
  if (at_ >= css_.size() || css_[at_] != '(') {
    token->kind = CssTokenKind::kIdent;
    return;
  }
  ++at_;
  token->kind = CssTokenKind::kFunction;
  // The name is compared after decoding, so "\75rl(" is a url too.
  if (!SameCssName(token->value, "url")) return;
  std::size_t after = at_;
  while (after < css_.size() && IsCssSpace(css_[after])) ++after;
  // A quoted URL stays a function token, and at_ stays just past the '(', so the white space and
  // the string come as tokens of their own.
  if (after < css_.size() && (css_[after] == '"' || css_[after] == '\'')) return;
  at_ = after;
  token->value.clear();
  ConsumeUrl(token);
}

bool CssTokenizer::Next(CssToken* token) {
  if (at_ >= css_.size()) return false;
  token->begin = at_;
  token->value.clear();
  char c = css_[at_];
  auto single = [&](CssTokenKind kind) {
    token->kind = kind;
    ++at_;
  };
  if (c == '/' && at_ + 1 < css_.size() && css_[at_ + 1] == '*') {
    std::size_t close = css_.find("*/", at_ + 2);
    at_ = close == std::string_view::npos ? css_.size() : close + 2;
    token->kind = CssTokenKind::kComment;
  } else if (IsCssSpace(c)) {
    while (at_ < css_.size() && IsCssSpace(css_[at_])) ++at_;
    token->kind = CssTokenKind::kWhitespace;
  } else if (c == '"' || c == '\'') {
    ConsumeString(token);
  } else if (c == '#' && (at_ + 1 < css_.size()) &&
             (IsNameChar(css_[at_ + 1]) || IsEscape(at_ + 1))) {
    ++at_;
    token->kind = CssTokenKind::kHash;
    ConsumeName(&token->value);
  } else if (c == '(') {
    single(CssTokenKind::kOpenParen);
  } else if (c == ')') {
    single(CssTokenKind::kCloseParen);
  } else if (c == '[') {
    single(CssTokenKind::kOpenSquare);
  } else if (c == ']') {
    single(CssTokenKind::kCloseSquare);
  } else if (c == '{') {
    single(CssTokenKind::kOpenCurly);
  } else if (c == '}') {
    single(CssTokenKind::kCloseCurly);
  } else if (c == ',') {
    single(CssTokenKind::kComma);
  } else if (c == ':') {
    single(CssTokenKind::kColon);
  } else if (c == ';') {
    single(CssTokenKind::kSemicolon);
  } else if (StartsNumber(at_)) {
    ConsumeNumeric(token);
  } else if (c == '-' && css_.substr(at_, 3) == "-->") {
    // This must be tested before StartsIdentifier, which would accept the leading "--" as a name.
    at_ += 3;
    token->kind = CssTokenKind::kCdc;
  } else if (c == '<' && css_.substr(at_, 4) == "<!--") {
    at_ += 4;
    token->kind = CssTokenKind::kCdo;
  } else if (c == '@' && StartsIdentifier(at_ + 1)) {
    ++at_;
    token->kind = CssTokenKind::kAtKeyword;
    ConsumeName(&token->value);
  } else if (StartsIdentifier(at_)) {
    ConsumeIdentLike(token);
  } else {
    token->kind = CssTokenKind::kDelim;
    token->value = std::string(1, c);
    ++at_;
  }
  token->end = at_;
  return true;
}

}  // namespace leafwright
