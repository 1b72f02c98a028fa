#include "conversion/complete/css_urls.h"

#include "conversion/complete/css_tokens.h"

namespace leafwright {
namespace {

bool IsSpaceOrComment(const CssToken& token) {
  return token.kind == CssTokenKind::kWhitespace ||
         token.kind == CssTokenKind::kComment;
}

std::string UrlToken(const std::string& url) { return "url(\"" + url + "\")"; }

// After a url( function: its string and ')', white space around the string
// allowed.  Sets *end past the ')' and *value to the string; false (with
// *end past the last token read) when the function is anything else.
bool ReadUrlFunction(CssTokenizer& tokens, std::size_t* end, std::string* value) {
  CssToken token;
  bool have_string = false;
  while (tokens.Next(&token)) {
    *end = token.end;
    if (token.kind == CssTokenKind::kWhitespace) continue;
    if (!have_string && token.kind == CssTokenKind::kString) {
      *value = token.value;
      have_string = true;
      continue;
    }
    return have_string && token.kind == CssTokenKind::kCloseParen;
  }
  return false;
}

}  // namespace

std::string RewriteCssUrls(std::string_view css, const CssUrlReplacer& replace) {
  std::string out;
  out.reserve(css.size());
  CssTokenizer tokens(css);
  CssToken token;
  bool after_import = false;  // the next string or url is an @import's
  while (tokens.Next(&token)) {
    std::size_t end = token.end;
    std::optional<std::string> replacement;
    if (token.kind == CssTokenKind::kUrl) {
      replacement = replace(token.value, after_import);
    } else if (token.kind == CssTokenKind::kFunction &&
               SameCssName(token.value, "url")) {
      std::string value;
      if (ReadUrlFunction(tokens, &end, &value)) {
        replacement = replace(value, after_import);
      }
    } else if (token.kind == CssTokenKind::kString && after_import) {
      replacement = replace(token.value, true);
    }
    if (replacement) {
      out += UrlToken(*replacement);
    } else {
      out.append(css.substr(token.begin, end - token.begin));
    }
    if (!IsSpaceOrComment(token)) {
      after_import = token.kind == CssTokenKind::kAtKeyword &&
                     SameCssName(token.value, "import");
    }
  }
  return out;
}

}  // namespace leafwright
