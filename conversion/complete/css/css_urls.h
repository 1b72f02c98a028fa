// Finding and replacing the URLs of a style sheet: every url(...) and the
// string form of @import ("@import 'more.css';").
//
// The sheet is read as browsers read it, token by token (css_tokens.h), so
// "url(" inside a comment or a string is left alone and "myurl(" is not a
// url().  Everything that is not replaced is kept byte for byte.
//
// CutLeadingImports takes the @import rules out of the head of a sheet, so
// that the sheets they name can be gathered on their own (each once); and
// ImportWrapper gives the at-rules that keep an imported sheet under its
// import's conditions (layer, supports(), media).

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_URLS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_URLS_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leafwright {

// Given a URL as the sheet spells it (quotes and CSS escapes removed) and
// whether it is an @import, gives the URL to put in its place, or nothing to
// keep it as it is.
using CssUrlReplacer =
    std::function<std::optional<std::string>(std::string_view url,
                                             bool is_import)>;

// css with each replaced URL written as url("NEW"); NEW must hold no double
// quote, backslash or line end (a data: URI in base64 holds none).
std::string RewriteCssUrls(std::string_view css, const CssUrlReplacer& replace);

// An @import rule from the head of a sheet.
struct CssImport {
  std::string url;         // as the sheet spells it, escapes taken out
  std::string conditions;  // what follows the URL up to ';', trimmed
};

// css without the @import rules that browsers honour (those before every
// rule but @charset and @layer statements); each one's URL and conditions
// are appended to *imports, in order.  Every other byte is kept.
std::string CutLeadingImports(std::string_view css,
                              std::vector<CssImport>* imports);

// The at-rules that open a sheet imported under conditions ("layer(a)
// supports(display: grid) print" opens "@layer a{@supports (display: grid)
// {@media print{"), and how many blocks they open; empty for no conditions.
std::string ImportWrapper(std::string_view conditions, int* blocks);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_CSS_CSS_URLS_H_
