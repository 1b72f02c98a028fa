// A large document's section planned a piece at a time.

#include "conversion/complete/section_pieces.h"

#include <gumbo.h>

#include "conversion/complete/html/document_pieces.h"
#include "conversion/complete/html/gumbo_nodes.h"
#include "conversion/complete/section_planner.h"

namespace leafwright {

struct SectionPieces::State {
  State(std::string_view html, const std::string& name, SectionHooks& hooks,
        std::size_t piece_bytes, const DocumentLayout& layout)
      : html(html), name(name), hooks(hooks), layout(layout),
        pieces(html, 0, layout.body_end, piece_bytes, layout.body_tag_end),
        base(name) {}

  bool PlanLeadingPiece(std::size_t begin, std::size_t end, SectionPlan* piece);
  void PlanBodyPiece(std::size_t begin, std::size_t end,
                     const std::string& reopen, SectionPlan* piece);

  std::string_view html;
  std::string name;
  SectionHooks& hooks;
  DocumentLayout layout;
  DocumentPieces pieces;
  std::string base;
  bool html_taken = false;  // the <html> element's attributes
  bool base_found = false;
  bool body_started = false;
  SectionAttributes attributes;
  std::string text;  // what the parser reads of the piece
};

// A piece before the body: parsed as a document of its own, it gives its
// style sheets, the <html> element's attributes and the <base> where it
// holds them, and the <body> element's attributes when it ends with its
// start tag.  In a document without a <body> tag, the body starts where
// the parser starts it; true when it starts in this piece, whose body part
// is then planned.
bool SectionPieces::State::PlanLeadingPiece(std::size_t begin, std::size_t end,
                                            SectionPlan* piece) {
  text.assign(html.substr(begin, end - begin));
  ParsedHtml parsed(text);
  const GumboNode& root = parsed.root();
  *piece = SectionPlan();
  piece->body_begin = piece->body_end = text.size();
  const GumboNode* body = ChildElement(root, GUMBO_TAG_BODY);
  bool no_body_tag = layout.body_tag_end == std::string_view::npos;
  if (no_body_tag && body != nullptr) {
    FindBodyRange(root, *body, text, piece);
    piece->body_end = text.size();  // the body goes on in the next piece
    body_started = piece->body_begin < piece->body_end;
  }
  if (!html_taken && root.v.element.original_tag.length > 0) {
    TakeSectionAttributes(root.v.element, hooks, name, &attributes);
    html_taken = true;
  }
  Planner planner(text, name, hooks, piece);
  if (!base_found) {
    base_found = planner.FindBase(root);
    base = planner.base();
  }
  planner.ReadAsPiece(html, 0, begin, base);
  if (const GumboNode* head = ChildElement(root, GUMBO_TAG_HEAD)) {
    planner.PlanHead(*head);
  }
  if (body_started) {
    planner.PlanBody(*body);
  } else {
    planner.FinishHead();
  }
  if (body != nullptr && (end == layout.body_tag_end || body_started)) {
    TakeSectionAttributes(body->v.element, hooks, name, &attributes);
  }
  piece->body_begin += begin;
  piece->body_end += begin;
  return body_started;
}

void SectionPieces::State::PlanBodyPiece(std::size_t begin, std::size_t end,
                                         const std::string& reopen,
                                         SectionPlan* piece) {
  // In the body, inside what the text before leaves open.
  text = "<body>" + reopen;
  std::size_t reopened = text.size();
  text.append(html.substr(begin, end - begin));
  ParsedHtml parsed(text);
  const GumboNode& root = parsed.root();
  *piece = SectionPlan();
  piece->body_begin = reopened;
  piece->body_end = text.size();
  if (const GumboNode* body = ChildElement(root, GUMBO_TAG_BODY)) {
    Planner planner(text, name, hooks, piece);
    planner.ReadAsPiece(html, reopened, begin, base);
    planner.PlanBody(*body);
  }
  piece->body_begin = begin;
  piece->body_end = end;
}

SectionPieces::SectionPieces(std::string_view html, const std::string& name,
                             SectionHooks& hooks, std::size_t piece_bytes)
    : state_(std::make_unique<State>(html, name, hooks, piece_bytes,
                                     FindDocumentLayout(html))) {}

SectionPieces::~SectionPieces() = default;

bool SectionPieces::Next(SectionPlan* piece) {
  State& state = *state_;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string reopen;
  while (state.pieces.Next(&begin, &end, &reopen)) {
    bool before_body = state.layout.body_tag_end == std::string_view::npos
                           ? !state.body_started
                           : end <= state.layout.body_tag_end;
    if (!before_body) {
      state.PlanBodyPiece(begin, end, reopen, piece);
      return true;
    }
    if (state.PlanLeadingPiece(begin, end, piece)) return true;
  }
  return false;
}

const SectionAttributes& SectionPieces::attributes() const {
  return state_->attributes;
}

}  // namespace leafwright
