/*
 * Rewrites links that use the help viewer's schemes into relative references. The search goes from
 * ':' to ':', looks back for a scheme, checks that an attribute value begins there, and asks
 * whether the target is a page this CHM holds; a "no" at any step leaves the text alone.
 * ChmLinkSource applies this to pages as they are read through another BookSource.
 */
#include "conversion/book/chm_links.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "conversion/book/chm_book.h"

namespace leafwright {
namespace {

// The help viewer's schemes, without their last ':'; the longer first.
constexpr std::string_view kSchemes[] = {"mk:@msitstore", "ms-its", "its"};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Where the scheme that ends at the ':' at `colon` begins, when one does.
std::optional<std::size_t> SchemeStart(const std::string& text, std::size_t colon) {
  // The order of kSchemes matters: "ms-its" ends in "its", and a match on the shorter one would
  // start after the '-', where ValueAt finds no attribute value.
  for (std::string_view scheme : kSchemes) {
    if (colon < scheme.size()) continue;
    std::size_t start = colon - scheme.size();
    if (AsciiLowered(text.substr(start, scheme.size())) == scheme) return start;
  }
  return std::nullopt;
}

// An attribute value that begins at `start`: its quote (0 when unquoted)
// and its end; nothing when no attribute value begins there.
struct AttributeValue {
  char quote = 0;
  std::size_t end = 0;
};
std::optional<AttributeValue> ValueAt(const std::string& text, std::size_t start) {
  AttributeValue value;
  // Looks backwards from the scheme: an optional quote, then white space, then a '='. A scheme
  // named in running text normally has no '=' before it and is left alone.
  std::size_t before = start;
  if (before > 0 && (text[before - 1] == '"' || text[before - 1] == '\'')) {
    value.quote = text[--before];
  }
  while (before > 0 && IsSpace(text[before - 1])) --before;
  if (before == 0 || text[before - 1] != '=') return std::nullopt;
  if (value.quote != 0) {
    value.end = text.find(value.quote, start);
    if (value.end == std::string::npos) return std::nullopt;
  } else {
    value.end = start;
    while (value.end < text.size() && !IsSpace(text[value.end]) &&
           text[value.end] != '>') {
      ++value.end;
    }
  }
  return value;
}

// A URL as an attribute's text: '&' and the quotes as character references.
std::string AsAttributeText(const std::string& url) {
  std::string out;
  // Both quotes are escaped because the result may be put back between either kind.
  for (char c : url) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '"') {
      out += "&quot;";
    } else if (c == '\'') {
      out += "&#39;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string RelativeChmReference(const std::string& from, const std::string& to) {
  std::string lower_from = AsciiLowered(from);
  std::string lower_to = AsciiLowered(to);
  // From html/a/x.htm to html/b/y.htm the shared part is "html/", so common is 5. One '/' remains
  // in from, which gives "../" and then "b/y.htm". Lowering ASCII letters keeps the length, so
  // positions found in the lowered copies hold in the originals.
  std::size_t common = 0;  // after the last '/' of the folders both share
  for (std::size_t i = 0;
       i < lower_from.size() && i < lower_to.size() && lower_from[i] == lower_to[i];
       ++i) {
    if (lower_from[i] == '/') common = i + 1;
  }
  std::string reference;
  for (std::size_t i = common; i < from.size(); ++i) {
    if (from[i] == '/') reference += "../";
  }
  return reference + EscapedChmName(to.substr(common));
}

std::string WithChmLinksInside(std::string text, const std::string& page_name,
                               const ChmArchive& chm,
                               const std::string& chm_file_name) {
  for (std::size_t colon = text.find(':'); colon != std::string::npos;
       colon = text.find(':', colon + 1)) {
    std::optional<std::size_t> start = SchemeStart(text, colon);
    if (!start) continue;
    std::optional<AttributeValue> value = ValueAt(text, *start);
    if (!value) continue;
    std::optional<BookReference> page = ChmPageOfLink(
        text.substr(*start, value->end - *start), page_name, chm_file_name);
    if (!page || !chm.Holds(page->name)) continue;
    // StoredName is dereferenced without a test, which relies on the Holds check just above.
    std::string url = RelativeChmReference(page_name, *chm.StoredName(page->name));
    if (page->has_fragment) url += "#" + EscapedChmName(page->fragment);
    std::string written = AsAttributeText(url);
    // An unquoted value gains quotes; a quoted one keeps those already in the text.
    if (value->quote == 0) written = "\"" + written + "\"";
    text.replace(*start, value->end - *start, written);
    // Stands on the last character written, so the search resumes after it and does not scan the
    // new link again. With start 10 and 8 characters written, it goes on at 18.
    colon = *start + written.size() - 1;
  }
  return text;
}

// Both references are kept, so files and chm must outlive this object.
ChmLinkSource::ChmLinkSource(BookSource& files, const ChmArchive& chm,
                             std::string chm_file_name)
    : files_(files), chm_(chm), chm_file_name_(std::move(chm_file_name)) {}

int ChmLinkSource::ReadWhole(const std::string& name, std::string* bytes) {
  int status = files_.ReadWhole(name, bytes);
  // Other files, such as images, and failed reads pass through untouched.
  if (status == 0 && IsChmPageName(name)) {
    *bytes = WithChmLinksInside(std::move(*bytes), name, chm_, chm_file_name_);
  }
  return status;
}

std::string ChmLinkSource::DisplayName(const std::string& name) const {
  return files_.DisplayName(name);
}

std::string ChmLinkSource::ComparableName(const std::string& name) const {
  return files_.ComparableName(name);
}

}  // namespace leafwright
