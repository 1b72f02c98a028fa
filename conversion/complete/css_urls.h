// Finding and replacing the URLs of a style sheet: every url(...) and the
// string form of @import ("@import 'more.css';").
//
// The sheet is read as browsers read it, token by token (css_tokens.h), so
// "url(" inside a comment or a string is left alone and "myurl(" is not a
// url().  Everything that is not replaced is kept byte for byte.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_CSS_URLS_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_CSS_URLS_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_CSS_URLS_H_
