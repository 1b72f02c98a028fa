/*
 * Reads sheets through CssTokenizer and builds its results from spans of the input, so that only
 * what is cut or replaced differs. The Read helpers and FunctionArguments take the caller's
 * tokenizer and read on from its place; what they read does not come back, so they report through
 * *end how far they got, and the caller copies or skips up to there. The conditions that
 * CutLeadingImports gathers are in the form that ImportWrapper reads.
 */
#include "conversion/complete/css/css_urls.h"

#include "conversion/complete/css/css_tokens.h"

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
  // *value may already be set when the result is false, as for a string followed by another word,
  // so callers use it only on true.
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

// Reads the URL that follows "@import": a string, url(name) or url("name").
bool ReadImportUrl(CssTokenizer& tokens, std::size_t* end, std::string* url) {
  CssToken token;
  while (tokens.Next(&token)) {
    *end = token.end;
    if (IsSpaceOrComment(token)) continue;
    if (token.kind == CssTokenKind::kString || token.kind == CssTokenKind::kUrl) {
      *url = token.value;
      return true;
    }
    return token.kind == CssTokenKind::kFunction &&
           SameCssName(token.value, "url") && ReadUrlFunction(tokens, end, url);
  }
  return false;
}

// Reads up to the ';' that ends an at-rule's prelude, skipping what is in
// brackets.  Sets *semicolon_begin and *end around the ';'; false at a block
// or at the end of the sheet (*end then past the last token read).
bool ReadToSemicolon(CssTokenizer& tokens, std::size_t* semicolon_begin,
                     std::size_t* end) {
  CssToken token;
  // Only a ';' outside brackets ends the prelude, so one within supports(...) is passed over.
  int depth = 0;
  while (tokens.Next(&token)) {
    *end = token.end;
    switch (token.kind) {
      case CssTokenKind::kFunction:
      case CssTokenKind::kOpenParen:
      case CssTokenKind::kOpenSquare:
        ++depth;
        break;
      case CssTokenKind::kCloseParen:
      case CssTokenKind::kCloseSquare:
        // A stray closing bracket must not take depth below zero, or the ';' that ends the rule
        // would no longer be seen at depth 0.
        if (depth > 0) --depth;
        break;
      case CssTokenKind::kOpenCurly:
        return false;
      case CssTokenKind::kSemicolon:
        if (depth == 0) {
          *semicolon_begin = token.begin;
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f";
  std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  // A first character that is not a space means a last one exists too, so the length cannot wrap.
  // The result is a view into text.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// After a function token: the text up to its matching ')', and *end past it.
std::string_view FunctionArguments(std::string_view css, CssTokenizer& tokens,
                                   std::size_t begin, std::size_t* end) {
  CssToken token;
  // The function token has already taken its own '(', so the count starts at 1. For "supports((a)
  // or (b))" the inner pairs go to 2 and back, and the result is "(a) or (b)". Without a closing
  // ')' the result is all the rest.
  int depth = 1;
  *end = css.size();
  while (tokens.Next(&token)) {
    if (token.kind == CssTokenKind::kFunction ||
        token.kind == CssTokenKind::kOpenParen) {
      ++depth;
    } else if (token.kind == CssTokenKind::kCloseParen && --depth == 0) {
      *end = token.end;
      return css.substr(begin, token.begin - begin);
    }
  }
  return css.substr(begin);
}

}  // namespace

std::string CutLeadingImports(std::string_view css,
                              std::vector<CssImport>* imports) {
  std::string out;
  CssTokenizer tokens(css);
  CssToken token;
  std::size_t kept_from = 0;  // css[kept_from, here) is still to be copied
  while (tokens.Next(&token)) {
    if (IsSpaceOrComment(token) || token.kind == CssTokenKind::kCdo ||
        token.kind == CssTokenKind::kCdc) {
      continue;
    }
    // Any other token, such as a selector's first, ends the head of the sheet; later imports stay
    // where they are.
    if (token.kind != CssTokenKind::kAtKeyword) break;
    std::size_t rule_begin = token.begin;
    std::size_t end = token.end;
    std::size_t semicolon = 0;
    if (SameCssName(token.value, "import")) {
      CssImport import;
      // Leaving the loop here or below keeps the rule in the output, because kept_from still
      // stands before it and nothing has been added to *imports.
      if (!ReadImportUrl(tokens, &end, &import.url)) break;
      std::size_t url_end = end;
      if (!ReadToSemicolon(tokens, &semicolon, &end)) break;
      import.conditions = std::string(Trimmed(css.substr(url_end, semicolon - url_end)));
      imports->push_back(std::move(import));
      out.append(css.substr(kept_from, rule_begin - kept_from));
      kept_from = end;
    } else if (!(SameCssName(token.value, "charset") ||
                 SameCssName(token.value, "layer")) ||
               !ReadToSemicolon(tokens, &semicolon, &end)) {
      // A @charset or @layer statement that ends in ';' is read past and copied later, as
      // kept_from has not moved. A @layer with a block makes ReadToSemicolon fail and ends the
      // head.
      break;
    }
  }
  out.append(css.substr(kept_from));
  return out;
}

std::string ImportWrapper(std::string_view conditions, int* blocks) {
  std::string wrapper;
  *blocks = 0;
  CssTokenizer tokens(conditions);
  CssToken token;
  std::size_t rest = 0;  // where the media queries begin
  while (tokens.Next(&token)) {
    if (IsSpaceOrComment(token)) {
      rest = token.end;
      continue;
    }
    if (token.kind == CssTokenKind::kIdent && SameCssName(token.value, "layer") &&
        *blocks == 0) {
      wrapper += "@layer{";
    } else if (token.kind == CssTokenKind::kFunction &&
               (SameCssName(token.value, "layer") ||
                SameCssName(token.value, "supports"))) {
      std::size_t end = 0;
      std::string_view arguments =
          FunctionArguments(conditions, tokens, token.end, &end);
      // The tokenizer now stands past the ')', so the token's end is moved there too, for rest to
      // be set from it below.
      token.end = end;
      wrapper += SameCssName(token.value, "layer")
                     ? "@layer " + std::string(arguments) + "{"
                     : "@supports (" + std::string(arguments) + "){";
    } else {
      // rest still points at the start of this token, so the media query keeps its first word.
      // "layer(a) print" leaves rest at 9 and gives "@layer a{@media print{" with 2 blocks.
      break;
    }
    // Each pass that gets here has opened one '{', so the count is the number of '}' needed after
    // the sheet.
    ++*blocks;
    rest = token.end;
  }
  std::string_view media = Trimmed(conditions.substr(std::min(rest, conditions.size())));
  if (!media.empty()) {
    wrapper += "@media " + std::string(media) + "{";
    ++*blocks;
  }
  return wrapper;
}

std::string RewriteCssUrls(std::string_view css, const CssUrlReplacer& replace) {
  std::string out;
  out.reserve(css.size());
  CssTokenizer tokens(css);
  CssToken token;
  bool after_import = false;  // the next string or url is an @import's
  while (tokens.Next(&token)) {
    // ReadUrlFunction moves end along as it reads. When it fails, the append below copies every
    // token it took, not just "url(".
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
