#include "conversion/complete/repeated_navigation.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

#include "conversion/book/html_text.h"
#include "conversion/book/manual_page.h"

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

struct Measure {
  std::uint64_t content = kFnvStart;
  std::uint64_t shape = kFnvStart;
  std::size_t letters = 0;
  std::size_t link_letters = 0;
  std::size_t book_links = 0;
  bool text_box = false;
  bool heading = false;  // holds an h1..h6
  bool long_text = false;
};

struct ParseDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};
using Parse = std::unique_ptr<GumboOutput, ParseDeleter>;

Parse ParsePage(std::string_view html) {
  return Parse(gumbo_parse_with_options(&kGumboDefaultOptions, html.data(),
                                        html.size()));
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
  const GumboNode* node = nullptr;
  std::uint64_t content = 0;
  std::uint64_t shape = 0;  // with its place
  std::uint64_t place = 0;
  std::size_t letters = 0;
  std::size_t link_letters = 0;
  std::size_t book_links = 0;
  bool heading = false;
  bool long_text = false;  // a text outside its links is longer than kShortText
  std::uint32_t elements_at_place = 0;  // on its page
  bool Dense() const { return link_letters * 2 >= letters; }
  bool LittleText() const { return letters - link_letters <= kMostShapeText; }
  // Looks like a bar: ways on (at least `ways`), no heading, and outside
  // its links short texts only ("Next:", "|"), or little text in a place it
  // shares with one element at most (a header's titles).
  bool BarLike(std::size_t ways) const {
    return book_links >= ways && !heading &&
           (!long_text || (LittleText() && elements_at_place <= 2));
  }
};

struct RepeatedNavigation::PageFacts {
  std::vector<Candidate> candidates;
  std::unordered_map<const GumboNode*, std::size_t> numbers;
  std::size_t letters = 0;
  std::unordered_set<const GumboNode*> main_heading_path;
  // How many elements stand at each place of the page.
  std::unordered_map<std::uint64_t, std::uint32_t> elements_at;
};

namespace {

// Measures the elements of one page, bottom up.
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
    if (tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6) measure.heading = true;
    bool link = in_link || TakeLink(node, &measure);
    if (tag == GUMBO_TAG_INPUT && IsTextBoxType(Attribute(node, "type"))) {
      measure.text_box = true;
    }
    for (unsigned i = 0; i < node.v.element.children.length; ++i) {
      const GumboNode& child = *Child(node, i);
      if (child.type == GUMBO_NODE_TEXT || child.type == GUMBO_NODE_CDATA) {
        TakeText(child.v.text.text, link, &measure);
      } else if (child.type == GUMBO_NODE_ELEMENT && depth < kDeepestElement) {
        Measure inner = Visit(child, place, link, depth + 1);
        measure.content = Mix(measure.content, inner.content);
        measure.shape = Mix(measure.shape, inner.shape);
        measure.letters += inner.letters;
        measure.link_letters += inner.link_letters;
        measure.book_links += inner.book_links;
        measure.text_box = measure.text_box || inner.text_box;
        measure.heading = measure.heading || inner.heading;
        measure.long_text = measure.long_text || inner.long_text;
      }
    }
    // Near the body's top, a block without links may be a repeated header
    // or footer ("Generated by ...").
    bool top_block = depth <= 1 && measure.letters > 0 && !measure.heading;
    if (MayHoldNavigation(tag) &&
        (measure.book_links > 0 || measure.text_box || top_block)) {
      CandidateT candidate;
      candidate.node = &node;
      candidate.content = measure.content;
      candidate.shape = Mix(place, measure.shape);
      candidate.place = place;
      candidate.letters = measure.letters;
      candidate.link_letters = measure.link_letters;
      candidate.book_links = measure.book_links;
      candidate.heading = measure.heading;
      candidate.long_text = measure.long_text;
      facts_->numbers.emplace(&node, facts_->candidates.size());
      facts_->candidates.push_back(candidate);
    }
    return measure;
  }

 private:
  // Takes an <a href> or <area href>: the page it leads to (and the place
  // in it) counts in the content; a link to another page of the manual, or
  // to another place of this one (a node of a texinfo chapter), is a way on.
  // True when it is a link.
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
    measure->content = Mix(measure->content, target ? *target : std::string(href));
    measure->content = Mix(measure->content, fragment);
    return true;
  }

  void TakeText(std::string_view text, bool link, Measure* measure) {
    std::string collapsed = CollapsedSpaces(text);
    if (collapsed.empty()) return;
    std::size_t letters = 0;
    for (char c : collapsed) letters += IsSpace(c) ? 0 : 1;
    measure->letters += letters;
    if (link) measure->link_letters += letters;
    measure->content = Mix(measure->content, collapsed);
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

void RepeatedNavigation::Learn(std::string_view html, const std::string& name) {
  if (html.size() > kLargestPageParse) return;
  Parse parse = ParsePage(html);
  const GumboNode* body = BodyOf(*parse);
  if (body == nullptr) return;
  PageFacts facts;
  Measurer<PageFacts, Candidate>(name, names_, &facts)
      .Visit(*body, kFnvStart, false, 0);
  std::unordered_set<std::uint64_t> contents, shapes, list_places;
  std::unordered_map<std::uint64_t, std::uint32_t> bars_at;
  for (Candidate& candidate : facts.candidates) {
    candidate.elements_at_place = facts.elements_at[candidate.place];
    if (contents.insert(candidate.content).second) {
      ++contents_[candidate.content];
      place_of_content_.try_emplace(candidate.content, candidate.place);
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
  // A place where most of the page's elements are bars of links.
  for (const auto& [place, bars] : bars_at) {
    if (bars * 2 > facts.elements_at[place]) ++bar_places_[place];
  }
  places_found_ = false;
}

void RepeatedNavigation::FindNavigationPlaces() {
  navigation_places_.clear();
  for (const auto& [content, count] : contents_) {
    if (count >= Often()) navigation_places_.insert(place_of_content_[content]);
  }
  for (const auto& [shape, count] : shapes_) {
    if (count >= Often()) navigation_places_.insert(place_of_shape_[shape]);
  }
  for (const auto& [place, count] : bar_places_) {
    if (count >= Often()) navigation_places_.insert(place);
  }
  places_found_ = true;
}

bool RepeatedNavigation::IsNavigation(const Candidate& candidate,
                                      const PageFacts& page) const {
  auto seen = [this](const std::unordered_map<std::uint64_t, std::uint32_t>& map,
                     std::uint64_t key) {
    auto found = map.find(key);
    return found != map.end() && found->second >= Often();
  };
  if (seen(contents_, candidate.content)) return true;
  if (candidate.book_links == 0 || page.main_heading_path.count(candidate.node)) {
    return false;
  }
  bool most_text = candidate.letters * 10 > page.letters * 6;
  if (!most_text && !candidate.long_text && seen(shapes_, candidate.shape)) {
    return true;
  }
  if (!most_text && navigation_places_.count(candidate.place) &&
      (candidate.BarLike(1) || (candidate.Dense() && candidate.book_links >= 2))) {
    return true;
  }
  return candidate.Dense() && candidate.book_links >= many_links_ &&
         seen(list_places_, candidate.place);
}

std::vector<ByteRange> RepeatedNavigation::Cuts(std::string_view html,
                                                const std::string& name) {
  if (name == first_page_ || html.size() > kLargestPageParse) return {};
  if (!places_found_) FindNavigationPlaces();
  Parse parse = ParsePage(html);
  const GumboNode* body = BodyOf(*parse);
  if (body == nullptr) return {};
  PageFacts page;
  page.letters = Measurer<PageFacts, Candidate>(name, names_, &page)
                     .Visit(*body, kFnvStart, false, 0)
                     .letters;
  for (Candidate& candidate : page.candidates) {
    candidate.elements_at_place = page.elements_at[candidate.place];
  }
  auto repeated = [this, &page](const GumboNode* node) {
    auto found = page.numbers.find(node);
    if (found == page.numbers.end()) return false;
    auto count = contents_.find(page.candidates[found->second].content);
    return count != contents_.end() && count->second >= Often();
  };
  // The main heading: the first of the highest rank outside navigation.
  const GumboNode* headings[6] = {};
  std::vector<std::pair<const GumboNode*, int>> stack{{body, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT || repeated(node)) continue;
    GumboTag tag = node->v.element.tag;
    if (tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6) {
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
      page.main_heading_path.insert(at);
    }
    break;
  }
  std::vector<ByteRange> cuts;
  stack.assign({{body, 0}});
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT) continue;
    auto found = page.numbers.find(node);
    const GumboElement& element = node->v.element;
    if (found != page.numbers.end() && element.original_end_tag.length > 0 &&
        IsNavigation(page.candidates[found->second], page)) {
      cuts.emplace_back(element.start_pos.offset,
                        element.end_pos.offset + element.original_end_tag.length);
      continue;
    }
    if (depth >= kDeepestElement) continue;
    for (unsigned i = element.children.length; i > 0; --i) {
      stack.push_back({Child(*node, i - 1), depth + 1});
    }
  }
  std::sort(cuts.begin(), cuts.end());
  return cuts;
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

}  // namespace leafwright
