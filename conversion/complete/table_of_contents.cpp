/*
 * Turns a book's own table of contents, from either of two source formats, into one flat list of
 * entries, and writes such a list out as nested HTML lists. The navigation path finds the toc nav
 * in a gumbo tree, then its first ordered list, and walks that list with an explicit stack. The
 * NCX path feeds expat in pieces while callbacks append entries to the caller's table. In both, an
 * entry's depth comes from how many levels are open around it, and the writer rebuilds the nesting
 * from those depths alone.
 */
#include "conversion/complete/table_of_contents.h"

#include <expat.h>
#include <gumbo.h>

#include <algorithm>
#include <memory>

#include "conversion/book/html_text.h"

namespace leafwright {
namespace {

// expat counts a piece's length in an int.
constexpr std::size_t kParsePieceLimit = 1 << 20;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The node must be an element or a template, since gumbo keeps the children of both in v.element;
// for a text node this would read the wrong union member.
const GumboVector& ChildrenOf(const GumboNode& node) {
  return node.v.element.children;
}

const GumboNode* Child(const GumboVector& children, unsigned i) {
  return static_cast<const GumboNode*>(children.data[i]);
}

bool IsElement(const GumboNode& node, GumboTag tag) {
  return node.type == GUMBO_NODE_ELEMENT && node.v.element.tag == tag;
}

// Compares whole tokens, so "landmarks toc" matches "toc" at its second token (at 10, end 13)
// while "toc-brief" does not. Trailing white space leaves one empty token, which matches no
// non-empty one.
bool HasToken(std::string_view list, std::string_view token) {
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsSpace(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !IsSpace(list[end])) ++end;
    if (list.substr(at, end - at) == token) return true;
    at = end;
  }
  return false;
}

// The text inside node, every descendant's.
std::string TextOf(const GumboNode& node) {
  std::string text;
  std::vector<const GumboNode*> pending = {&node};
  while (!pending.empty()) {
    const GumboNode* at = pending.back();
    pending.pop_back();
    if (at->type == GUMBO_NODE_TEXT || at->type == GUMBO_NODE_WHITESPACE ||
        at->type == GUMBO_NODE_CDATA) {
      text += at->v.text.text;
    } else if (at->type == GUMBO_NODE_ELEMENT || at->type == GUMBO_NODE_TEMPLATE) {
      const GumboVector& children = ChildrenOf(*at);
      // Children go on the stack last to first, so the first child is popped next and the text
      // comes out in document order.
      for (unsigned i = children.length; i > 0; --i) {
        pending.push_back(Child(children, i - 1));
      }
    }
  }
  return CollapsedSpaces(text);
}

// The first element in document order below root for which wanted is true.
template <typename Wanted>
const GumboNode* FindElement(const GumboNode& root, Wanted wanted) {
  std::vector<const GumboNode*> pending = {&root};
  while (!pending.empty()) {
    const GumboNode* node = pending.back();
    pending.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    if (wanted(*node)) return node;
    const GumboVector& children = ChildrenOf(*node);
    for (unsigned i = children.length; i > 0; --i) {
      pending.push_back(Child(children, i - 1));
    }
  }
  return nullptr;
}

bool IsHeading(const GumboNode& node) {
  if (node.type != GUMBO_NODE_ELEMENT) return false;
  GumboTag tag = node.v.element.tag;
  return tag == GUMBO_TAG_H1 || tag == GUMBO_TAG_H2 || tag == GUMBO_TAG_H3 ||
         tag == GUMBO_TAG_H4 || tag == GUMBO_TAG_H5 || tag == GUMBO_TAG_H6;
}

// One list item: its label (the first a or span among its children) and
// its nested list, if any.
void ReadItem(const GumboNode& item, int depth, TableOfContents* table,
              const GumboNode** nested) {
  TocEntry entry;
  entry.depth = depth;
  *nested = nullptr;
  bool labelled = false;
  const GumboVector& children = ChildrenOf(item);
  for (unsigned i = 0; i < children.length; ++i) {
    const GumboNode& child = *Child(children, i);
    // Only the first a or span gives the label and link; later ones are ignored. A span without an
    // href leaves the entry's link empty.
    if (!labelled && (IsElement(child, GUMBO_TAG_A) || IsElement(child, GUMBO_TAG_SPAN))) {
      entry.label = TextOf(child);
      if (const GumboAttribute* href =
              gumbo_get_attribute(&child.v.element.attributes, "href")) {
        entry.href = href->value;
      }
      labelled = true;
    } else if (*nested == nullptr && IsElement(child, GUMBO_TAG_OL)) {
      *nested = &child;
    }
  }
  // An item with neither a nor span adds no entry, but its nested list is still handed back to the
  // caller.
  if (labelled) table->entries.push_back(std::move(entry));
}

// The list of the toc, item by item, its nested lists one level deeper.
void ReadList(const GumboNode& list, TableOfContents* table) {
  struct Level {
    const GumboVector* items;
    unsigned next;
    int depth;
  };
  std::vector<Level> levels = {{&ChildrenOf(list), 0, 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next >= level.items->length) {
      levels.pop_back();
      continue;
    }
    // The position moves on before any nested list is pushed, so this level resumes at the next
    // sibling once the nested one is popped.
    const GumboNode& item = *Child(*level.items, level.next++);
    if (!IsElement(item, GUMBO_TAG_LI)) continue;
    int depth = level.depth;
    // The count before and after ReadItem shows whether the item added an entry. At depth 1, a
    // labelled item puts its nested items at 2, an unlabelled one leaves them at 1.
    std::size_t before = table->entries.size();
    const GumboNode* nested = nullptr;
    ReadItem(item, depth, table, &nested);
    // An item without a label gives its nested items its own depth.
    int nested_depth = table->entries.size() > before ? depth + 1 : depth;
    // The push may reallocate levels, so the reference level must not be used after it.
    if (nested != nullptr) levels.push_back({&ChildrenOf(*nested), 0, nested_depth});
  }
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

// Gives "navPoint" for "ncx:navPoint". The view points into expat's own string, so it is good only
// during the callback.
std::string_view LocalName(const XML_Char* name) {
  std::string_view full(name);
  std::size_t colon = full.rfind(':');
  return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

// What expat's callbacks gather of an NCX's navMap.
class NcxReader {
 public:
  // The parser keeps this object's address as its user data, so the reader must stay where it is
  // until parsing ends.
  explicit NcxReader(XML_Parser parser, TableOfContents* table) : table_(table) {
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, &NcxReader::OnStart, &NcxReader::OnEnd);
    XML_SetCharacterDataHandler(parser, &NcxReader::OnText);
  }

  // Called once after the last piece: expat may deliver one label in several calls, and collapsing
  // each part alone could lose a space where two parts meet.
  void Finish() {
    for (TocEntry& entry : table_->entries) entry.label = CollapsedSpaces(entry.label);
  }

 private:
  static void XMLCALL OnStart(void* reader, const XML_Char* name,
                              const XML_Char** attributes) {
    static_cast<NcxReader*>(reader)->Start(LocalName(name), attributes);
  }
  static void XMLCALL OnEnd(void* reader, const XML_Char* name) {
    static_cast<NcxReader*>(reader)->End(LocalName(name));
  }
  static void XMLCALL OnText(void* reader, const XML_Char* text, int length) {
    auto* self = static_cast<NcxReader*>(reader);
    // Text goes to the innermost open navPoint. White space between elements and text outside a
    // label are dropped.
    if (self->in_label_text_ > 0 && !self->points_.empty()) {
      self->table_->entries[self->points_.back()].label.append(
          text, static_cast<std::size_t>(length));
    }
  }

  void Start(std::string_view name, const XML_Char** attributes) {
    if (name == "navMap") {
      ++in_map_;
    } else if (in_map_ == 0) {
      // Outside a navMap nothing counts, so a text element elsewhere in the NCX cannot become a
      // label.
      return;
    } else if (name == "navPoint") {
      TocEntry entry;
      // The points already open give the depth: 0 for an outermost navPoint, 1 for one inside it.
      entry.depth = static_cast<int>(points_.size());
      // An index is kept rather than a pointer, because entries may reallocate as nested points
      // are added.
      points_.push_back(table_->entries.size());
      table_->entries.push_back(std::move(entry));
    } else if (name == "navLabel") {
      ++in_label_;
    } else if (name == "text" && in_label_ > 0) {
      ++in_label_text_;
    } else if (name == "content" && !points_.empty()) {
      TocEntry& entry = table_->entries[points_.back()];
      // expat passes names and values in turn, ended by a null name. The first non-empty src is
      // kept.
      for (; attributes[0] != nullptr; attributes += 2) {
        if (std::string_view(attributes[0]) == "src" && entry.href.empty()) {
          entry.href = attributes[1];
        }
      }
    }
  }

  void End(std::string_view name) {
    if (name == "navMap") {
      if (in_map_ > 0) --in_map_;
    } else if (in_map_ == 0) {
      return;
    } else if (name == "navPoint") {
      if (!points_.empty()) points_.pop_back();
    } else if (name == "navLabel") {
      if (in_label_ > 0) --in_label_;
    } else if (name == "text") {
      if (in_label_text_ > 0) --in_label_text_;
    }
  }

  TableOfContents* table_;
  std::vector<std::size_t> points_;  // the open navPoints' entries
  int in_map_ = 0;
  int in_label_ = 0;
  int in_label_text_ = 0;
};

}  // namespace

TableOfContents ReadNavigationDocument(std::string_view html) {
  TableOfContents table;
  GumboOptions options = kGumboDefaultOptions;
  // No parse errors are recorded, as nothing here reads them.
  options.max_errors = 0;
  GumboOutput* output =
      gumbo_parse_with_options(&options, html.data(), html.size());
  const GumboNode* nav = FindElement(*output->root, [](const GumboNode& node) {
    if (node.v.element.tag != GUMBO_TAG_NAV) return false;
    const GumboAttribute* type =
        gumbo_get_attribute(&node.v.element.attributes, "epub:type");
    return type != nullptr && HasToken(type->value, "toc");
  });
  if (nav != nullptr) {
    const GumboVector& children = ChildrenOf(*nav);
    for (unsigned i = 0; i < children.length; ++i) {
      const GumboNode& child = *Child(children, i);
      // Only direct children of the nav are looked at, and a heading with blank text leaves the
      // field empty, so the next one may fill it.
      if (table.heading.empty() && IsHeading(child)) table.heading = TextOf(child);
    }
    const GumboNode* list = FindElement(*nav, [](const GumboNode& node) {
      return node.v.element.tag == GUMBO_TAG_OL;
    });
    if (list != nullptr) ReadList(*list, &table);
  }
  // Labels, links and the heading are copied into strings by now; the nodes are gone after this
  // call.
  gumbo_destroy_output(&options, output);
  return table;
}

TableOfContents ReadNcx(std::string_view xml) {
  TableOfContents table;
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  if (parser == nullptr) return table;
  NcxReader reader(parser.get(), &table);
  // The body runs at least once, so empty input is still given to expat as a final piece, which it
  // rejects. An input of 2.5 MiB goes in as 1, 1 and 0.5 MiB, with last true for the third alone.
  do {
    std::size_t piece = std::min(xml.size(), kParsePieceLimit);
    bool last = piece == xml.size();
    if (XML_Parse(parser.get(), xml.data(), static_cast<int>(piece), last) !=
        XML_STATUS_OK) {
      // Entries gathered before the error are dropped, so a broken file gives an empty table, not
      // a partial one.
      return TableOfContents();
    }
    xml.remove_prefix(piece);
  } while (!xml.empty());
  reader.Finish();
  return table;
}

void WriteTableOfContents(
    const TableOfContents& table,
    const std::function<void(std::string_view)>& write,
    const std::function<void(const TocEntry&)>& write_link) {
  write("<nav role=\"doc-toc\">\n");
  if (!table.heading.empty()) write("<h2>" + EscapeHtml(table.heading) + "</h2>\n");
  int depth = -1;  // of the entry written last
  for (const TocEntry& entry : table.entries) {
    // An entry may open at most one list, so a first entry of depth 3 is written at 0.
    int wanted = std::min(entry.depth, depth + 1);
    if (wanted > depth) {
      write("\n<ol>\n<li>");
    } else {
      // The li of the previous entry stays open until here, so that a deeper list can sit inside
      // it. Going from depth 2 to 0 closes that li, then two lists with their parent items.
      write("</li>\n");
      for (int level = depth; level > wanted; --level) write("</ol></li>\n");
      write("<li>");
    }
    depth = wanted;
    write("<a");
    write_link(entry);
    write(">" + EscapeHtml(entry.label) + "</a>");
  }
  if (depth >= 0) {
    write("</li>\n");
    for (int level = depth; level > 0; --level) write("</ol></li>\n");
    write("</ol>\n");
  }
  write("</nav>\n");
}

}  // namespace leafwright
