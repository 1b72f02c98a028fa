// Which attribute holds what.

#include "conversion/complete/html/attribute_vocabulary.h"

#include "conversion/complete/html/gumbo_nodes.h"

namespace leafwright {

// SVG attributes whose value may hold url(#id).
bool IsSvgPaintAttribute(std::string_view name) {
  // The comparison is exact, so the name must already be lower case.
  for (std::string_view paint : {"fill", "stroke", "clip-path", "mask", "filter",
                                 "marker", "marker-start", "marker-mid",
                                 "marker-end", "cursor"}) {
    if (name == paint) return true;
  }
  return false;
}

// HTML attributes that name ids of the document, one or a list.
bool IsIdListAttribute(std::string_view name) {
  for (std::string_view list :
       {"for", "headers", "list", "form", "itemref", "aria-labelledby",
        "aria-describedby", "aria-controls", "aria-owns", "aria-flowto",
        "aria-details", "aria-errormessage", "aria-activedescendant"}) {
    if (name == list) return true;
  }
  return false;
}

bool IsMediaElement(GumboTag tag) {
  return tag == GUMBO_TAG_VIDEO || tag == GUMBO_TAG_AUDIO ||
         tag == GUMBO_TAG_SOURCE || tag == GUMBO_TAG_TRACK ||
         tag == GUMBO_TAG_EMBED;
}

// The candidates' URLs of a srcset value: [begin, end) of each.
std::vector<std::pair<std::size_t, std::size_t>> SrcsetUrls(std::string_view srcset) {
  // For "a.png 1x, b.png 2x" the result is [0, 5) and [10, 15): the first URL ends at the space,
  // its descriptor is passed over up to the comma at 8, and the next round skips that comma and
  // the space.
  std::vector<std::pair<std::size_t, std::size_t>> urls;
  std::size_t at = 0;
  while (at < srcset.size()) {
    while (at < srcset.size() && (IsHtmlSpace(srcset[at]) || srcset[at] == ',')) ++at;
    if (at >= srcset.size()) break;
    std::size_t begin = at;
    while (at < srcset.size() && !IsHtmlSpace(srcset[at])) ++at;
    std::size_t end = at;
    // A URL ends only at a space, so commas within it stay part of it, as in a data: URI. A comma
    // at its very end closes the candidate instead: in "a.png, b.png" the first URL is trimmed to
    // [0, 5) and no descriptors are looked for. The skipping above stopped at a character that is
    // neither space nor comma, so end - 1 is in range.
    bool last_of_candidate = srcset[end - 1] == ',';
    while (end > begin && srcset[end - 1] == ',') --end;
    if (end > begin) urls.emplace_back(begin, end);
    if (last_of_candidate) continue;
    // Its descriptors, up to the comma that ends the candidate.
    int depth = 0;
    // A comma inside parentheses does not end the candidate. A parenthesis left open takes the
    // rest of the value with it.
    while (at < srcset.size() && (depth > 0 || srcset[at] != ',')) {
      if (srcset[at] == '(') ++depth;
      if (srcset[at] == ')' && depth > 0) --depth;
      ++at;
    }
  }
  return urls;
}

// The first match wins, so narrow cases stand before broad ones. The namespace is checked because
// HTML and SVG share tag names such as "a" while their attributes differ in meaning.
AttributeRole RoleOf(const GumboElement& element, std::string_view name) {
  using Role = AttributeRole;
  bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
  bool svg = element.tag_namespace == GUMBO_NAMESPACE_SVG;
  GumboTag tag = element.tag;
  if (name == "id") return Role::kId;
  if (name == "style") return Role::kStyle;
  if (html && name == "name" && tag == GUMBO_TAG_A) return Role::kAnchorName;
  if (name == "href" && ((html && (tag == GUMBO_TAG_A || tag == GUMBO_TAG_AREA)) ||
                         (svg && tag == GUMBO_TAG_A))) {
    return Role::kLink;
  }
  // "background" counts on every HTML element, the other names only on the tags given.
  if ((html && name == "src" && (tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_INPUT)) ||
      (html && name == "poster" && tag == GUMBO_TAG_VIDEO) ||
      (html && name == "background") ||
      (svg && name == "href" && tag == GUMBO_TAG_IMAGE)) {
    return Role::kPicture;
  }
  if (html && name == "srcset" && (tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_SOURCE)) {
    return Role::kSrcset;
  }
  if (html && ((name == "src" && IsMediaElement(tag)) ||
               (name == "data" && tag == GUMBO_TAG_OBJECT))) {
    return Role::kMedia;
  }
  // Must follow the link and picture tests: by now the href of an SVG "a" or "image" has been
  // given its role, and what remains is a reference to another element.
  if (svg && name == "href") return Role::kHashReference;
  if (svg && IsSvgPaintAttribute(name)) return Role::kCssReference;
  if (html && IsIdListAttribute(name)) return Role::kIdList;
  return Role::kNone;
}

// The other roles hold ids, references or links, for which no file's bytes are needed.
bool CarriesPictures(AttributeRole role) {
  return role == AttributeRole::kStyle || role == AttributeRole::kPicture ||
         role == AttributeRole::kSrcset || role == AttributeRole::kMedia;
}

}  // namespace leafwright
