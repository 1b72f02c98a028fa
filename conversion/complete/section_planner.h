// The planner of a section: walks gumbo's tree of a document (or of a
// piece of one) and collects the edits that section_plan.h describes.  Used
// by PlanSection, PlanEmbeddedPictures and SectionPieces; nothing else
// needs it.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PLANNER_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PLANNER_H_

#include <gumbo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "conversion/complete/id_references.h"
#include "conversion/complete/section_plan.h"

namespace leafwright {

// Collects the edits of one document.
class Planner {
 public:
  // pictures_only: plan only the embedding of pictures and of style
  // attributes' url()s, nothing that makes a section.
  Planner(std::string_view html, const std::string& name, SectionHooks& hooks,
          SectionPlan* plan, bool pictures_only = false)
      : html_(html), document_(html), name_(name), base_(name), hooks_(hooks),
        plan_(plan), pictures_only_(pictures_only) {}

  // html is a piece of document, parsed after `reopened` bytes of start
  // tags, that begins at offset `begin` of the document; its references
  // resolve against base.  A reference to an id not yet met is left for
  // the end of the document.
  void ReadAsPiece(std::string_view document, std::size_t reopened,
                   std::size_t begin, const std::string& base) {
    document_ = document;
    to_document_ = begin - reopened;
    base_ = base;
    defer_unknown_ids_ = true;
  }
  const std::string& base() const { return base_; }

  // Takes the document's first <base href> inside the book as what its
  // references resolve against; true when the document has a <base href>.
  bool FindBase(const GumboNode& root);
  void PlanHead(const GumboNode& head);
  // Hands the head's style sheets to the hooks, for a head planned alone.
  void FinishHead() { PlanStyleElements(); }
  // Plans the elements inside node (the body, or the whole document).
  void PlanBody(const GumboNode& body);

 private:
  // A reference to ids of the document, changed once every id is known.
  struct IdReference {
    const GumboAttribute* attribute;
    IdReferenceForm form;
    bool style = false;  // a style attribute: its url()s are embedded too
  };
  // A <style> or a style sheet's <link>, handed to the hooks in order once
  // every id is known.
  struct StyleElement {
    std::string sheet;      // a link's sheet, or empty for a <style>
    std::string_view text;  // a <style>'s text
    std::string_view media;
    std::size_t begin = 0;  // the element's bytes, taken out of the body
    std::size_t end = 0;
    bool in_body = false;
  };

  void PlanAttributes(const GumboElement& element);
  // A <style> or a <link> to a style sheet is held for the hooks; true when
  // it was one, and then (in the body) it is taken out of the section.
  bool PlanStyleElement(const GumboElement& element, bool in_body);
  bool PlanStyleSheetLink(const GumboElement& element, bool in_body);
  void PlanSelfClosed(const GumboElement& element);
  void PlanId(const GumboAttribute& attribute, const std::string& id);
  void PlanLink(const GumboAttribute& attribute);
  void PlanEmbed(const GumboAttribute& attribute, std::size_t largest);
  void PlanSrcset(const GumboAttribute& attribute);
  void PlanStyleElements();
  void PlanIdReferences();
  std::optional<std::string> FollowId(std::string_view id);
  bool InBody(std::size_t offset) const {
    return offset >= plan_->body_begin && offset < plan_->body_end;
  }
  void Add(SectionEdit edit) { plan_->edits.push_back(std::move(edit)); }

  std::string_view html_;
  std::string_view document_;  // that html is a piece of
  std::size_t to_document_ = 0;  // from an offset of html to one of document
  bool defer_unknown_ids_ = false;
  bool unknown_id_ = false;  // met while following the last reference
  const std::string& name_;
  std::string base_;  // what references to other files resolve against
  SectionHooks& hooks_;
  SectionPlan* plan_;
  bool pictures_only_;
  std::vector<IdReference> id_references_;
  std::vector<StyleElement> style_elements_;
  // Tags already planned: gumbo may give one source tag to several elements
  // (a formatting element reopened after a misnested end tag).
  std::unordered_set<const char*> seen_tags_;
};

// The body's content of a parsed document (or piece): after its start tag,
// up to its end tag (or the html element's end tag, or the end of the
// text), into plan's body_begin and body_end.
void FindBodyRange(const GumboNode& root, const GumboNode& body,
                   std::string_view html, SectionPlan* plan);

// Adds what the section keeps of element (<html> or <body>) to attributes:
// dir, lang (or xml:lang), class and style, the style's url()s embedded
// through hooks against base.
void TakeSectionAttributes(const GumboElement& element, SectionHooks& hooks,
                           const std::string& base,
                           SectionAttributes* attributes);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_SECTION_PLANNER_H_
