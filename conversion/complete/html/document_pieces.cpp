/*
 * Scans a document's tags without building a tree, for two separate uses. FindDocumentLayout reads
 * the whole text once to find the body's bounds. DocumentPieces reads its range step by step: each
 * call of Next resumes where the last one stopped and carries the open elements over, so the
 * pieces follow one another without gap or overlap.
 */
#include "conversion/complete/html/document_pieces.h"

namespace leafwright {

DocumentLayout FindDocumentLayout(std::string_view html) {
  DocumentLayout layout;
  std::size_t last_body_end = std::string_view::npos;
  std::size_t last_html_end = std::string_view::npos;
  MarkupTag tag;
  std::size_t at = 0;
  while (NextMarkupTag(html, at, 0, &tag)) {
    at = tag.end;
    if (tag.closing) {
      // Overwritten by each later end tag, so the last one counts, whereas the first <body> start
      // tag is kept.
      if (tag.name == "body") last_body_end = tag.begin;
      if (tag.name == "html") last_html_end = tag.begin;
      continue;
    }
    if (tag.name == "body" && layout.body_tag_end == std::string_view::npos) {
      layout.body_tag_end = tag.end;
    }
    // Skips the text of such an element, so that a "<body>" written inside a script is not taken
    // for a tag.
    if (KindOfElement(tag.name) == ElementKind::kRawText) {
      at = RawTextEnd(html, at, tag.name);
    }
  }
  layout.body_end = last_body_end != std::string_view::npos   ? last_body_end
                    : last_html_end != std::string_view::npos ? last_html_end
                                                              : html.size();
  return layout;
}

// The text is cut at end but not at begin, so offsets stay those of the whole html. A piece size
// of 0 becomes 1, since with 0 a tag standing at start_ would yield the same empty piece forever.
DocumentPieces::DocumentPieces(std::string_view html, std::size_t begin,
                               std::size_t end, std::size_t piece_bytes,
                               std::size_t cut_at)
    : html_(html.substr(0, end)),
      start_(begin),
      end_(end),
      piece_bytes_(piece_bytes == 0 ? 1 : piece_bytes),
      cut_at_(cut_at),
      at_(begin) {}

bool DocumentPieces::Next(std::size_t* begin, std::size_t* end,
                          std::string* reopen) {
  if (start_ >= end_) return false;
  *begin = start_;
  reopen->clear();
  // Built before more tags are read, while open_ still describes the place where this piece
  // starts.
  for (const std::string& name : open_.names()) *reopen += "<" + name + ">";
  // The next piece starts at `at`; the tags after it are read then.
  auto cut = [&](std::size_t at) {
    *end = at;
    start_ = at;
    return true;
  };
  // Turns false once a piece starts at cut_at_, so the cut is made only once.
  bool cut_inside = start_ < cut_at_ && cut_at_ < end_;
  MarkupTag tag;
  while (NextMarkupTag(html_, at_, 0, &tag)) {
    // Tested before the size, which could otherwise cut at a tag beyond cut_at_ and miss it.
    if (cut_inside && tag.begin >= cut_at_) return cut(cut_at_);
    // With pieces of 100 bytes from 0 and tags at 40, 95 and 130, the cut falls at 130. at_ is not
    // moved past that tag, so the next call reads it.
    if (tag.begin >= start_ + piece_bytes_) return cut(tag.begin);
    at_ = tag.end;
    if (tag.closing) {
      open_.Close(tag.name);
      continue;
    }
    open_.BreakOutFor(tag.name);
    if (OpensElement(tag, open_)) open_.Open(tag.name);
    if (KindOfElement(tag.name) == ElementKind::kRawText) {
      // its text and its end tag stay in this piece
      at_ = RawTextEnd(html_, at_, tag.name);
      MarkupTag end_tag;
      // Taken only when it stands right where the raw text ends; any other tag is left to the
      // loop.
      if (NextMarkupTag(html_, at_, 0, &end_tag) && end_tag.begin == at_) {
        at_ = end_tag.end;
      }
    }
  }
  return cut(cut_inside ? cut_at_ : end_);
}

}  // namespace leafwright
