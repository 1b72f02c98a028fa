/*
 * Turns the token stream of a style sheet into one line of text and compares it with a table of
 * expected lines. The Tokens helper drives the tokenizer to its end and checks the token positions
 * on the way, so each table row tests both the kinds and the spans.
 */
#include "conversion/complete/css/css_tokens.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace leafwright {
namespace {

// Each token as a short tag and its decoded value, and a check that the
// tokens cover the sheet without gap or overlap.
std::string Tokens(const std::string& css) {
  using K = CssTokenKind;
  std::string out;
  CssTokenizer tokenizer(css);
  CssToken token;
  // End of the previous token. Every token must begin here, and after the last one it must equal
  // the sheet's length, so a skipped or doubly read byte fails even when the tags look right.
  std::size_t at = 0;
  while (tokenizer.Next(&token)) {
    EXPECT_EQ(at, token.begin) << css;
    at = token.end;
    // Stays "?" for a kind without a case below, which then shows up as a mismatch in the expected
    // line.
    const char* tag = "?";
    switch (token.kind) {
      case K::kWhitespace: tag = "_"; break;
      case K::kComment: tag = "comment"; break;
      case K::kString: tag = "string"; break;
      case K::kBadString: tag = "bad-string"; break;
      case K::kUrl: tag = "url"; break;
      case K::kBadUrl: tag = "bad-url"; break;
      case K::kFunction: tag = "function"; break;
      case K::kIdent: tag = "ident"; break;
      case K::kAtKeyword: tag = "at"; break;
      case K::kHash: tag = "hash"; break;
      case K::kNumber: tag = "number"; break;
      case K::kPercentage: tag = "percentage"; break;
      case K::kDimension: tag = "dimension"; break;
      case K::kDelim: tag = "delim"; break;
      case K::kCdo: tag = "cdo"; break;
      case K::kCdc: tag = "cdc"; break;
      case K::kColon: tag = ":"; break;
      case K::kSemicolon: tag = ";"; break;
      case K::kComma: tag = ","; break;
      case K::kOpenSquare: tag = "["; break;
      case K::kCloseSquare: tag = "]"; break;
      case K::kOpenParen: tag = "("; break;
      case K::kCloseParen: tag = ")"; break;
      case K::kOpenCurly: tag = "{"; break;
      case K::kCloseCurly: tag = "}"; break;
    }
    if (!out.empty()) out += ' ';
    out += tag;
    // A token with an empty value prints its bare tag, as the numbers, percentages and bad URLs in
    // the table do.
    if (!token.value.empty()) out += "(" + token.value + ")";
  }
  EXPECT_EQ(css.size(), at) << css;
  return out;
}

struct TokenCase {
  const char* name;
  std::string css;
  std::string tokens;
};

class CssTokenizerTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(CssTokenizerTest, CutsTheSheetAsABrowserDoes) {
  EXPECT_EQ(GetParam().tokens, Tokens(GetParam().css));
}

// In "B\6F dy" the space ends the hex escape and belongs to it, so the result is the single name
// "Body". A newline ends an open string as bad-string and is then a whitespace token of its own.
// An unquoted url(...) is one token, while a quoted one comes as function, string and closing
// bracket; code looking for URLs must handle both.
INSTANTIATE_TEST_SUITE_P(
    Table, CssTokenizerTest,
    ::testing::Values(
        TokenCase{"Rule", "p.x>a{color:red}",
                  "ident(p) delim(.) ident(x) delim(>) ident(a) { ident(color) : "
                  "ident(red) }"},
        TokenCase{"EscapesInNames", "B\\6F dy #a\\:b",
                  "ident(Body) _ hash(a:b)"},
        TokenCase{"StringsAndComments",
                  "/* a { */'it\\'s' \"cut\n",
                  "comment string(it's) _ bad-string(cut) _"},
        TokenCase{"Urls", "url( a.png ) URL(\"b\") url(a b) url(",
                  "url(a.png) _ function(URL) string(b) ) _ bad-url _ bad-url"},
        TokenCase{"AtRulesAndNumbers", "@media (min-width:30em){a{b:50%;c:-1.5e2}}",
                  "at(media) _ ( ident(min-width) : dimension ) { ident(a) { "
                  "ident(b) : percentage ; ident(c) : number } }"},
        TokenCase{"CdoCdcAndDelims", "<!-- a+b -->", "cdo _ ident(a) delim(+) ident(b) _ cdc"},
        TokenCase{"CustomProperties", "--x:{a}", "ident(--x) : { ident(a) }"}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace leafwright
