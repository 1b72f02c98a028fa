// A quick look at an HTML text's tags, without building a tree: where each
// tag stands, its name, and which elements it leaves open.
//
// It reads tags as the parser's tokenizer does (quoted attribute values may
// hold '>'; comments, declarations, processing instructions, CDATA sections
// and end tags that are not tags are passed over; the text of script,
// style, title, textarea and the like runs to its own end tag, that of
// plaintext to the end), and it keeps the open elements closely enough to
// bound what the parser would do with them: void elements (img, br, ...)
// and elements whose end tag may be left out (p, li, td, ...) are not kept,
// and an end tag closes the innermost open element of its name with
// everything opened after it.
//
// Where it cannot agree with the parser exactly, it errs on the side of
// seeing less text as open markup: a place it calls "between tags" is one
// where the parser reads text or a new tag too.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_MARKUP_SCAN_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_MARKUP_SCAN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace leafwright {

// How a tag's name counts for the open elements.
enum class ElementKind {
  kCounted,     // held open until its end tag
  kNotCounted,  // void, or closed by the parser itself
  kRawText,     // its text is not markup
};
ElementKind KindOfElement(const std::string& lower_case_name);

// One tag found in the text.
struct MarkupTag {
  std::size_t begin = 0;  // at its '<'
  std::size_t end = 0;    // after its '>' (the text's end when it has none)
  std::string name;       // lower case
  bool closing = false;
  bool self_closed = false;  // ends in "/>"
  // Where its (attribute_limit + 1)th attribute begins; npos when it has no
  // more than attribute_limit.
  std::size_t excess_begin = std::string_view::npos;
};

// One attribute of a tag, as the tokenizer reads it.
struct MarkupAttribute {
  std::size_t begin = 0;  // at its name
  std::size_t end = 0;    // after its value (its name when it has none)
  std::string name;       // lower case
  // Its value, without quotes, character references not decoded.
  std::size_t value_begin = 0;
  std::size_t value_end = 0;
};

// The attributes of a tag that NextMarkupTag found in html, in order.
std::vector<MarkupAttribute> ReadTagAttributes(std::string_view html,
                                               const MarkupTag& tag);

// Finds the first tag at or after `at` that is outside comments and the
// like; false when there is none.  attribute_limit: see excess_begin.
bool NextMarkupTag(std::string_view html, std::size_t at,
                   std::size_t attribute_limit, MarkupTag* tag);

// Where the text of raw-text element `name` (lower case), starting at `at`,
// ends: at its end tag, or at the end of the text.
std::size_t RawTextEnd(std::string_view html, std::size_t at,
                       const std::string& name);

// The elements a text leaves open, counted by name so that an end tag finds
// its element at once.  Each knows whether it is an svg or math element.
class OpenElements {
 public:
  std::size_t depth() const { return names_.size(); }
  // From the outermost in.
  const std::vector<std::string>& names() const { return names_; }
  // Where a new element would be svg or math: inside an svg or math
  // element that holds no HTML (foreignObject, desc, mi, ... do).
  bool InForeignContent() const;
  bool Holds(const std::string& name) const;

  void Open(const std::string& name);
  // Closes the innermost open element called name and those inside it.
  // False when none is open.
  bool Close(const std::string& name);
  // A start tag of HTML that svg and math cannot hold (p, div, img, ...)
  // closes them, as the parser does, before it is read.
  void BreakOutFor(const std::string& name);

 private:
  std::vector<std::string> names_;
  std::vector<bool> foreign_;
  std::unordered_map<std::string, std::size_t> open_;
};

// Whether a start tag opens an element that stays open: counted, and not
// self-closed where it is svg or math.
bool OpensElement(const MarkupTag& tag, const OpenElements& open);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_MARKUP_SCAN_H_
