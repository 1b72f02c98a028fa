#include "conversion/complete/repeated_navigation.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "conversion/book/book_source.h"
#include "conversion/book/html_text.h"
#include "conversion/book/manual_page.h"
#include "conversion/complete/html/markup_bounds.h"

namespace leafwright {
namespace {

// Deeper elements are looked at as a whole, never apart.
constexpr int kDeepestElement = 200;
// A text this short is compared in an element's shape; a longer one is
// counted only.
constexpr std::size_t kShortText = 12;
// A list of this many links to pages of the manual is a table of contents
// (or half the manual's pages, when that is fewer).
constexpr std::size_t kManyLinks = 20;
// Navigation found by its shape says little besides its links: a bar's
// "Next:", "Up:", or the titles of the pages it leads to.
constexpr std::size_t kMostShapeText = 160;
// A box's title ("Note", "See also", "Footnotes") is no longer than this.
constexpr std::size_t kLongestBoxTitle = 24;

constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

std::uint64_t Mix(std::uint64_t hash, std::string_view text) {
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  hash ^= 0xFF;  // ends the text, so "ab"+"c" differs from "a"+"bc"
  return hash * 1099511628211ull;
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t number) {
  return Mix(hash, std::string_view(reinterpret_cast<const char*>(&number),
                                    sizeof number));
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

const char* Attribute(const GumboNode& node, const char* name) {
  const GumboAttribute* attribute =
      gumbo_get_attribute(&node.v.element.attributes, name);
  return attribute ? attribute->value : nullptr;
}

const GumboNode* Child(const GumboNode& node, unsigned i) {
  return static_cast<const GumboNode*>(node.v.element.children.data[i]);
}

bool IsElement(const GumboNode& node) {
  return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE;
}

bool IsHeading(GumboTag tag) { return tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6; }

// The elements that hold navigation as a whole: blocks, lists, tables,
// forms; never a link or a word inside a sentence.
bool MayHoldNavigation(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_DIV: case GUMBO_TAG_NAV: case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER: case GUMBO_TAG_ASIDE: case GUMBO_TAG_TABLE:
    case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_DL:
    case GUMBO_TAG_P: case GUMBO_TAG_FORM: case GUMBO_TAG_SECTION:
    case GUMBO_TAG_MENU: case GUMBO_TAG_CENTER: case GUMBO_TAG_ADDRESS:
      return true;
    default:
      return false;
  }
}

// Elements that stand inside a line of text, as browsers lay them out; a
// run of them (and of text) between blocks is a block of its own.
bool IsInline(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_A: case GUMBO_TAG_ABBR: case GUMBO_TAG_B: case GUMBO_TAG_BDI:
    case GUMBO_TAG_BDO: case GUMBO_TAG_BIG: case GUMBO_TAG_BR:
    case GUMBO_TAG_BUTTON: case GUMBO_TAG_CITE: case GUMBO_TAG_CODE:
    case GUMBO_TAG_DATA: case GUMBO_TAG_DFN: case GUMBO_TAG_EM:
    case GUMBO_TAG_FONT: case GUMBO_TAG_I: case GUMBO_TAG_IMG:
    case GUMBO_TAG_INPUT: case GUMBO_TAG_KBD: case GUMBO_TAG_LABEL:
    case GUMBO_TAG_MARK: case GUMBO_TAG_NOBR: case GUMBO_TAG_Q:
    case GUMBO_TAG_S: case GUMBO_TAG_SAMP: case GUMBO_TAG_SELECT:
    case GUMBO_TAG_SMALL: case GUMBO_TAG_SPAN: case GUMBO_TAG_STRIKE:
    case GUMBO_TAG_STRONG: case GUMBO_TAG_SUB: case GUMBO_TAG_SUP:
    case GUMBO_TAG_TIME: case GUMBO_TAG_TT: case GUMBO_TAG_U:
    case GUMBO_TAG_VAR: case GUMBO_TAG_WBR: case GUMBO_TAG_SVG:
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE:
      return true;
    default:
      return false;
  }
}

bool IsVoid(GumboTag tag) {
  return tag == GUMBO_TAG_IMG || tag == GUMBO_TAG_BR || tag == GUMBO_TAG_INPUT ||
         tag == GUMBO_TAG_WBR || tag == GUMBO_TAG_HR;
}

// The bytes of an element from its start tag to its end tag; nothing for
// one that the parser made up or whose end tag the page leaves out.
std::optional<ByteRange> ElementBytes(const GumboElement& element) {
  if (element.original_tag.length == 0) return std::nullopt;
  std::size_t start = element.start_pos.offset;
  if (element.original_end_tag.length > 0) {
    return ByteRange(start, element.end_pos.offset + element.original_end_tag.length);
  }
  if (IsVoid(element.tag)) return ByteRange(start, start + element.original_tag.length);
  return std::nullopt;
}

std::optional<ByteRange> NodeBytes(const GumboNode& node) {
  if (IsElement(node)) return ElementBytes(node.v.element);
  if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_CDATA) {
    // Without the white space at either end, which stays with the blocks.
    const GumboText& text = node.v.text;
    std::string_view original(text.original_text.data, text.original_text.length);
    std::size_t first = 0;
    while (first < original.size() && IsSpace(original[first])) ++first;
    std::size_t last = original.size();
    while (last > first && IsSpace(original[last - 1])) --last;
    if (first == last) return std::nullopt;
    return ByteRange(text.start_pos.offset + first, text.start_pos.offset + last);
  }
  return std::nullopt;
}

// A hash of a text read as a stream of words, whatever elements hold them:
// the hash of two texts one after the other is made from theirs.
struct TextHash {
  static constexpr std::uint64_t kBase = 1099511628211ull;
  std::uint64_t hash = 0;
  std::uint64_t power = 1;  // kBase to the length of the text

  void Append(std::string_view text) {
    for (char c : text) {
      hash = hash * kBase + static_cast<unsigned char>(c) + 1;
      power *= kBase;
    }
  }
  void Append(const TextHash& text) {
    hash = hash * text.power + text.hash;
    power *= text.power;
  }
  std::uint64_t Key() const { return Mix(Mix(kFnvStart, hash), power); }
};

struct Measure {
  TextHash content;  // its text and pictures, word by word
  std::uint64_t linked = kFnvStart;   // its text and the pages it links to
  std::uint64_t shape = kFnvStart;
  std::size_t letters = 0;
  std::size_t link_letters = 0;
  std::size_t heading_letters = 0;  // inside h1..h6
  std::size_t book_links = 0;
  std::size_t pictures = 0;
  bool text_box = false;
  bool heading = false;  // holds an h1..h6
  bool long_text = false;

  void Add(const Measure& inner) {
    content.Append(inner.content);
    linked = Mix(linked, inner.linked);
    shape = Mix(shape, inner.shape);
    letters += inner.letters;
    link_letters += inner.link_letters;
    heading_letters += inner.heading_letters;
    book_links += inner.book_links;
    pictures += inner.pictures;
    text_box = text_box || inner.text_box;
    heading = heading || inner.heading;
    long_text = long_text || inner.long_text;
  }
};

struct ParseDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};
using Parse = std::unique_ptr<GumboOutput, ParseDeleter>;

// Parse errors are not kept: each would copy the open elements, which on a
// page of many stray tags costs its length times its depth.
Parse ParsePage(std::string_view html) {
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;
  return Parse(gumbo_parse_with_options(&options, html.data(), html.size()));
}

const GumboNode* BodyOf(const GumboOutput& output) {
  const GumboNode& root = *output.root;
  for (unsigned i = 0; i < root.v.element.children.length; ++i) {
    const GumboNode* child = Child(root, i);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY) {
      return child;
    }
  }
  return nullptr;
}

}  // namespace

struct RepeatedNavigation::Candidate {
  const GumboNode* node = nullptr;  // nullptr: a run of text between blocks
  std::optional<ByteRange> bytes;   // nothing: it cannot be cut
  std::uint64_t content = 0;
  std::uint64_t linked = 0;
  std::uint64_t shape = 0;  // with its place
  std::uint64_t place = 0;
  std::size_t letters = 0;
  std::size_t link_letters = 0;
  std::size_t heading_letters = 0;
  std::size_t book_links = 0;
  std::size_t pictures = 0;
  bool heading = false;
  bool long_text = false;  // a text outside its links is longer than kShortText
  bool text_box = false;
  bool top_block = false;  // right inside the body, text without a heading
  bool paragraph = false;  // a <p>
  // The title of a box of text ("Note"), which is content like a heading.
  bool box_title = false;
  std::uint32_t elements_at_place = 0;  // on its page
  bool Dense() const { return link_letters * 2 >= letters; }
  bool LittleText() const { return letters - link_letters <= kMostShapeText; }
  // Looks like a bar: ways on (at least `ways`), no heading, and outside
  // its links short texts only ("Next:", "|"), or little text in a place it
  // shares with one element at most (a header's titles, never a paragraph's
  // sentence).
  bool BarLike(std::size_t ways) const {
    return book_links >= ways && !heading &&
           (!long_text || (LittleText() && elements_at_place <= 2 && !paragraph));
  }
  // Has text outside headings, pictures or a text box: what makes furniture.
  bool HasOwnText() const {
    return letters > heading_letters || pictures > 0 || text_box;
  }
  // Leads on, takes a search, or heads or ends the page.
  bool LooksNavigational() const { return book_links > 0 || text_box || top_block; }
};

struct RepeatedNavigation::PageFacts {
  std::vector<Candidate> candidates;
  std::unordered_map<const GumboNode*, std::size_t> numbers;
  std::size_t letters = 0;
  std::unordered_set<const GumboNode*> main_heading_path;
  // How many elements stand at each place of the page.
  std::unordered_map<std::uint64_t, std::uint32_t> elements_at;
  // The page's headings, each with its text.
  std::vector<std::pair<const GumboNode*, std::uint64_t>> headings;
  // The text parsed, when the page was nested deeper than browsers nest.
  std::string bounded_text;
  bool bounded = false;
  Parse parse;
};

namespace {

// Text and inline elements between two blocks of one element.
struct Run {
  Measure measure;
  std::optional<ByteRange> bytes;
  bool cuttable = true;
  bool first = false;  // nothing came before it in its element
};

// The element after children[i] of node, or nullptr.
const GumboNode* NextElement(const GumboNode& node, unsigned i) {
  for (unsigned j = i + 1; j < node.v.element.children.length; ++j) {
    const GumboNode* next = Child(node, j);
    if (IsElement(*next)) return next;
  }
  return nullptr;
}

// Measures the blocks of one page, bottom up: the elements that may hold
// navigation, and the runs of text and inline elements between blocks.
template <typename Facts, typename CandidateT>
class Measurer {
 public:
  Measurer(const std::string& name, const std::unordered_set<std::string>& names,
           Facts* facts)
      : name_(name), names_(names), facts_(facts) {}

  Measure Visit(const GumboNode& node, std::uint64_t parent_place, bool in_link,
                int depth) {
    Measure measure;
    GumboTag tag = node.v.element.tag;
    if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) return measure;
    std::string label = gumbo_normalized_tagname(tag);
    if (const char* classes = Attribute(node, "class")) {
      label += "." + CollapsedSpaces(classes);
    }
    std::uint64_t place = Mix(parent_place, label);
    measure.shape = Mix(measure.shape, label);
    ++facts_->elements_at[place];
    bool link = in_link || TakeLink(node, &measure);
    TakePicture(node, &measure);
    if (tag == GUMBO_TAG_INPUT && IsTextBoxType(Attribute(node, "type"))) {
      measure.text_box = true;
    }
    VisitChildren(node, place, link, depth, &measure);
    if (IsHeading(tag)) {
      measure.heading = true;
      measure.heading_letters = measure.letters;
      facts_->headings.emplace_back(&node, measure.content.Key());
    }
    bool top_block = depth <= 1 && measure.letters > 0 && !measure.heading;
    if (MayHoldNavigation(tag) &&
        (measure.letters > 0 || measure.pictures > 0 || measure.book_links > 0 ||
         measure.text_box)) {
      Emit(&node, ElementBytes(node.v.element), place, measure, top_block);
    }
    return measure;
  }

 private:
  void VisitChildren(const GumboNode& node, std::uint64_t place, bool link,
                     int depth, Measure* measure) {
    const std::uint64_t run_place = Mix(place, "#text");
    const bool in_body = node.v.element.tag == GUMBO_TAG_BODY;
    bool blocks = false;    // a block stands among the children
    bool content = false;   // something came before this child
    Run run;
    run.first = true;
    for (unsigned i = 0; i < node.v.element.children.length; ++i) {
      const GumboNode& child = *Child(node, i);
      if (child.type == GUMBO_NODE_TEXT || child.type == GUMBO_NODE_CDATA) {
        std::size_t before = measure->letters;
        TakeText(child.v.text.text, link, measure);
        TakeText(child.v.text.text, link, &run.measure);
        if (measure->letters > before) {
          Extend(&run, child);
          content = true;
        }
        continue;
      }
      if (!IsElement(child) || depth >= kDeepestElement) continue;
      GumboTag tag = child.v.element.tag;
      if (IsInline(tag)) {
        Measure inner = Visit(child, place, link, depth + 1);
        measure->Add(inner);
        run.measure.Add(inner);
        Extend(&run, child);
        content = true;
        continue;
      }
      EmitRun(run, run_place, depth + 1, in_body ? nullptr : &child);
      run = Run();
      blocks = true;
      std::size_t count = facts_->candidates.size();
      Measure inner = Visit(child, place, link, depth + 1);
      measure->Add(inner);
      if (facts_->candidates.size() > count &&
          facts_->candidates.back().node == &child && !in_body && !content) {
        MarkBoxTitle(&facts_->candidates.back(), NextElement(node, i));
      }
      content = true;
    }
    if (blocks) EmitRun(run, run_place, depth + 1, nullptr);
  }

  static void Extend(Run* run, const GumboNode& node) {
    std::optional<ByteRange> bytes = NodeBytes(node);
    if (!bytes || (run->bytes && bytes->first < run->bytes->second)) {
      run->cuttable = false;
    } else if (!run->bytes) {
      run->bytes = bytes;
    } else {
      run->bytes->second = bytes->second;
    }
  }

  // A run is a block of its own only beside blocks.  next: the block after
  // it, when the run is the first thing of an element inside the body.
  void EmitRun(Run& run, std::uint64_t place, int depth, const GumboNode* next) {
    const Measure& measure = run.measure;
    if (!run.bytes || (measure.letters == 0 && measure.pictures == 0)) return;
    ++facts_->elements_at[place];
    Emit(nullptr, run.cuttable ? run.bytes : std::nullopt, place, measure,
         depth <= 1 && measure.letters > 0);
    if (run.first) MarkBoxTitle(&facts_->candidates.back(), next);
  }

  // A short plain text first in a box, before more of the box (not before
  // a heading, which a banner stands before), is the box's title.
  static void MarkBoxTitle(CandidateT* candidate, const GumboNode* next) {
    candidate->box_title =
        next != nullptr && !IsHeading(next->v.element.tag) &&
        candidate->letters <= kLongestBoxTitle && candidate->link_letters == 0 &&
        candidate->book_links == 0 && candidate->pictures == 0;
  }

  void Emit(const GumboNode* node, std::optional<ByteRange> bytes,
            std::uint64_t place, const Measure& measure, bool top_block) {
    CandidateT candidate;
    candidate.node = node;
    candidate.bytes = bytes;
    candidate.content = measure.content.Key();
    candidate.linked = measure.linked;
    candidate.shape = Mix(place, measure.shape);
    candidate.place = place;
    candidate.letters = measure.letters;
    candidate.link_letters = measure.link_letters;
    candidate.heading_letters = measure.heading_letters;
    candidate.book_links = measure.book_links;
    candidate.pictures = measure.pictures;
    candidate.heading = measure.heading;
    candidate.long_text = measure.long_text;
    candidate.text_box = measure.text_box;
    candidate.top_block = top_block;
    candidate.paragraph = node != nullptr && node->v.element.tag == GUMBO_TAG_P;
    if (node != nullptr) facts_->numbers.emplace(node, facts_->candidates.size());
    facts_->candidates.push_back(candidate);
  }

  // Takes an <a href> or <area href>: a link to another page of the manual,
  // or to another place of this one (a node of a texinfo chapter), is a way
  // on.  Its target is not part of the content (the same bar leads to other
  // pages from every page), only of what the block links.  True when it is
  // a link.
  bool TakeLink(const GumboNode& node, Measure* measure) {
    GumboTag tag = node.v.element.tag;
    const char* href = Attribute(node, "href");
    if ((tag != GUMBO_TAG_A && tag != GUMBO_TAG_AREA) || href == nullptr) {
      return false;
    }
    std::string_view reference = href;
    std::size_t hash = reference.find('#');
    std::string_view fragment =
        hash == std::string_view::npos ? std::string_view() : reference.substr(hash + 1);
    std::optional<std::string> target = ManualPageName(name_, href);
    if (target && names_.count(*target) && (*target != name_ || !fragment.empty())) {
      ++measure->book_links;
    }
    measure->linked = Mix(measure->linked, target ? *target : std::string(href));
    measure->linked = Mix(measure->linked, fragment);
    return true;
  }

  // Takes a picture (<img src>, <input type="image">): the file it shows is
  // part of the content, so a logo or a bar's icons go with their block.
  void TakePicture(const GumboNode& node, Measure* measure) {
    GumboTag tag = node.v.element.tag;
    const char* type = Attribute(node, "type");
    bool image_button = tag == GUMBO_TAG_INPUT && type != nullptr &&
                        CollapsedSpaces(type) == "image";
    if (tag != GUMBO_TAG_IMG && !image_button) return;
    const char* source = Attribute(node, "src");
    if (source == nullptr) return;
    std::optional<BookReference> file = ResolveBookReference(name_, source);
    ++measure->pictures;
    measure->content.Append("\x01");
    measure->content.Append(file ? file->name : std::string(source));
    measure->content.Append(" ");
  }

  void TakeText(std::string_view text, bool link, Measure* measure) {
    std::string collapsed = CollapsedSpaces(text);
    if (collapsed.empty()) return;
    std::size_t letters = 0;
    for (char c : collapsed) letters += IsSpace(c) ? 0 : 1;
    measure->letters += letters;
    if (link) measure->link_letters += letters;
    measure->content.Append(collapsed);
    measure->content.Append(" ");
    measure->linked = Mix(measure->linked, collapsed);
    if (link) {
      measure->shape = Mix(measure->shape, "l");
    } else {
      bool short_text = collapsed.size() <= kShortText;
      if (!short_text) measure->long_text = true;
      measure->shape = Mix(measure->shape, short_text ? std::string_view(collapsed)
                                                      : std::string_view("t"));
    }
  }

  const std::string& name_;
  const std::unordered_set<std::string>& names_;
  Facts* facts_;
};

// True when node is cut, or every element in it is and it has no text of
// its own.
bool CutEntirely(const GumboNode& node,
                 const std::unordered_set<const GumboNode*>& cut, int depth) {
  if (cut.count(&node)) return true;
  if (!IsElement(node) || depth >= kDeepestElement) return false;
  bool any = false;
  for (unsigned i = 0; i < node.v.element.children.length; ++i) {
    const GumboNode& child = *Child(node, i);
    if (child.type == GUMBO_NODE_TEXT || child.type == GUMBO_NODE_CDATA) return false;
    if (!IsElement(child)) continue;
    GumboTag tag = child.v.element.tag;
    if (tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE) continue;
    if (!CutEntirely(child, cut, depth + 1)) return false;
    any = true;
  }
  return any;
}

// The ranges in order, each inside none of the others.
std::vector<ByteRange> Outermost(std::vector<ByteRange> ranges) {
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  std::vector<ByteRange> outermost;
  for (const ByteRange& range : ranges) {
    if (!outermost.empty() && range.first < outermost.back().second) continue;
    outermost.push_back(range);
  }
  return outermost;
}

}  // namespace

RepeatedNavigation::RepeatedNavigation(const BookDocuments& pages) {
  for (std::size_t i = 0; i < pages.size(); ++i) names_.insert(pages[i]);
  page_count_ = names_.size();
  if (!pages.empty()) first_page_ = pages[0];
  many_links_ = std::max<std::size_t>(3, std::min(kManyLinks, page_count_ / 2));
}

std::size_t RepeatedNavigation::Often() const {
  return std::max<std::size_t>(2, (page_count_ + 1) / 2);
}

bool RepeatedNavigation::Seen(
    const std::unordered_map<std::uint64_t, std::uint32_t>& counts,
    std::uint64_t key) const {
  auto found = counts.find(key);
  return found != counts.end() && found->second >= Often();
}

bool RepeatedNavigation::MeasurePage(std::string_view html, const std::string& name,
                                     PageFacts* page) const {
  if (html.size() > kLargestPageParse) return false;
  // A page nested deeper than browsers nest is measured as they flatten it;
  // its bytes then differ from the tree's, so it is never cut.
  if (std::optional<std::string> bounded = BoundMarkup(html)) {
    page->bounded_text = std::move(*bounded);
    page->bounded = true;
    html = page->bounded_text;
  }
  page->parse = ParsePage(html);
  const GumboNode* body = BodyOf(*page->parse);
  if (body == nullptr) return false;
  page->letters = Measurer<PageFacts, Candidate>(name, names_, page)
                      .Visit(*body, kFnvStart, false, 0)
                      .letters;
  for (Candidate& candidate : page->candidates) {
    candidate.elements_at_place = page->elements_at[candidate.place];
  }
  return true;
}

void RepeatedNavigation::Learn(std::string_view html, const std::string& name) {
  PageFacts page;
  if (!MeasurePage(html, name, &page)) return;
  std::unordered_set<std::uint64_t> contents, linked, shapes, list_places, headings;
  std::unordered_map<std::uint64_t, std::uint32_t> bars_at;
  for (const Candidate& candidate : page.candidates) {
    if (candidate.HasOwnText() && contents.insert(candidate.content).second) {
      ++contents_[candidate.content];
    }
    if (candidate.node != nullptr && candidate.LooksNavigational() &&
        linked.insert(candidate.linked).second) {
      ++linked_[candidate.linked];
      place_of_linked_.try_emplace(candidate.linked, candidate.place);
    }
    // Only the shapes of bars count: prose is alike from page to page too.
    if (candidate.book_links > 0 && !candidate.long_text &&
        shapes.insert(candidate.shape).second) {
      ++shapes_[candidate.shape];
      place_of_shape_.try_emplace(candidate.shape, candidate.place);
    }
    if (candidate.Dense() && candidate.book_links >= many_links_ &&
        list_places.insert(candidate.place).second) {
      ++list_places_[candidate.place];
    }
    if (candidate.BarLike(2)) ++bars_at[candidate.place];
  }
  for (const auto& heading : page.headings) {
    if (headings.insert(heading.second).second) ++headings_[heading.second];
  }
  // A place where most of the page's elements are bars of links.
  for (const auto& [place, bars] : bars_at) {
    if (bars * 2 > page.elements_at[place]) ++bar_places_[place];
  }
  places_found_ = false;
}

void RepeatedNavigation::FindNavigationPlaces() {
  navigation_places_.clear();
  for (const auto& [linked, place] : place_of_linked_) {
    if (Seen(linked_, linked)) navigation_places_.insert(place);
  }
  for (const auto& [shape, count] : shapes_) {
    if (count >= Often()) navigation_places_.insert(place_of_shape_[shape]);
  }
  for (const auto& [place, count] : bar_places_) {
    if (count >= Often()) navigation_places_.insert(place);
  }
  places_found_ = true;
}

bool RepeatedNavigation::IsRepeated(const Candidate& candidate) const {
  if (candidate.HasOwnText() && !candidate.box_title &&
      Seen(contents_, candidate.content)) {
    return true;
  }
  return candidate.node != nullptr && candidate.LooksNavigational() &&
         Seen(linked_, candidate.linked);
}

bool RepeatedNavigation::IsNavigation(const Candidate& candidate,
                                      const PageFacts& page) const {
  if (IsRepeated(candidate)) return true;
  // A run of text is judged by its text alone: inside a block, its shape and
  // place are the block's.
  if (candidate.node == nullptr || candidate.book_links == 0 ||
      page.main_heading_path.count(candidate.node)) {
    return false;
  }
  bool most_text = candidate.letters * 10 > page.letters * 6;
  if (!most_text && !candidate.long_text && Seen(shapes_, candidate.shape)) {
    return true;
  }
  if (!most_text && navigation_places_.count(candidate.place) &&
      (candidate.BarLike(1) || (candidate.Dense() && candidate.book_links >= 2))) {
    return true;
  }
  return candidate.Dense() && candidate.book_links >= many_links_ &&
         Seen(list_places_, candidate.place);
}

void RepeatedNavigation::FindMainHeading(const GumboNode& body, PageFacts* page) const {
  auto furniture = [this, page](const GumboNode* node) {
    auto found = page->numbers.find(node);
    return found != page->numbers.end() &&
           IsRepeated(page->candidates[found->second]);
  };
  // The first of the highest rank outside furniture.
  const GumboNode* headings[6] = {};
  std::vector<std::pair<const GumboNode*, int>> stack{{&body, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (!IsElement(*node) || furniture(node)) continue;
    GumboTag tag = node->v.element.tag;
    if (IsHeading(tag)) {
      int level = tag - GUMBO_TAG_H1;
      if (headings[level] == nullptr) headings[level] = node;
      continue;
    }
    if (depth >= kDeepestElement) continue;
    for (unsigned i = node->v.element.children.length; i > 0; --i) {
      stack.push_back({Child(*node, i - 1), depth + 1});
    }
  }
  for (const GumboNode* heading : headings) {
    if (heading == nullptr) continue;
    for (const GumboNode* at = heading; at != nullptr; at = at->parent) {
      page->main_heading_path.insert(at);
    }
    return;
  }
}

std::vector<ByteRange> RepeatedNavigation::Cuts(std::string_view html,
                                                const std::string& name) {
  if (name == first_page_) return {};
  PageFacts page;
  if (!MeasurePage(html, name, &page) || page.bounded) return {};
  if (!places_found_) FindNavigationPlaces();
  FindMainHeading(*BodyOf(*page.parse), &page);
  std::vector<ByteRange> cuts;
  std::unordered_set<const GumboNode*> cut;
  for (const Candidate& candidate : page.candidates) {
    if (!candidate.bytes || !IsNavigation(candidate, page)) continue;
    cuts.push_back(*candidate.bytes);
    if (candidate.node != nullptr) cut.insert(candidate.node);
  }
  // A repeated heading goes with the block it heads ("Navigation" above a
  // sidebar's list); one that heads content stays.
  for (const auto& [heading, text] : page.headings) {
    if (!Seen(headings_, text)) continue;
    const GumboNode* parent = heading->parent;
    std::optional<ByteRange> bytes = ElementBytes(heading->v.element);
    if (!bytes || parent == nullptr || !IsElement(*parent)) continue;
    const GumboNode* next = NextElement(*parent, heading->index_within_parent);
    if (next != nullptr && CutEntirely(*next, cut, 0)) cuts.push_back(*bytes);
  }
  return Outermost(std::move(cuts));
}

std::string RepeatedNavigation::CutOut(std::string_view html,
                                       const std::vector<ByteRange>& cuts) {
  std::string out;
  out.reserve(html.size());
  std::size_t at = 0;
  for (const ByteRange& cut : cuts) {
    if (cut.first < at || cut.second > html.size()) continue;
    out.append(html.substr(at, cut.first - at));
    at = cut.second;
  }
  out.append(html.substr(at));
  return out;
}

PagesWithoutNavigation::PagesWithoutNavigation(BookSource& files,
                                               const BookDocuments& pages,
                                               Reporter& reporter)
    : files_(files), navigation_(pages) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    pages_.emplace(files.ComparableName(pages[i]), pages[i]);
    std::string text;
    if (files.ReadWhole(pages[i], &text) == 0) navigation_.Learn(text, pages[i]);
    if (reporter.CancelRequested()) throw CancelRequest();
  }
}

int PagesWithoutNavigation::ReadWhole(const std::string& name, std::string* bytes) {
  if (int status = files_.ReadWhole(name, bytes)) return status;
  auto page = pages_.find(files_.ComparableName(name));
  if (page != pages_.end()) {
    *bytes = RepeatedNavigation::CutOut(*bytes, navigation_.Cuts(*bytes, page->second));
  }
  return 0;
}

std::string PagesWithoutNavigation::DisplayName(const std::string& name) const {
  return files_.DisplayName(name);
}

std::string PagesWithoutNavigation::ComparableName(const std::string& name) const {
  return files_.ComparableName(name);
}

}  // namespace leafwright
