/*
 * Scans a page's tags once, collects the byte ranges of the href attributes that lead out of the
 * book, then copies the text around those ranges. Each href is decoded, then resolved against the
 * page's own name or its first base href, and the caller's predicate tells whether the target
 * belongs to the book. A value that cannot be decoded leaves its link untouched. With no range
 * collected the result is nothing, so the caller can keep the text it has.
 */
#include "conversion/complete/manual_links.h"

#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/complete/html/markup_scan.h"

namespace leafwright {
namespace {

// The value with "&amp;" read as '&'; nothing when it holds another
// character reference.
std::optional<std::string> DecodedValue(std::string_view value) {
  std::string decoded;
  std::size_t at = 0;
  for (std::size_t amp = value.find('&'); amp != std::string_view::npos;
       amp = value.find('&', at)) {
    // A bare '&' fails here too. For "a?x&amp;y", amp is 3: "a?x&" is appended and at moves to 8,
    // the "y".
    if (value.compare(amp, 5, "&amp;") != 0) return std::nullopt;
    decoded.append(value.substr(at, amp + 1 - at));
    at = amp + 5;
  }
  decoded.append(value.substr(at));
  return decoded;
}

// True when the reference names a file by a relative path: no scheme
// ("https:", "mailto:") and not absolute.
bool IsRelativePath(std::string_view reference) {
  std::size_t start = reference.find_first_not_of(" \t\n\r\f");
  if (start == std::string_view::npos) return false;
  reference.remove_prefix(start);
  if (reference[0] == '/' || reference[0] == '\\') return false;
  std::size_t colon = reference.find(':');
  // A colon marks a scheme only when no '/', '?' or '#' comes before it: "a/b:c" is relative,
  // "mailto:b" is not.
  return colon == std::string_view::npos ||
         reference.find_first_of("/?#") < colon;
}

const MarkupAttribute* FindAttribute(const std::vector<MarkupAttribute>& attributes,
                                     std::string_view name) {
  for (const MarkupAttribute& attribute : attributes) {
    // Of attributes with the same name the first wins, as in an HTML parser.
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

std::string_view ValueOf(std::string_view html, const MarkupAttribute& attribute) {
  return html.substr(attribute.value_begin, attribute.value_end - attribute.value_begin);
}

}  // namespace

std::optional<std::string> UnlinkedOutOfBook(std::string_view html,
                                             const std::string& name,
                                             const InBook& in_book) {
  std::vector<std::pair<std::size_t, std::size_t>> cuts;  // [begin, end)
  std::string base = name;
  bool base_found = false;
  MarkupTag tag;
  for (std::size_t at = 0; NextMarkupTag(html, at, 0, &tag); at = tag.end) {
    if (tag.closing) continue;
    if (KindOfElement(tag.name) == ElementKind::kRawText) {
      at = RawTextEnd(html, tag.end, tag.name);
      // The loop steps to tag.end, so this must move past the raw text too; otherwise an "<a"
      // inside a script would count as a link.
      tag.end = at;
      continue;
    }
    bool link = tag.name == "a" || tag.name == "area";
    if (!link && (tag.name != "base" || base_found)) continue;
    std::vector<MarkupAttribute> attributes = ReadTagAttributes(html, tag);
    const MarkupAttribute* href = FindAttribute(attributes, "href");
    if (href == nullptr) continue;
    std::optional<std::string> value = DecodedValue(ValueOf(html, *href));
    if (!link) {
      // Set only once an href is found, so a base without one does not keep a later base from
      // counting.
      base_found = true;
      std::optional<BookReference> resolved =
          value ? ResolveBookReference(name, *value) : std::nullopt;
      // A base value that cannot be decoded ends the scan as well; cuts collected before it still
      // apply.
      if (!resolved) break;  // leads out: later links resolve out of the book
      base = resolved->name;
      continue;
    }
    if (!value || value->empty() || (*value)[0] == '#') continue;
    std::optional<BookReference> target = ResolveBookReference(base, *value);
    // A relative path that climbs out of the root leads beside the book too.
    if (!target && !IsRelativePath(*value)) continue;
    if (target && (target->name == name || in_book(target->name))) continue;
    // The attribute goes with the white space before it.
    std::size_t begin = href->begin;
    // Taking the white space too turns <a id="x" href="y"> into <a id="x">, with no gap left
    // behind.
    while (begin > tag.begin && (html[begin - 1] == ' ' || html[begin - 1] == '\t' ||
                                 html[begin - 1] == '\n' || html[begin - 1] == '\r' ||
                                 html[begin - 1] == '\f')) {
      --begin;
    }
    // Tags come in text order and each adds one cut at most, so the cuts are ascending and never
    // overlap, which the copying below relies on.
    cuts.emplace_back(begin, href->end);
  }
  if (cuts.empty()) return std::nullopt;
  std::string unlinked;
  unlinked.reserve(html.size());
  std::size_t at = 0;
  for (const auto& [begin, end] : cuts) {
    unlinked.append(html.substr(at, begin - at));
    at = end;
  }
  unlinked.append(html.substr(at));
  return unlinked;
}

}  // namespace leafwright
