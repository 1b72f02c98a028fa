// Which attributes of a content document hold what the complete book must
// change: ids and link targets, links, pictures and media, style, and the
// attributes that name ids of the document.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_ATTRIBUTE_VOCABULARY_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_ATTRIBUTE_VOCABULARY_H_

#include <gumbo.h>

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace leafwright {

// Media files (video, audio, their sources and tracks, objects, embeds)
// larger than this stay named as they were rather than fill the book.
constexpr std::size_t kLargestMedia = 16u << 20;

// What an attribute holds.
enum class AttributeRole {
  kNone,
  kId,             // id
  kStyle,          // style: CSS, whose url()s name pictures and ids
  kAnchorName,     // <a name>: a link target, as an id is
  kLink,           // a and area href, SVG a href
  kPicture,        // img and input src, video poster, background, SVG image href
  kSrcset,         // img and source srcset: pictures, one per candidate
  kMedia,          // video, audio, source, track and embed src, object data
  kHashReference,  // another SVG href: "#id"
  kCssReference,   // an SVG presentation attribute (fill, mask...): url(#id)
  kIdList,         // for, headers, list, form, itemref, aria-labelledby...
};

// The role of the attribute `name` (lower case, as gumbo gives it) of
// element.
AttributeRole RoleOf(const GumboElement& element, std::string_view name);

// True for the roles whose files are carried inside: style, pictures, media.
bool CarriesPictures(AttributeRole role);

// SVG attributes whose value may hold url(#id).
bool IsSvgPaintAttribute(std::string_view name);

// HTML attributes that name ids of the document, one or a list.
bool IsIdListAttribute(std::string_view name);

bool IsMediaElement(GumboTag tag);

// The candidates' URLs of a srcset value: [begin, end) of each.
std::vector<std::pair<std::size_t, std::size_t>> SrcsetUrls(std::string_view srcset);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_ATTRIBUTE_VOCABULARY_H_
