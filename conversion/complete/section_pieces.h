// The plan of a section too large to be parsed whole, made a piece at a
// time (a parse tree takes up to some 80 times the bytes of its text).

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PIECES_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PIECES_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/complete/section_plan.h"

namespace leafwright {

// Documents larger than this are planned a piece at a time.
constexpr std::size_t kLargestWholeParse = 128 << 10;
constexpr std::size_t kSectionPieceBytes = 128 << 10;

// How large a document may be to be parsed whole, and how large the pieces
// of a larger one are (tests make them small).
struct PieceLimits {
  std::size_t largest_whole_parse = kLargestWholeParse;
  std::size_t piece_bytes = kSectionPieceBytes;
};

// Plans the section of a document (UTF-8, no byte-order mark) that is too
// large to be parsed whole, one piece (html/document_pieces.h) at a time:
// the head, up to the body's start tag, for its style sheets, <base> and the
// section's attributes; then the body, each piece parsed after the start
// tags of the elements it is inside.  The section is the same as
// PlanSection's, but that a reference to an id the document defines in a
// later piece becomes a FollowIds edit (filled in once the document is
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

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PIECES_H_
