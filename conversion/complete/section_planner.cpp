// The walk of gumbo's tree that plans a section (section_plan.h), and the
// two ways in which a whole text is planned: as a section, and for its
// pictures alone.

#include "conversion/complete/section_planner.h"

#include <algorithm>
#include <utility>

#include "conversion/book/book_source.h"
#include "conversion/book/html_text.h"
#include "conversion/complete/html/attribute_vocabulary.h"
#include "conversion/complete/html/gumbo_nodes.h"
#include "conversion/complete/html/xhtml_reading.h"

namespace leafwright {
namespace {

// Bytes [begin, end) become text.
SectionEdit Replacement(std::size_t begin, std::size_t end, std::string text) {
  return SectionEdit{begin, end, ReplaceText{std::move(text)}};
}

// An edit of the whole attribute, from its name to the end of its value.
SectionEdit AttributeEdit(const GumboAttribute& attribute, std::string_view html) {
  SectionEdit edit;
  AttributeSpan(attribute, html, &edit.begin, &edit.end);
  return edit;
}

// The attribute with a new value, double-quoted.
SectionEdit NewValueEdit(const GumboAttribute& attribute, std::string_view html,
                         std::string_view value) {
  SectionEdit edit = AttributeEdit(attribute, html);
  edit.change = ReplaceText{OriginalName(attribute) + "=" + QuotedAttribute(value)};
  return edit;
}

}  // namespace


// The head gives only its style sheets: none of it goes into the section.
void Planner::PlanHead(const GumboNode& head) {
  const GumboVector& children = head.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type != GUMBO_NODE_ELEMENT) continue;
    const GumboElement& element = child->v.element;
    if (element.original_tag.length == 0) continue;
    if (!PlanStyleElement(element, false)) PlanStyleSheetLink(element, false);
  }
}

void Planner::PlanBody(const GumboNode& body) {
  std::vector<const GumboNode*> pending;
  const GumboVector& children = body.v.element.children;
  for (unsigned i = children.length; i > 0; --i) {
    pending.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
  }
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
      continue;
    }
    const GumboElement& element = node->v.element;
    bool from_source = element.original_tag.length > 0;
    std::size_t offset =
        from_source ? OffsetOf(element.original_tag.data, html_) : 0;
    if (from_source && offset >= plan_->body_end) continue;
    // Before the body there are only the start tags that reopen what a
    // piece is inside: their content is planned, not they.  So is the
    // content of an element that the parser opened again for a start tag
    // planned already (an <em> reopened after a misnested <a> closed it):
    // the links and ids inside it are the page's own.
    const bool planned_already =
        from_source && offset >= plan_->body_begin &&
        !seen_tags_.insert(element.original_tag.data).second;
    if (from_source && offset >= plan_->body_begin && !planned_already) {
      if (!pictures_only_ &&
          (PlanStyleElement(element, true) || PlanStyleSheetLink(element, true))) {
        continue;
      }
      if (!pictures_only_ && IsHtmlElement(element, GUMBO_TAG_BASE)) {
        std::size_t begin = OffsetOf(element.original_tag.data, html_);
        Add(Replacement(begin, begin + element.original_tag.length, ""));
        continue;
      }
      PlanAttributes(element);
      if (!pictures_only_) PlanSelfClosed(element);
    }
    for (unsigned i = element.children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
    }
  }
  PlanStyleElements();
  PlanIdReferences();
  std::sort(plan_->edits.begin(), plan_->edits.end(),
            [](const SectionEdit& a, const SectionEdit& b) {
              return a.begin < b.begin || (a.begin == b.begin && a.end < b.end);
            });
  for (SectionEdit& edit : plan_->edits) {
    edit.begin += to_document_;
    edit.end += to_document_;
  }
}

// A <style> element goes to the book's head and out of the section.
bool Planner::PlanStyleElement(const GumboElement& element, bool in_body) {
  if (!IsHtmlElement(element, GUMBO_TAG_STYLE)) return false;
  if (element.original_end_tag.length == 0) return false;  // runs to the end
  std::size_t begin = OffsetOf(element.original_tag.data, html_);
  std::size_t text_begin = begin + element.original_tag.length;
  std::size_t end = element.end_pos.offset + element.original_end_tag.length;
  if (element.end_pos.offset < text_begin || end > html_.size()) return false;
  if (in_body && end > plan_->body_end) return false;
  StyleElement style;
  style.text = html_.substr(text_begin, element.end_pos.offset - text_begin);
  style.media = AttributeValue(element, "media");
  style.begin = begin;
  style.end = end;
  style.in_body = in_body;
  style_elements_.push_back(std::move(style));
  return true;
}

// A <link rel="stylesheet"> to a sheet of the book: likewise.
bool Planner::PlanStyleSheetLink(const GumboElement& element, bool in_body) {
  if (!IsHtmlElement(element, GUMBO_TAG_LINK)) return false;
  std::string_view rel = AttributeValue(element, "rel");
  if (!ContainsToken(rel, "stylesheet") || ContainsToken(rel, "alternate")) {
    return false;
  }
  std::optional<BookReference> sheet =
      ResolveBookReference(base_, AttributeValue(element, "href"));
  if (!sheet || AttributeValue(element, "href").empty()) return false;
  StyleElement link;
  link.sheet = sheet->name;
  link.media = AttributeValue(element, "media");
  link.begin = OffsetOf(element.original_tag.data, html_);
  link.end = link.begin + element.original_tag.length;
  link.in_body = in_body;
  style_elements_.push_back(std::move(link));
  return true;
}

// The style sheets go to the hooks in the document's order; a sheet that
// cannot be read keeps its link.
void Planner::PlanStyleElements() {
  for (const StyleElement& style : style_elements_) {
    if (style.sheet.empty()) {
      std::string css(style.text);
      if (!pictures_only_) {
        css = FollowIdUrls(css, [this](std::string_view id) { return FollowId(id); });
      }
      hooks_.AddStyleText(css, style.media, base_);
    } else if (!hooks_.AddStyleSheet(style.sheet, style.media)) {
      continue;
    }
    if (style.in_body) {
      Add(Replacement(style.begin, style.end, ""));
    }
  }
}

void Planner::PlanAttributes(const GumboElement& element) {
  using Form = IdReferenceForm;
  // An <a> whose name and id agree is one target: both get the same id.
  const GumboAttribute* id = Attribute(element, "id");
  std::optional<std::string> new_id;
  if (id != nullptr && id->original_name.length > 0 && !pictures_only_) {
    new_id = hooks_.TakeId(id->value);
  }
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto& attribute =
        *static_cast<const GumboAttribute*>(element.attributes.data[i]);
    if (attribute.original_name.length == 0) continue;
    AttributeRole role = RoleOf(element, attribute.name);
    if (pictures_only_ && !CarriesPictures(role)) continue;
    switch (role) {
      case AttributeRole::kId:
        if (new_id) PlanId(attribute, *new_id);
        break;
      case AttributeRole::kStyle:
        id_references_.push_back({&attribute, Form::kCss, true});
        break;
      case AttributeRole::kAnchorName:
        PlanId(attribute, new_id && std::string_view(id->value) == attribute.value
                              ? *new_id
                              : hooks_.TakeId(attribute.value));
        break;
      case AttributeRole::kLink:
        PlanLink(attribute);
        break;
      case AttributeRole::kPicture:
        PlanEmbed(attribute, 0);
        break;
      case AttributeRole::kSrcset:
        PlanSrcset(attribute);
        break;
      case AttributeRole::kMedia:
        PlanEmbed(attribute, kLargestMedia);
        break;
      case AttributeRole::kHashReference:
        id_references_.push_back({&attribute, Form::kHash});
        break;
      case AttributeRole::kCssReference:
        id_references_.push_back({&attribute, Form::kCss});
        break;
      case AttributeRole::kIdList:
        id_references_.push_back({&attribute, Form::kList});
        break;
      case AttributeRole::kNone:
        break;
    }
  }
}

void Planner::PlanId(const GumboAttribute& attribute, const std::string& id) {
  if (id != attribute.value) Add(NewValueEdit(attribute, html_, id));
}

void Planner::PlanLink(const GumboAttribute& attribute) {
  std::string_view value = attribute.value;
  // A fragment alone stays in the document, whatever its <base> says.
  bool own = value.empty() || value[0] == '#';
  std::optional<BookReference> target =
      ResolveBookReference(own ? name_ : base_, value);
  if (!target || !hooks_.IsBookDocument(target->name)) return;
  SectionEdit edit = AttributeEdit(attribute, html_);
  edit.change = LinkAttribute{OriginalName(attribute), target->name, target->fragment};
  Add(std::move(edit));
}

void Planner::PlanEmbed(const GumboAttribute& attribute, std::size_t largest) {
  std::optional<BookReference> file =
      ResolveBookReference(base_, attribute.value);
  if (!file || file->name == name_) return;
  SectionEdit edit = AttributeEdit(attribute, html_);
  edit.change = EmbedAttribute{OriginalName(attribute), file->name, largest};
  Add(std::move(edit));
}

// Each candidate's URL in place.  Only a quoted value written without
// character references is changed, where the bytes are the value.
void Planner::PlanSrcset(const GumboAttribute& attribute) {
  const GumboStringPiece& raw = attribute.original_value;
  if (raw.length < 2 || (raw.data[0] != '"' && raw.data[0] != '\'')) return;
  std::string_view inside(raw.data + 1, raw.length - 2);
  if (inside.find('&') != std::string_view::npos) return;
  std::size_t offset = OffsetOf(raw.data, html_) + 1;
  for (const auto& [begin, end] : SrcsetUrls(inside)) {
    std::optional<BookReference> file =
        ResolveBookReference(base_, inside.substr(begin, end - begin));
    if (!file || file->name == name_) continue;
    Add(SectionEdit{offset + begin, offset + end, EmbedUrl{file->name}});
  }
}

// The new id of a reference to `id` of the document; nothing when the
// document has no such element (so far).
std::optional<std::string> Planner::FollowId(std::string_view id) {
  std::optional<std::string> found = hooks_.FindId(id);
  if (!found) unknown_id_ = true;
  return found;
}

// Every id of the document is known now, or, in a piece, those so far: a
// reference to one not yet met is followed once the document is done.
void Planner::PlanIdReferences() {
  IdFinder find = [this](std::string_view id) { return FollowId(id); };
  for (const IdReference& reference : id_references_) {
    const GumboAttribute& attribute = *reference.attribute;
    std::string to_follow = reference.style
                                ? hooks_.EmbedCssUrls(attribute.value, base_)
                                : std::string(attribute.value);
    unknown_id_ = false;
    std::string value = pictures_only_  // no ids followed
                            ? to_follow
                            : FollowIdReferences(reference.form, to_follow, find);
    if (unknown_id_ && defer_unknown_ids_) {
      SectionEdit edit = AttributeEdit(attribute, html_);
      edit.change = FollowIds{
          OriginalName(attribute), reference.form, std::move(to_follow),
          attribute.value,
          std::string(html_.substr(edit.begin, edit.end - edit.begin))};
      Add(std::move(edit));
    } else if (value != attribute.value) {
      Add(NewValueEdit(attribute, html_, value));
    }
  }
}

bool Planner::FindBase(const GumboNode& root) {
  if (!HoldsStartTag(html_, "base")) return false;
  std::vector<const GumboNode*> pending = {&root};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    const GumboElement& element = node->v.element;
    if (IsHtmlElement(element, GUMBO_TAG_BASE)) {
      const GumboAttribute* href = Attribute(element, "href");
      if (href == nullptr) continue;
      std::optional<BookReference> base = ResolveBookReference(name_, href->value);
      if (!base) return true;  // a base outside the book: references stay
      // A base that names a folder resolves what follows it inside that folder.
      std::string_view value = href->value;
      base_ = base->name;
      if (!value.empty() && value.back() == '/' && !base_.empty() &&
          base_.back() != '/') {
        base_ += '/';
      }
      return true;
    }
    for (unsigned i = element.children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
    }
  }
  return false;
}

// <div/> in XHTML is an empty div; HTML would keep it open, so it is closed
// right after its tag.
void Planner::PlanSelfClosed(const GumboElement& element) {
  if (element.tag_namespace != GUMBO_NAMESPACE_HTML || IsVoidElement(element.tag)) {
    return;
  }
  std::string_view tag(element.original_tag.data, element.original_tag.length);
  if (tag.size() < 3 || tag.substr(tag.size() - 2) != "/>") return;
  GumboStringPiece tag_name = element.original_tag;
  gumbo_tag_from_original_text(&tag_name);
  std::size_t end = OffsetOf(element.original_tag.data, html_) + tag.size();
  std::string close = "</" + std::string(tag_name.data, tag_name.length) + ">";
  if (document_.substr(end + to_document_, close.size()) == close) {
    return;  // closed already
  }
  Add(Replacement(end, end, std::move(close)));
}

// The body's content: after its start tag, up to its end tag (or the html
// element's end tag, or the end of the document).
void FindBodyRange(const GumboNode& root, const GumboNode& body,
                   std::string_view html, SectionPlan* plan) {
  const GumboElement& element = body.v.element;
  if (element.original_tag.length > 0) {
    plan->body_begin =
        OffsetOf(element.original_tag.data, html) + element.original_tag.length;
  } else {
    std::size_t start = NodeStart(body, html);
    plan->body_begin = start == std::string_view::npos ? html.size() : start;
  }
  if (element.original_end_tag.length > 0) {
    plan->body_end = element.end_pos.offset;
  } else if (root.v.element.original_end_tag.length > 0) {
    plan->body_end = root.v.element.end_pos.offset;
  } else {
    plan->body_end = html.size();
  }
  if (plan->body_end > html.size()) plan->body_end = html.size();
  if (plan->body_begin > plan->body_end) plan->body_begin = plan->body_end;
}

void TakeSectionAttributes(const GumboElement& element, SectionHooks& hooks,
                           const std::string& base,
                           SectionAttributes* attributes) {
  if (const GumboAttribute* dir = Attribute(element, "dir")) {
    attributes->dir = dir->value;
  }
  const GumboAttribute* lang = Attribute(element, "lang");
  if (lang == nullptr) lang = Attribute(element, "xml:lang");
  if (lang != nullptr) attributes->lang = lang->value;
  if (const GumboAttribute* names = Attribute(element, "class")) {
    if (!attributes->class_names.empty()) attributes->class_names += ' ';
    attributes->class_names += names->value;
  }
  if (const GumboAttribute* style = Attribute(element, "style")) {
    if (!attributes->style.empty()) attributes->style += "; ";
    attributes->style += hooks.EmbedCssUrls(style->value, base);
  }
}

SectionPlan PlanSection(const ParsedHtml& document, const std::string& name,
                        SectionHooks& hooks) {
  SectionPlan plan;
  std::string_view html = document.html();
  const GumboNode* root = &document.root();
  const GumboNode* body = ChildElement(*root, GUMBO_TAG_BODY);
  if (body != nullptr) {
    FindBodyRange(*root, *body, html, &plan);
    TakeSectionAttributes(root->v.element, hooks, name, &plan.attributes);
    TakeSectionAttributes(body->v.element, hooks, name, &plan.attributes);
    Planner planner(html, name, hooks, &plan);
    planner.FindBase(*root);
    if (const GumboNode* head = ChildElement(*root, GUMBO_TAG_HEAD)) {
      planner.PlanHead(*head);
    }
    planner.PlanBody(*body);
  }
  return plan;
}

std::vector<SectionEdit> PlanEmbeddedPictures(std::string_view html,
                                              const std::string& name,
                                              SectionHooks& hooks) {
  SectionPlan plan;
  plan.body_end = html.size();
  ParsedHtml parsed(html);
  Planner(html, name, hooks, &plan, true).PlanBody(parsed.root());
  return plan.edits;
}

}  // namespace leafwright
