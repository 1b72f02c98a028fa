// A document's references to its own ids, followed to the ids that the
// complete book writes for them: url(#id) in CSS (style attributes, <style>
// elements, SVG presentation attributes), "#id" in SVG href, and the id
// lists of for, headers, aria-labelledby and the like.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_ID_REFERENCES_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_ID_REFERENCES_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace leafwright {

// How an attribute names ids of its document.
enum class IdReferenceForm : char {
  kCss = 'c',   // url(#id) in CSS (a style attribute, SVG fill, ...)
  kHash = 'h',  // "#id" (SVG href)
  kList = 'l',  // "id id ..." (for, headers, aria-labelledby, ...)
};

// The id written for an id of the document; nothing when it has no element
// with that id (the reference then stays as it is).
using IdFinder = std::function<std::optional<std::string>(std::string_view id)>;

// value with the ids it names, in the given form, followed through find.
std::string FollowIdReferences(IdReferenceForm form, std::string_view value,
                               const IdFinder& find);

// css with each url(#id) following its id.
std::string FollowIdUrls(const std::string& css, const IdFinder& find);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_ID_REFERENCES_H_
