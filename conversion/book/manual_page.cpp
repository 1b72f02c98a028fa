/*
 * Parses a page with gumbo, walks its tree in document order and fills a ManualPage with the
 * links, relations, frames, redirect and headings it finds. A PageReader writes straight into that
 * ManualPage, resolves targets through ManualPageName and keeps counts of letters and links on the
 * side. After the walk the role is settled: by the page's name first, and by those counts with the
 * title and first heading only when the name says nothing. The ManualPage holds its own copies of
 * the strings, so the parse tree can be destroyed afterwards.
 */
#include "conversion/book/manual_page.h"

#include <gumbo.h>

#include <algorithm>
#include <unordered_set>

#include "conversion/book/book_source.h"
#include "conversion/book/html_text.h"

namespace leafwright {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9');
}

// Changes ASCII letters only and keeps the length, so an offset found in the result also holds in
// the original text; RefreshUrl relies on this.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EndsWith(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() &&
         text.substr(text.size() - ending.size()) == ending;
}

// True when the space-separated list holds token, in any letter case.
bool HasToken(std::string_view list, std::string_view token) {
  std::string lower = Lower(list);
  std::size_t at = 0;
  while (at < lower.size()) {
    while (at < lower.size() && IsSpace(lower[at])) ++at;
    std::size_t end = at;
    while (end < lower.size() && !IsSpace(lower[end])) ++end;
    if (std::string_view(lower).substr(at, end - at) == token) return true;
    at = end;
  }
  return false;
}

// True when text holds word (lower case) as a whole word, in any case.
bool HasWord(std::string_view text, std::string_view word) {
  std::string lower = Lower(text);
  // Goes on after a match inside a longer word: in "reindex index" the match at 2 follows an 'e'
  // and fails, and the one at 8 counts.
  for (std::size_t at = lower.find(word); at != std::string::npos;
       at = lower.find(word, at + 1)) {
    bool starts = at == 0 || !IsAlphanumeric(lower[at - 1]);
    std::size_t end = at + word.size();
    bool ends = end == lower.size() || !IsAlphanumeric(lower[end]);
    if (starts && ends) return true;
  }
  return false;
}

// node must be an element, since v is a union. Null means that the attribute is absent.
const char* Attribute(const GumboNode& node, const char* name) {
  const GumboAttribute* attribute =
      gumbo_get_attribute(&node.v.element.attributes, name);
  return attribute ? attribute->value : nullptr;
}

// Template nodes have a type of their own and are left out here, so nothing inside a template
// element is read. ChildrenOf may be called only when this is true.
bool HasChildren(const GumboNode& node) {
  return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_DOCUMENT;
}

const GumboVector& ChildrenOf(const GumboNode& node) {
  return node.type == GUMBO_NODE_DOCUMENT ? node.v.document.children
                                          : node.v.element.children;
}

// The text of the node's descendants, white space collapsed.
std::string TextOf(const GumboNode& node) {
  std::string text;
  std::vector<const GumboNode*> stack{&node};
  while (!stack.empty()) {
    const GumboNode* at = stack.back();
    stack.pop_back();
    if (at->type == GUMBO_NODE_TEXT || at->type == GUMBO_NODE_WHITESPACE ||
        at->type == GUMBO_NODE_CDATA) {
      text += at->v.text.text;
      // The blank keeps words apart that only markup separates: "One" and "Two" around a line
      // break give "One Two". CollapsedSpaces drops the surplus.
      text += ' ';
    } else if (HasChildren(*at)) {
      const GumboVector& children = ChildrenOf(*at);
      for (unsigned i = children.length; i > 0; --i) {
        stack.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
      }
    }
  }
  return CollapsedSpaces(text);
}

// The URL of a refresh's content ("5; url='next.html'"); empty for none.
std::string RefreshUrl(std::string_view content) {
  std::string lower = Lower(content);
  std::size_t at = lower.find("url");
  if (at == std::string::npos) return std::string();
  // In "5; url='next.html'" the word is found at 3, '=' stands at 6 and the quote at 7, which
  // leaves next.html.
  at += 3;
  while (at < content.size() && IsSpace(content[at])) ++at;
  if (at >= content.size() || content[at] != '=') return std::string();
  ++at;
  while (at < content.size() && IsSpace(content[at])) ++at;
  std::string_view url = content.substr(at);
  if (!url.empty() && (url[0] == '\'' || url[0] == '"')) {
    char quote = url[0];
    url.remove_prefix(1);
    // Without a closing quote, find gives npos and the whole rest is kept.
    url = url.substr(0, url.find(quote));
  }
  while (!url.empty() && IsSpace(url.back())) url.remove_suffix(1);
  return std::string(url);
}

bool IsTextInput(const GumboNode& node) {
  return IsTextBoxType(Attribute(node, "type"));
}

bool IsHeading(GumboTag tag) {
  // Relies on h1 to h6 standing side by side, in order, in gumbo's tag enumeration.
  return tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6;
}

// Reads the page, element by element in document order.
class PageReader {
 public:
  PageReader(const std::string& name, ManualPage* page)
      : name_(name), page_(page) {}

  void Read(const GumboNode& root) {
    Visit(root, false, false);
    // Relations from link elements and from anchors are gathered apart and compared only here, so
    // a link element wins wherever it stands.
    page_->next = !head_next_.empty() ? head_next_ : body_next_;
    page_->up = !head_up_.empty() ? head_up_ : body_up_;
  }

  std::size_t letters() const { return letters_; }
  std::size_t link_letters() const { return link_letters_; }
  // Links to pages, each link counted (many may lead to one page).
  std::size_t link_count() const { return link_count_; }
  bool has_text_input() const { return text_input_; }

 private:
  // Iterative, so that a deep page does not exhaust the stack.
  void Visit(const GumboNode& root, bool in_link, bool in_body) {
    // The flags travel with the node: a sibling that follows a link is pushed with its parent's
    // flags, so the link's state does not leak into it.
    struct Step {
      const GumboNode* node;
      bool in_link;
      bool in_body;
    };
    std::vector<Step> stack{{&root, in_link, in_body}};
    while (!stack.empty()) {
      Step step = stack.back();
      stack.pop_back();
      const GumboNode& node = *step.node;
      if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_CDATA) {
        if (step.in_body) CountLetters(node.v.text.text, step.in_link);
        continue;
      }
      if (!HasChildren(node)) continue;
      bool link = step.in_link;
      bool body = step.in_body;
      if (node.type == GUMBO_NODE_ELEMENT) {
        GumboTag tag = node.v.element.tag;
        // Script and style text is not prose; its letters would upset the comparisons in
        // RoleByText.
        if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) continue;
        if (tag == GUMBO_TAG_BODY) body = true;
        if (tag == GUMBO_TAG_TITLE && page_->title.empty()) {
          page_->title = TextOf(node);
          continue;
        }
        if (IsHeading(tag) && page_->first_heading.empty()) {
          // Unlike the title, a heading is still walked afterwards, so a link inside it is taken
          // and its letters count.
          page_->first_heading = TextOf(node);
        }
        // TakeElement stands first so that || cannot skip it for an element inside a link.
        link = TakeElement(node) || link;
      }
      const GumboVector& children = ChildrenOf(node);
      // Last child first, so that the first is popped next; the "first one wins" rules below
      // depend on document order.
      for (unsigned i = children.length; i > 0; --i) {
        stack.push_back({static_cast<const GumboNode*>(children.data[i - 1]),
                         link, body});
      }
    }
  }

  void CountLetters(const char* text, bool in_link) {
    for (; *text; ++text) {
      if (IsSpace(*text)) continue;
      // Counts bytes, not characters: a letter that takes two bytes in UTF-8 adds 2.
      ++letters_;
      if (in_link) ++link_letters_;
    }
  }

  // Takes what the element says; true when it is a link.
  bool TakeElement(const GumboNode& node) {
    GumboTag tag = node.v.element.tag;
    const char* href = Attribute(node, "href");
    const char* rel = Attribute(node, "rel");
    switch (tag) {
      case GUMBO_TAG_LINK:
        if (href && rel) TakeRelation(href, rel, &head_next_, &head_up_);
        return false;
      case GUMBO_TAG_A:
      case GUMBO_TAG_AREA:
        // An anchor without href leads nowhere, so its text counts as ordinary text unless an
        // outer element is a link.
        if (!href) return false;
        if (rel) TakeRelation(href, rel, &body_next_, &body_up_);
        AddLink(href);
        return true;
      case GUMBO_TAG_FRAMESET:
        page_->frameset = true;
        return false;
      case GUMBO_TAG_FRAME:
        if (const char* src = Attribute(node, "src")) {
          if (auto frame = ManualPageName(name_, src)) {
            page_->frames.push_back(*frame);
          }
        }
        return false;
      case GUMBO_TAG_META:
        TakeMeta(node);
        return false;
      case GUMBO_TAG_INPUT:
        if (IsTextInput(node)) text_input_ = true;
        return false;
      default:
        return false;
    }
  }

  void TakeRelation(const char* href, const char* rel, std::string* next,
                    std::string* up) {
    std::optional<std::string> target = ManualPageName(name_, href);
    if (!target) return;
    // One rel may hold several tokens: "next up" sets both. The first target that resolves stays;
    // later ones do not replace it.
    if (HasToken(rel, "next") && next->empty()) *next = *target;
    if (HasToken(rel, "up") && up->empty()) *up = *target;
    // Link elements and anchors share this one field, so here the first in document order wins.
    if ((HasToken(rel, "contents") || HasToken(rel, "toc")) &&
        page_->contents.empty()) {
      page_->contents = *target;
    }
  }

  void AddLink(const char* href) {
    std::optional<std::string> target = ManualPageName(name_, href);
    // Repeats count here but enter the list once: three links to one page make a count of 3 and a
    // single entry.
    if (target) ++link_count_;
    if (target && linked_.insert(*target).second) {
      page_->links.push_back(*target);
    }
  }

  void TakeMeta(const GumboNode& node) {
    const char* equiv = Attribute(node, "http-equiv");
    const char* content = Attribute(node, "content");
    if (equiv && content && Lower(equiv) == "refresh") {
      // Only a refresh that leads to another page of the manual makes the
      // page a redirect; one to itself, out of the manual or to another
      // scheme leaves the page as it is.
      std::string url = RefreshUrl(content);
      std::optional<std::string> target =
          url.empty() ? std::nullopt : ManualPageName(name_, url);
      if (target && *target != name_ && !page_->redirect) {
        page_->redirect = true;
        page_->redirect_target = *target;
      }
    }
    const char* meta_name = Attribute(node, "name");
    if (meta_name && content && Lower(meta_name) == "author" &&
        page_->author.empty()) {
      page_->author = CollapsedSpaces(content);
    }
  }

  const std::string& name_;
  ManualPage* page_;
  std::string head_next_, body_next_, head_up_, body_up_;
  std::unordered_set<std::string> linked_;
  std::size_t letters_ = 0;
  std::size_t link_letters_ = 0;
  std::size_t link_count_ = 0;
  bool text_input_ = false;
};

// True when one of the folders on the name's way is called folder.
bool HasFolder(std::string_view name, std::string_view folder) {
  // Compares only components that a slash follows: in "a/src/b.html" these are "a" and "src", not
  // the file's own name.
  std::size_t at = 0;
  for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
       at = slash + 1, slash = name.find('/', at)) {
    if (name.substr(at, slash - at) == folder) return true;
  }
  return false;
}

bool IsPageName(std::string_view name) {
  std::string lower = Lower(name.substr(name.rfind('/') + 1));
  for (std::string_view ending : {".html", ".htm", ".xhtml", ".xht"}) {
    // The strict comparison refuses a file called just ".html", which has nothing before its
    // ending.
    if (lower.size() > ending.size() && EndsWith(lower, ending)) return true;
  }
  return false;
}

// What the page's text says of its role: a search page holds a text box,
// says so in its title and has little text of its own (a chapter about
// searching, beside a sidebar's search box, has much); a generated index
// says so and is links for at least half of its letters.
PageRole RoleByText(const ManualPage& page, const PageReader& reader) {
  std::string heading = page.title + " " + page.first_heading;
  constexpr std::size_t kMostSearchPageLetters = 1000;
  // Tested before the index rule, so a page that fits both is a search page.
  if (reader.has_text_input() && HasWord(heading, "search") &&
      reader.letters() < kMostSearchPageLetters) {
    return PageRole::kSearch;
  }
  constexpr std::size_t kFewestIndexLinks = 10;
  // Repeated links count towards the minimum. Doubling avoids rounding: of 1000 letters, 500 in
  // links pass and 499 do not.
  if (HasWord(heading, "index") && reader.link_count() >= kFewestIndexLinks &&
      reader.link_letters() * 2 >= reader.letters()) {
    return PageRole::kGeneratedIndex;
  }
  return PageRole::kContent;
}

}  // namespace

std::optional<std::string> ManualPageName(std::string_view base,
                                          std::string_view reference) {
  std::optional<BookReference> target = ResolveBookReference(base, reference);
  if (!target) return std::nullopt;
  std::string name = std::move(target->name);
  // "api/" becomes "api/index.html"; the length check below then covers the completed name.
  if (name.empty() || name.back() == '/') name += "index.html";
  if (!IsPageName(name) || name.size() >= kLongestBookName) return std::nullopt;
  return name;
}

bool IsTextBoxType(const char* type) {
  // In HTML an input without a type is a text box, hence the default for null.
  std::string lower = Lower(type ? type : "text");
  return lower == "text" || lower == "search";
}

PageRole RoleByName(const std::string& name) {
  std::string lower = Lower(name);
  std::string file = lower.substr(lower.rfind('/') + 1);
  // Cuts the last extension only: "lib.rs.html" leaves "lib.rs", which the rustdoc test below
  // needs.
  std::string stem = file.substr(0, file.rfind('.'));
  // Folders are tested before stems, so "_sources/search.html" is a source view and not a search
  // page.
  for (std::string_view folder : {"_sources", "_modules", "src-html"}) {
    if (HasFolder(lower, folder)) return PageRole::kSourceView;
  }
  // Doxygen writes '.' in a file's name as "_8": "foo_8c_source".
  if (EndsWith(stem, "_source") && stem.find("_8") != std::string::npos) {
    return PageRole::kSourceView;
  }
  // rustdoc's views of source files: "src/crate/lib.rs.html".
  if (HasFolder(lower, "src") && EndsWith(stem, ".rs")) {
    return PageRole::kSourceView;
  }
  for (std::string_view search : {"search", "searchresults", "search-results"}) {
    if (stem == search) return PageRole::kSearch;
  }
  // The trailing '-' is part of the match: "genindex-a" passes, "genindexes" does not.
  if (stem == "genindex" || stem.compare(0, 9, "genindex-") == 0 ||
      stem == "modindex" || EndsWith(stem, "-modindex") ||
      stem == "index-all" || stem.compare(0, 10, "api-index-") == 0) {
    return PageRole::kGeneratedIndex;
  }
  for (std::string_view print : {"print", "printable", "print-all", "print_all",
                                 "printall", "print-version"}) {
    if (stem == print) return PageRole::kPrintAll;
  }
  return PageRole::kContent;
}

ManualPage ReadManualPageTree(const GumboNode& root, const std::string& name) {
  ManualPage page;
  PageReader reader(name, &page);
  reader.Read(root);
  page.role = RoleByName(name);
  // Must follow Read, which fills the title, the heading and the counts used here. A role given by
  // the name is kept.
  if (page.role == PageRole::kContent) page.role = RoleByText(page, reader);
  return page;
}

ManualPage ReadManualPage(std::string_view html, const std::string& name) {
  html = html.substr(0, kLargestPageParse);
  // Parse errors are not recorded: each would hold a copy of the open
  // elements, so a deep page's errors would take time and memory in
  // proportion to its length times its depth.
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
  ManualPage page = ReadManualPageTree(*output->document, name);
  // Takes the same options as the parse, since they carry the functions that allocate and free the
  // tree.
  gumbo_destroy_output(&options, output);
  return page;
}

}  // namespace leafwright
