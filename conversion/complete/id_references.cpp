// Following a document's references to its own ids.

#include "conversion/complete/id_references.h"

#include "conversion/complete/css/css_urls.h"
#include "conversion/complete/html/gumbo_nodes.h"

namespace leafwright {

std::string FollowIdUrls(const std::string& css, const IdFinder& find) {
  // Text without '#' is returned at once, sparing the scan.
  if (css.find('#') == std::string::npos) return css;
  return RewriteCssUrls(css, [&find](std::string_view url, bool is_import)
                                 -> std::optional<std::string> {
    if (is_import || url.empty() || url[0] != '#') return std::nullopt;
    std::optional<std::string> id = find(url.substr(1));
    // The new id goes into the CSS unescaped. A double quote, backslash or line break in it could
    // end or alter the url, so such an id leaves the old reference standing.
    if (!id || *id == url.substr(1) ||
        id->find_first_of("\"\\\n\r\f") != std::string::npos) {
      return std::nullopt;
    }
    return "#" + *id;
  });
}

std::string FollowIdReferences(IdReferenceForm form, std::string_view value,
                               const IdFinder& find) {
  auto follow = [&find](std::string_view id) {
    std::optional<std::string> found = find(id);
    // An id that find does not know is kept as written, so a list never loses an entry.
    return found ? *found : std::string(id);
  };
  switch (form) {
    case IdReferenceForm::kCss:
      return FollowIdUrls(std::string(value), find);
    case IdReferenceForm::kHash:
      if (value.empty() || value[0] != '#') return std::string(value);
      return "#" + follow(value.substr(1));
    case IdReferenceForm::kList:
      break;
  }
  std::string list;
  std::size_t at = 0;
  // Each turn follows one id, then copies the white space after it unchanged: with "a" found as
  // "x" and "b" unknown, " a  b" becomes " x  b".
  while (at < value.size()) {
    std::size_t end = at;
    while (end < value.size() && !IsHtmlSpace(value[end])) ++end;
    // Leading white space gives an empty first run, for which find is not asked.
    if (end > at) list += follow(value.substr(at, end - at));
    for (at = end; at < value.size() && IsHtmlSpace(value[at]); ++at) list += value[at];
  }
  return list;
}

}  // namespace leafwright
