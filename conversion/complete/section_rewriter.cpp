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
#include "conversion/complete/css_urls.h"
#include "conversion/complete/document_pieces.h"
#include "conversion/complete/xhtml_reading.h"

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

// SVG attributes whose value may hold url(#id).
bool IsSvgPaintAttribute(std::string_view name) {
  for (std::string_view paint : {"fill", "stroke", "clip-path", "mask", "filter",
                                 "marker", "marker-start", "marker-mid",
                                 "marker-end", "cursor"}) {
    if (name == paint) return true;
  }
  return false;
}

// HTML attributes that name ids of the document, one or a list.
bool IsIdListAttribute(std::string_view name) {
  for (std::string_view list :
       {"for", "headers", "list", "form", "itemref", "aria-labelledby",
        "aria-describedby", "aria-controls", "aria-owns", "aria-flowto",
        "aria-details", "aria-errormessage", "aria-activedescendant"}) {
    if (name == list) return true;
  }
  return false;
}

bool IsMediaElement(GumboTag tag) {
  return tag == GUMBO_TAG_VIDEO || tag == GUMBO_TAG_AUDIO ||
         tag == GUMBO_TAG_SOURCE || tag == GUMBO_TAG_TRACK ||
         tag == GUMBO_TAG_EMBED;
}

// True when the html holds a start tag named name (lower case), in any case.
bool HoldsStartTag(std::string_view html, std::string_view name) {
  for (std::size_t at = html.find('<'); at != std::string_view::npos;
       at = html.find('<', at + 1)) {
    std::size_t after = at + 1 + name.size();
    if (after >= html.size()) return false;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      char c = html[at + 1 + i];
      same = (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == name[i];
    }
    char next = html[after];
    if (same && (IsHtmlSpace(next) || next == '/' || next == '>')) return true;
  }
  return false;
}

// The candidates' URLs of a srcset value: [begin, end) of each.
std::vector<std::pair<std::size_t, std::size_t>> SrcsetUrls(std::string_view srcset) {
  std::vector<std::pair<std::size_t, std::size_t>> urls;
  std::size_t at = 0;
  while (at < srcset.size()) {
    while (at < srcset.size() && (IsHtmlSpace(srcset[at]) || srcset[at] == ',')) ++at;
    if (at >= srcset.size()) break;
    std::size_t begin = at;
    while (at < srcset.size() && !IsHtmlSpace(srcset[at])) ++at;
    std::size_t end = at;
    bool last_of_candidate = srcset[end - 1] == ',';
    while (end > begin && srcset[end - 1] == ',') --end;
    if (end > begin) urls.emplace_back(begin, end);
    if (last_of_candidate) continue;
    // Its descriptors, up to the comma that ends the candidate.
    int depth = 0;
    while (at < srcset.size() && (depth > 0 || srcset[at] != ',')) {
      if (srcset[at] == '(') ++depth;
      if (srcset[at] == ')' && depth > 0) --depth;
      ++at;
    }
  }
  return urls;
}

// Bytes [begin, end) become text.
SectionEdit Replacement(std::size_t begin, std::size_t end, std::string text) {
  SectionEdit edit;
  edit.begin = begin;
  edit.end = end;
  edit.text = std::move(text);
  return edit;
}

// css with each url(#id) following its id.
std::string FollowIdUrls(const std::string& css, const IdFinder& find) {
  if (css.find('#') == std::string::npos) return css;
  return RewriteCssUrls(css, [&find](std::string_view url, bool is_import)
                                 -> std::optional<std::string> {
    if (is_import || url.empty() || url[0] != '#') return std::nullopt;
    std::optional<std::string> id = find(url.substr(1));
    if (!id || *id == url.substr(1) ||
        id->find_first_of("\"\\\n\r\f") != std::string::npos) {
      return std::nullopt;
    }
    return "#" + *id;
  });
}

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
    // piece is inside: their content is planned, not they.
    if (from_source && offset >= plan_->body_begin) {
      if (!seen_tags_.insert(element.original_tag.data).second) continue;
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
  bool html = element.tag_namespace == GUMBO_NAMESPACE_HTML;
  bool svg = element.tag_namespace == GUMBO_NAMESPACE_SVG;
  // An <a> whose name and id agree is one target: both get the same id.
  const GumboAttribute* id = Attribute(element, "id");
  std::optional<std::string> new_id;
  if (id != nullptr && id->original_name.length > 0 && !pictures_only_) {
    new_id = hooks_.TakeId(id->value);
  }
  for (unsigned i = 0; i < element.attributes.length; ++i) {
    const auto& attribute =
        *static_cast<const GumboAttribute*>(element.attributes.data[i]);
    std::string_view name = attribute.name;
    if (attribute.original_name.length == 0) continue;
    if (name == "id") {
      if (new_id) PlanId(attribute, *new_id);
    } else if (name == "style") {
      id_references_.push_back({&attribute, Form::kCss, true});
    } else if (pictures_only_ && !(name == "src" || name == "poster" ||
                                   name == "background" || name == "href" ||
                                   name == "srcset" || name == "data")) {
      continue;
    } else if (html && name == "name" && element.tag == GUMBO_TAG_A) {
      if (pictures_only_) continue;
      PlanId(attribute, new_id && std::string_view(id->value) == attribute.value
                            ? *new_id
                            : hooks_.TakeId(attribute.value));
    } else if (name == "href" &&
               ((html && (element.tag == GUMBO_TAG_A || element.tag == GUMBO_TAG_AREA)) ||
                (svg && element.tag == GUMBO_TAG_A))) {
      if (!pictures_only_) PlanLink(attribute);
    } else if ((html && name == "src" &&
                (element.tag == GUMBO_TAG_IMG || element.tag == GUMBO_TAG_INPUT)) ||
               (html && name == "poster" && element.tag == GUMBO_TAG_VIDEO) ||
               (html && name == "background") ||
               (svg && name == "href" && element.tag == GUMBO_TAG_IMAGE)) {
      PlanEmbed(attribute, 0);
    } else if (html && name == "srcset" &&
               (element.tag == GUMBO_TAG_IMG || element.tag == GUMBO_TAG_SOURCE)) {
      PlanSrcset(attribute);
    } else if (html && ((name == "src" && IsMediaElement(element.tag)) ||
                        (name == "data" && element.tag == GUMBO_TAG_OBJECT))) {
      PlanEmbed(attribute, kLargestMedia);
    } else if (pictures_only_) {
      continue;
    } else if (svg && name == "href") {
      id_references_.push_back({&attribute, Form::kHash});
    } else if (svg && IsSvgPaintAttribute(name)) {
      id_references_.push_back({&attribute, Form::kCss});
    } else if (html && IsIdListAttribute(name)) {
      id_references_.push_back({&attribute, Form::kList});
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
  SectionEdit edit = AttributeEdit(attribute, html_, SectionEdit::Kind::kLink);
  edit.name = target->name;
  edit.fragment = target->fragment;
  Add(std::move(edit));
}

void Planner::PlanEmbed(const GumboAttribute& attribute, std::size_t largest) {
  std::optional<BookReference> file =
      ResolveBookReference(base_, attribute.value);
  if (!file || file->name == name_) return;
  SectionEdit edit = AttributeEdit(attribute, html_, SectionEdit::Kind::kEmbed);
  edit.name = file->name;
  edit.largest = largest;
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
    SectionEdit edit;
    edit.kind = SectionEdit::Kind::kEmbedUri;
    edit.begin = offset + begin;
    edit.end = offset + end;
    edit.name = file->name;
    Add(std::move(edit));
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
      SectionEdit edit = AttributeEdit(attribute, html_, SectionEdit::Kind::kFollowIds);
      edit.name = std::move(to_follow);
      edit.fragment = attribute.value;
      edit.form = static_cast<char>(reference.form);
      edit.kept = std::string(html_.substr(edit.begin, edit.end - edit.begin));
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

std::size_t ParsedHtml::tree_bytes() const { return tree_->memory.bytes(); }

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

std::vector<SectionEdit> PlanEmbeddedPictures(std::string_view html,
                                              const std::string& name,
                                              SectionHooks& hooks) {
  SectionPlan plan;
  plan.body_end = html.size();
  ParsedHtml parsed(html);
  Planner(html, name, hooks, &plan, true).PlanBody(parsed.root());
  return plan.edits;
}

std::string FollowIdReferences(IdReferenceForm form, std::string_view value,
                               const IdFinder& find) {
  auto follow = [&find](std::string_view id) {
    std::optional<std::string> found = find(id);
    return found ? *found : std::string(id);
  };
  switch (form) {
    case IdReferenceForm::kCss:
      return FollowIdUrls(std::string(value), find);
    case IdReferenceForm::kHash:
      if (value.empty() || value[0] != '#') return std::string(value);
      return "#" + follow(value.substr(1));
    case IdReferenceForm::kList:
      break;
  }
  std::string list;
  std::size_t at = 0;
  while (at < value.size()) {
    std::size_t end = at;
    while (end < value.size() && !IsHtmlSpace(value[end])) ++end;
    if (end > at) list += follow(value.substr(at, end - at));
    for (at = end; at < value.size() && IsHtmlSpace(value[at]); ++at) list += value[at];
  }
  return list;
}

std::string QuotedAttribute(std::string_view text) {
  return "\"" + EscapeHtml(text) + "\"";
}

}  // namespace leafwright
