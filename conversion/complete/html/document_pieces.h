// Where a content document too large to be parsed whole is cut into pieces
// that are parsed one at a time.
//
// A parse tree takes up to some 80 times the bytes of its text, so a
// document of 30 MB of small elements would take gigabytes at once.  Such a
// document is cut at the start of a tag every piece_bytes or so (never
// inside a tag, a comment or the text of a script or style), and each piece
// is parsed after the start tags of the elements that the text before it
// leaves open, so that what is inside an svg or a table is read as such.
// How a piece is cut asks only for a quick look at the tags
// (markup_scan.h), never for a tree.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_HTML_DOCUMENT_PIECES_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_HTML_DOCUMENT_PIECES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/complete/html/markup_scan.h"

namespace leafwright {

// Where a document's body stands, as far as its tags tell.
struct DocumentLayout {
  // After the first <body> start tag; npos when the document has none.
  std::size_t body_tag_end = std::string_view::npos;
  // At the last </body> after body_tag_end (the parser ends the body there),
  // else at the last </html>, else at the end of the text.
  std::size_t body_end = 0;
};
DocumentLayout FindDocumentLayout(std::string_view html);

class DocumentPieces {
 public:
  // Cuts [begin, end) of html, which must outlive the object; one piece
  // ends at cut_at, when it lies inside.
  DocumentPieces(std::string_view html, std::size_t begin, std::size_t end,
                 std::size_t piece_bytes,
                 std::size_t cut_at = std::string_view::npos);

  // The next piece, [*begin, *end), and in *reopen the start tags
  // ("<div><svg>") of the elements open where it starts.  False when the
  // text is all given.
  bool Next(std::size_t* begin, std::size_t* end, std::string* reopen);

 private:
  std::string_view html_;
  std::size_t start_;  // of the next piece
  std::size_t end_;
  std::size_t piece_bytes_;
  std::size_t cut_at_;
  std::size_t at_;  // how far the tags are read
  OpenElements open_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_HTML_DOCUMENT_PIECES_H_
