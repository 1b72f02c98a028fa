// The plan of a section: what must change in one content document so that
// its body can stand as a <section> of the complete book.
//
// The document is parsed with gumbo, and the changes are given as edits of
// the original bytes (section_edits.h) (gumbo tells where every tag and attribute stands), so
// that everything else, text and markup, is kept exactly as it was:
//
// - the body's content is what goes into the section; the section keeps the
//   <html> and <body> elements' dir, lang (or xml:lang), class and style;
// - every id attribute, and the name of every <a name>, is passed through
//   SectionHooks::TakeId, and changed where the id to write differs;
// - links (a and area href, SVG a href) to a document of the book become
//   link edits, to be filled in when the whole book is known;
// - pictures (img and input src, video poster, background attributes, SVG
//   image href, every srcset candidate of img and source) become embed
//   edits, and so do media (video, audio, source and track src, object
//   data, embed src) of at most kLargestMedia bytes (attribute_vocabulary.h
//   says which attribute holds what);
// - every reference to an id of the document follows the id's new name,
//   once the whole document has been walked: url(#id) in style attributes,
//   <style> elements and SVG presentation attributes (fill, stroke,
//   clip-path, mask, filter, marker-*), SVG href="#id" (use, gradients,
//   textPath...), and the id lists of for, headers, list, form, itemref and
//   aria-labelledby, aria-describedby, aria-controls, aria-owns and the like;
// - style attributes have their url()s replaced through the hooks;
// - <link rel="stylesheet"> and <style> elements are handed to the hooks, in
//   the order the document has them, and taken out of the section;
// - the document's first <base href> (one inside the book) is what its
//   references to other files resolve against; a reference of a fragment
//   alone stays in the document itself; <base> elements are taken out;
// - an XHTML self-closed element that HTML does not close by itself
//   (<a id="x"/>, <div/>) is closed right after its tag, as XHTML means it
//   (unless the text already closes it there: xhtml_reading.h).

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PLAN_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PLAN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/complete/html/parsed_html.h"
#include "conversion/complete/section_edits.h"

namespace leafwright {

// What the planning asks of the book around the document.
class SectionHooks {
 public:
  virtual ~SectionHooks() = default;
  // The id to write for an element of the document that has `id`.
  virtual std::string TakeId(std::string_view id) = 0;
  // True when the root-relative name is a content document of the book.
  virtual bool IsBookDocument(const std::string& name) = 0;
  // A style sheet of the book, linked from the document, for the given media
  // (empty for all).  False when it cannot be read: the link then stays.
  virtual bool AddStyleSheet(const std::string& name, std::string_view media) = 0;
  // The text of a <style> element of the document, whose url()s resolve
  // against the root-relative name base.
  virtual void AddStyleText(std::string_view css, std::string_view media,
                            const std::string& base) = 0;
  // css (found in the document) with its url()s, resolved against base,
  // embedded.
  virtual std::string EmbedCssUrls(std::string_view css,
                                   const std::string& base) = 0;
  // The id written for the document's first element that had `id`, once
  // TakeId has seen the whole document; nothing when it has none.
  virtual std::optional<std::string> FindId(std::string_view id) {
    return std::string(id);
  }
};

// The attributes that the section keeps of <html> and <body>, decoded.
struct SectionAttributes {
  std::string dir;
  std::string lang;
  std::string class_names;
  std::string style;  // its url()s already embedded
};

struct SectionPlan {
  std::size_t body_begin = 0;  // the body's content: [body_begin, body_end)
  std::size_t body_end = 0;
  SectionAttributes attributes;
  std::vector<SectionEdit> edits;  // in order, not overlapping, inside the body
};

// Plans the section of the parsed document (UTF-8, no byte-order mark),
// whose root-relative name is `name`.  A document too large to be parsed
// whole is planned in pieces (section_pieces.h).
SectionPlan PlanSection(const ParsedHtml& document, const std::string& name,
                        SectionHooks& hooks);

// The edits that carry the pictures of a whole HTML text (and the url()s of
// its style attributes) inside it, found as PlanSection finds them; nothing
// else is planned.  name: the text's root-relative name, against which its
// references resolve.
std::vector<SectionEdit> PlanEmbeddedPictures(std::string_view html,
                                              const std::string& name,
                                              SectionHooks& hooks);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PLAN_H_
