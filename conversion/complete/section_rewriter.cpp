#include "conversion/complete/section_rewriter.h"

#include <gumbo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "conversion/book/book_source.h"
#include "conversion/book/html_text.h"
#include "conversion/complete/parse_memory.h"

namespace leafwright {
namespace {

// An element's or attribute's place in the document's bytes.
std::size_t OffsetOf(const char* at, std::string_view html) {
  return static_cast<std::size_t>(at - html.data());
}

bool IsHtmlElement(const GumboElement& element, GumboTag tag) {
  return element.tag_namespace == GUMBO_NAMESPACE_HTML && element.tag == tag;
}

const GumboAttribute* Attribute(const GumboElement& element, const char* name) {
  return gumbo_get_attribute(&element.attributes, name);
}

std::string_view AttributeValue(const GumboElement& element, const char* name) {
  const GumboAttribute* attribute = Attribute(element, name);
  return attribute == nullptr ? std::string_view() : attribute->value;
}

// The bytes of an attribute from its name to the end of its value.
void AttributeSpan(const GumboAttribute& attribute, std::string_view html,
                   std::size_t* begin, std::size_t* end) {
  *begin = OffsetOf(attribute.original_name.data, html);
  const GumboStringPiece& value = attribute.original_value;
  *end = value.length > 0
             ? OffsetOf(value.data, html) + value.length
             : *begin + attribute.original_name.length;
}

std::string OriginalName(const GumboAttribute& attribute) {
  return std::string(attribute.original_name.data,
                     attribute.original_name.length);
}

// HTML elements that never have content, so a "/>" closes them anyway.
bool IsVoidElement(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR:
    case GUMBO_TAG_COL: case GUMBO_TAG_EMBED: case GUMBO_TAG_HR:
    case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_LINK: case GUMBO_TAG_META: case GUMBO_TAG_PARAM:
    case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR:
    case GUMBO_TAG_BASEFONT: case GUMBO_TAG_BGSOUND: case GUMBO_TAG_FRAME:
    case GUMBO_TAG_IMAGE: case GUMBO_TAG_MENUITEM:
      return true;
    default:
      return false;
  }
}

bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// True when the space-separated list holds token, without regard to case.
bool ContainsToken(std::string_view list, std::string_view token) {
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsHtmlSpace(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !IsHtmlSpace(list[end])) ++end;
    std::string_view word = list.substr(at, end - at);
    if (word.size() == token.size() &&
        std::equal(word.begin(), word.end(), token.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
        })) {
      return true;
    }
    at = end;
  }
  return false;
}

// Collects the edits of one document.
class Planner {
 public:
  // pictures_only: plan only the embedding of pictures and of style
  // attributes' url()s, nothing that makes a section.
  Planner(std::string_view html, const std::string& name, SectionHooks& hooks,
          SectionPlan* plan, bool pictures_only = false)
      : html_(html), name_(name), hooks_(hooks), plan_(plan),
        pictures_only_(pictures_only) {}

  void PlanHead(const GumboNode& head);
  // Plans the elements inside node (the body, or the whole document).
  void PlanBody(const GumboNode& body);

 private:
  void PlanAttributes(const GumboElement& element);
  // Hand a <style> or a <link> to a style sheet to the hooks; true when it
  // was one, and then (in the body) it is taken out of the section.
  bool PlanStyleElement(const GumboElement& element, bool in_body);
  bool PlanStyleSheetLink(const GumboElement& element, bool in_body);
  void PlanSelfClosed(const GumboElement& element);
  void PlanId(const GumboAttribute& attribute);
  void PlanLink(const GumboAttribute& attribute);
  void PlanEmbed(const GumboAttribute& attribute);
  void PlanStyleAttribute(const GumboAttribute& attribute);
  bool InBody(std::size_t offset) const {
    return offset >= plan_->body_begin && offset < plan_->body_end;
  }
  void Add(SectionEdit edit) { plan_->edits.push_back(std::move(edit)); }

  std::string_view html_;
  const std::string& name_;
  SectionHooks& hooks_;
  SectionPlan* plan_;
  bool pictures_only_;
  // Tags already planned: gumbo may give one source tag to several elements
  // (a formatting element reopened after a misnested end tag).
  std::unordered_set<const char*> seen_tags_;
};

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
    if (from_source) {
      if (!InBody(OffsetOf(element.original_tag.data, html_))) continue;
      if (!seen_tags_.insert(element.original_tag.data).second) continue;
      if (!pictures_only_ &&
          (PlanStyleElement(element, true) || PlanStyleSheetLink(element, true))) {
        continue;
      }
      PlanAttributes(element);
      if (!pictures_only_) PlanSelfClosed(element);
    }
    for (unsigned i = element.children.length; i > 0; --i) {
      pending.push_back(static_cast<const GumboNode*>(element.children.data[i - 1]));
    }
  }
  std::sort(plan_->edits.begin(), plan_->edits.end(),
            [](const SectionEdit& a, const SectionEdit& b) {
              return a.begin < b.begin || (a.begin == b.begin && a.end < b.end);
            });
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
  hooks_.AddStyleText(html_.substr(text_begin, element.end_pos.offset - text_begin),
                      AttributeValue(element, "media"));
  if (in_body) Add(SectionEdit{SectionEdit::Kind::kReplace, begin, end, "", "", ""});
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
      ResolveBookReference(name_, AttributeValue(element, "href"));
  if (!sheet || AttributeValue(element, "href").empty()) return false;
  if (!hooks_.AddStyleSheet(sheet->name, AttributeValue(element, "media"))) {
    return false;
  }
  std::size_t begin = OffsetOf(element.original_tag.data, html_);
  if (in_body) {
    Add(SectionEdit{SectionEdit::Kind::kReplace, begin,
                    begin + element.original_tag.length, "", "", ""});
  }
  return true;
}

void Planner::PlanAttributes(const GumboElement& element) {
  bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
  bool svg = element.tag_namespace == GUMBO_NAMESPACE_SVG;
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto& attribute =
        *static_cast<const GumboAttribute*>(element.attributes.data[i]);
    std::string_view name = attribute.name;
    if (attribute.original_name.length == 0) continue;
    if (name == "id") {
      if (!pictures_only_) PlanId(attribute);
    } else if (name == "style") {
      PlanStyleAttribute(attribute);
    } else if (name == "href" &&
               ((html && (element.tag == GUMBO_TAG_A || element.tag == GUMBO_TAG_AREA)) ||
                (svg && element.tag == GUMBO_TAG_A))) {
      if (!pictures_only_) PlanLink(attribute);
    } else if ((html && name == "src" &&
                (element.tag == GUMBO_TAG_IMG || element.tag == GUMBO_TAG_INPUT)) ||
               (html && name == "poster" && element.tag == GUMBO_TAG_VIDEO) ||
               (html && name == "background") ||
               (svg && name == "href" && element.tag == GUMBO_TAG_IMAGE)) {
      PlanEmbed(attribute);
    }
  }
}

// An edit of the whole attribute, from its name to the end of its value.
SectionEdit AttributeEdit(const GumboAttribute& attribute, std::string_view html,
                          SectionEdit::Kind kind) {
  SectionEdit edit;
  edit.kind = kind;
  AttributeSpan(attribute, html, &edit.begin, &edit.end);
  edit.text = OriginalName(attribute);
  return edit;
}

// The attribute with a new value, double-quoted.
SectionEdit NewValueEdit(const GumboAttribute& attribute, std::string_view html,
                         std::string_view value) {
  SectionEdit edit = AttributeEdit(attribute, html, SectionEdit::Kind::kReplace);
  edit.text += "=" + QuotedAttribute(value);
  return edit;
}

void Planner::PlanId(const GumboAttribute& attribute) {
  std::string id = hooks_.TakeId(attribute.value);
  if (id != attribute.value) Add(NewValueEdit(attribute, html_, id));
}

void Planner::PlanLink(const GumboAttribute& attribute) {
  std::optional<BookReference> target =
      ResolveBookReference(name_, attribute.value);
  if (!target || !hooks_.IsBookDocument(target->name)) return;
  SectionEdit edit = AttributeEdit(attribute, html_, SectionEdit::Kind::kLink);
  edit.name = target->name;
  edit.fragment = target->fragment;
  Add(std::move(edit));
}

void Planner::PlanEmbed(const GumboAttribute& attribute) {
  std::optional<BookReference> file =
      ResolveBookReference(name_, attribute.value);
  if (!file || file->name == name_) return;
  SectionEdit edit = AttributeEdit(attribute, html_, SectionEdit::Kind::kEmbed);
  edit.name = file->name;
  Add(std::move(edit));
}

void Planner::PlanStyleAttribute(const GumboAttribute& attribute) {
  std::string css = hooks_.EmbedCssUrls(attribute.value);
  if (css != attribute.value) Add(NewValueEdit(attribute, html_, css));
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
  Add(SectionEdit{SectionEdit::Kind::kReplace, end, end,
                  "</" + std::string(tag_name.data, tag_name.length) + ">", "", ""});
}

const GumboNode* ChildElement(const GumboNode& parent, GumboTag tag) {
  const GumboVector& children = parent.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) {
      return child;
    }
  }
  return nullptr;
}

// Where a node's own bytes start, or npos for a node that gumbo made up.
std::size_t NodeStart(const GumboNode& node, std::string_view html) {
  if (node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE) {
    const GumboElement& element = node.v.element;
    if (element.original_tag.length > 0) {
      return OffsetOf(element.original_tag.data, html);
    }
    for (unsigned i = 0; i < element.children.length; ++i) {
      std::size_t start =
          NodeStart(*static_cast<const GumboNode*>(element.children.data[i]), html);
      if (start != std::string_view::npos) return start;
    }
    return std::string_view::npos;
  }
  if (node.type == GUMBO_NODE_DOCUMENT) return std::string_view::npos;
  return node.v.text.original_text.length > 0
             ? OffsetOf(node.v.text.original_text.data, html)
             : std::string_view::npos;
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
    attributes->style += hooks.EmbedCssUrls(style->value);
  }
}

}  // namespace

// The tree lives in its ParseMemory and goes with it: gumbo's own way of
// freeing a tree recurses once per level of nesting.
struct ParsedHtml::Tree {
  explicit Tree(std::size_t size) : memory(size) {}
  GumboOptions options = kGumboDefaultOptions;
  ParseMemory memory;
  GumboOutput* output = nullptr;
};

ParsedHtml::ParsedHtml(std::string_view html)
    : html_(html), tree_(std::make_unique<Tree>(html.size())) {
  // Parse errors are not recorded: every XHTML document would have some.
  tree_->options.max_errors = 0;
  tree_->memory.Serve(&tree_->options);
  tree_->output =
      gumbo_parse_with_options(&tree_->options, html.data(), html.size());
}

ParsedHtml::~ParsedHtml() = default;

const GumboNode& ParsedHtml::root() const { return *tree_->output->root; }

SectionPlan PlanSection(const ParsedHtml& document, const std::string& name,
                        SectionHooks& hooks) {
  SectionPlan plan;
  std::string_view html = document.html();
  const GumboNode* root = &document.root();
  const GumboNode* body = ChildElement(*root, GUMBO_TAG_BODY);
  if (body != nullptr) {
    FindBodyRange(*root, *body, html, &plan);
    TakeSectionAttributes(root->v.element, hooks, &plan.attributes);
    TakeSectionAttributes(body->v.element, hooks, &plan.attributes);
    Planner planner(html, name, hooks, &plan);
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

std::string QuotedAttribute(std::string_view text) {
  return "\"" + EscapeHtml(text) + "\"";
}

}  // namespace leafwright
