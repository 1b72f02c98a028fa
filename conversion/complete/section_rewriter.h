// What must change in one content document so that its body can stand as a
// <section> of the complete book.
//
// The document is parsed with gumbo, and the changes are given as edits of
// the original bytes (gumbo tells where every tag and attribute stands), so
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
//   data, embed src) of at most kLargestMedia bytes;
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

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_REWRITER_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_REWRITER_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct GumboInternalNode;  // gumbo's GumboNode

namespace leafwright {

// What the rewriter asks of the book around the document.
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

// Media files (video, audio, their sources and tracks, objects, embeds)
// larger than this stay named as they were rather than fill the book.
constexpr std::size_t kLargestMedia = 16u << 20;

struct SectionEdit {
  enum class Kind {
    kReplace,  // bytes [begin, end) become text
    kEmbed,    // attribute [begin, end) becomes text="data:..." of file name
    kLink,     // attribute [begin, end) becomes text="#..." for name#fragment
    kEmbedUri, // bytes [begin, end) (a URL) become a data: URI of file name
    // attribute [begin, end) (its bytes: kept) names ids of the document
    // that it may define further on: text="..." once the document is done,
    // from name (the value, any url()s marked) followed as form says; kept
    // when that is fragment (its value as written)
    kFollowIds,
  };
  Kind kind = Kind::kReplace;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string text;      // kReplace: the new bytes; others: the attribute name
  std::string name;      // kEmbed, kLink: the root-relative file name
  std::string fragment;  // kLink: the fragment, empty for none
  // kEmbed, kEmbedUri: a file larger than this stays as it was; 0: any size.
  std::size_t largest = 0;
  char form = 0;     // kFollowIds: an IdReferenceForm
  std::string kept;  // kFollowIds: the attribute's bytes
};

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

// gumbo's parse of one HTML text, with the memory of its tree, which goes
// with the object.  Parsing asks nothing of the book, so it may run on
// another thread than the planning; the text must outlive the object.
class ParsedHtml {
 public:
  explicit ParsedHtml(std::string_view html);
  ~ParsedHtml();
  ParsedHtml(const ParsedHtml&) = delete;
  ParsedHtml& operator=(const ParsedHtml&) = delete;

  std::string_view html() const { return html_; }
  // The bytes its tree takes.
  std::size_t tree_bytes() const;
  // The document node's html element.
  const GumboInternalNode& root() const;

 private:
  struct Tree;

  std::string_view html_;
  std::unique_ptr<Tree> tree_;
};

// Plans the section of the parsed document (UTF-8, no byte-order mark),
// whose root-relative name is `name`.
SectionPlan PlanSection(const ParsedHtml& document, const std::string& name,
                        SectionHooks& hooks);

// Documents larger than this are planned a piece at a time (SectionPieces):
// a parse tree takes up to some 80 times the bytes of its text.
constexpr std::size_t kLargestWholeParse = 128 << 10;
constexpr std::size_t kSectionPieceBytes = 128 << 10;

// How large a document may be to be parsed whole, and how large the pieces
// of a larger one are (tests make them small).
struct PieceLimits {
  std::size_t largest_whole_parse = kLargestWholeParse;
  std::size_t piece_bytes = kSectionPieceBytes;
};

// Plans the section of a document (UTF-8, no byte-order mark) that is too
// large to be parsed whole, one piece (document_pieces.h) at a time: the
// head, up to the body's start tag, for its style sheets, <base> and the
// section's attributes; then the body, each piece parsed after the start
// tags of the elements it is inside.  The section is the same as
// PlanSection's, but that a reference to an id the document defines in a
// later piece becomes a kFollowIds edit (filled in once the document is
// done), and a <style> element's url(#id) follows only the ids defined up
// to its piece.  Memory: one piece's tree and edits at a time.
class SectionPieces {
 public:
  // html must outlive the object.
  SectionPieces(std::string_view html, const std::string& name,
                SectionHooks& hooks, std::size_t piece_bytes = kSectionPieceBytes);
  ~SectionPieces();
  SectionPieces(const SectionPieces&) = delete;
  SectionPieces& operator=(const SectionPieces&) = delete;

  // The next piece of the body: [body_begin, body_end) of html, with its
  // edits.  False when the body is done.  After the first call the
  // section's attributes are known.
  bool Next(SectionPlan* piece);
  const SectionAttributes& attributes() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The edits that carry the pictures of a whole HTML text (and the url()s of
// its style attributes) inside it, found as PlanSection finds them; nothing
// else is planned.  name: the text's root-relative name, against which its
// references resolve.
std::vector<SectionEdit> PlanEmbeddedPictures(std::string_view html,
                                              const std::string& name,
                                              SectionHooks& hooks);

// Writes text as a double-quoted attribute value: "&" and '"' (and "<", ">")
// as character references.
std::string QuotedAttribute(std::string_view text);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_REWRITER_H_
