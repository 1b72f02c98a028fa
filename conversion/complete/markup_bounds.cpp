#include "conversion/complete/markup_bounds.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace leafwright {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char LowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Elements that hold no other element: they never add to the depth.
const char* const kVoidElements[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame",
    "hr", "img", "input", "keygen", "link", "meta", "param", "source",
    "track", "wbr"};

// Elements whose end tag may be left out: the parser closes them by itself,
// so a book of unclosed paragraphs is not deep.
const char* const kSelfEndingElements[] = {
    "p", "li", "dt", "dd", "tr", "td", "th", "tbody", "thead", "tfoot",
    "option", "optgroup", "rb", "rt", "rtc", "rp", "colgroup", "caption",
    "html", "head", "body"};

// Elements whose text is not markup: it runs to their end tag.
const char* const kRawTextElements[] = {
    "script", "style", "title", "textarea", "xmp", "iframe", "noembed",
    "noframes", "noscript", "plaintext"};

// How a tag's name counts for the depth.
enum class ElementKind { kCounted, kNotCounted, kRawText };

ElementKind KindOf(const std::string& name) {
  static const std::unordered_map<std::string_view, ElementKind> kinds = [] {
    std::unordered_map<std::string_view, ElementKind> table;
    for (const char* name : kVoidElements) table[name] = ElementKind::kNotCounted;
    for (const char* name : kSelfEndingElements) {
      table[name] = ElementKind::kNotCounted;
    }
    for (const char* name : kRawTextElements) table[name] = ElementKind::kRawText;
    return table;
  }();
  auto found = kinds.find(name);
  return found == kinds.end() ? ElementKind::kCounted : found->second;
}

// One tag found in the text.
struct Tag {
  std::size_t begin = 0;  // at its '<'
  std::size_t end = 0;    // after its '>'
  std::string name;       // lower case
  bool closing = false;
  bool self_closed = false;  // ends in "/>"
  // Where the attributes beyond the limit begin; npos when there are none.
  std::size_t excess_begin = std::string_view::npos;
};

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Reads the attributes of the tag whose name ends at `at`, as the parser's
// tokenizer does, up to the tag's '>': sets tag->end after it (the end of
// the text when there is none), tag->self_closed, and tag->excess_begin to
// where its (attribute_limit + 1)th attribute begins, if it has that many.
void ReadAttributes(std::string_view html, std::size_t at,
                    std::size_t attribute_limit, Tag* tag) {
  std::size_t count = 0;
  tag->excess_begin = std::string_view::npos;
  tag->self_closed = false;
  const std::size_t size = html.size();
  while (at < size) {
    char c = html[at];
    if (IsSpace(c)) {
      ++at;
      continue;
    }
    if (c == '>') {
      tag->end = at + 1;
      return;
    }
    if (c == '/') {
      ++at;
      tag->self_closed = at < size && html[at] == '>';
      continue;
    }
    // An attribute: its name, then perhaps '=' and a value.
    if (++count == attribute_limit + 1) tag->excess_begin = at;
    ++at;
    while (at < size && !IsSpace(html[at]) && html[at] != '/' &&
           html[at] != '>' && html[at] != '=') {
      ++at;
    }
    std::size_t after_name = at;
    while (at < size && IsSpace(html[at])) ++at;
    if (at >= size || html[at] != '=') {
      at = after_name;
      continue;
    }
    ++at;
    while (at < size && IsSpace(html[at])) ++at;
    if (at < size && (html[at] == '"' || html[at] == '\'')) {
      std::size_t close = html.find(html[at], at + 1);
      at = close == std::string_view::npos ? size : close + 1;
    } else {
      while (at < size && !IsSpace(html[at]) && html[at] != '>') ++at;
    }
  }
  tag->end = size;
}

// Where the raw text of element `name`, starting at `at`, ends: at its end
// tag, whatever the letter case, or at the end of the text.
std::size_t RawTextEnd(std::string_view html, std::size_t at,
                       const std::string& name) {
  while (true) {
    std::size_t close = html.find("</", at);
    if (close == std::string_view::npos) return html.size();
    std::size_t i = 0;
    while (i < name.size() && close + 2 + i < html.size() &&
           LowerCase(html[close + 2 + i]) == name[i]) {
      ++i;
    }
    if (i == name.size()) return close;
    at = close + 2;
  }
}

// Finds the next tag at or after `at`, passing over comments and
// declarations.  False at the end of the text.
bool NextTag(std::string_view html, std::size_t at,
             std::size_t attribute_limit, Tag* tag) {
  while (true) {
    std::size_t open = html.find('<', at);
    if (open == std::string_view::npos || open + 1 >= html.size()) return false;
    char next = html[open + 1];
    if (next == '!') {
      bool comment = html.compare(open, 4, "<!--") == 0;
      std::size_t close = comment ? html.find("-->", open + 4)
                                  : html.find('>', open + 2);
      if (close == std::string_view::npos) return false;
      at = close + (comment ? 3 : 1);
      continue;
    }
    if (next == '?') {
      std::size_t close = html.find('>', open + 2);
      if (close == std::string_view::npos) return false;
      at = close + 1;
      continue;
    }
    bool closing = next == '/';
    std::size_t name_begin = open + (closing ? 2 : 1);
    if (name_begin >= html.size() || !IsAsciiLetter(html[name_begin])) {
      at = open + 1;
      continue;
    }
    std::size_t name_end = name_begin;
    while (name_end < html.size() &&
           std::strchr(" \t\n\r\f/>", html[name_end]) == nullptr) {
      ++name_end;
    }
    tag->begin = open;
    tag->closing = closing;
    ReadAttributes(html, name_end, attribute_limit, tag);
    tag->name.clear();
    for (std::size_t i = name_begin; i < name_end; ++i) {
      tag->name += LowerCase(html[i]);
    }
    return true;
  }
}

// The open elements as the parser would hold them, counted by name so that
// an end tag finds its element at once.
class OpenElements {
 public:
  std::size_t depth() const { return names_.size(); }
  // Inside svg or math, where "/>" closes an element as it opens it.
  bool InForeignContent() const { return Holds("svg") || Holds("math"); }

  void Open(const std::string& name) {
    names_.push_back(name);
    ++open_[name];
  }

  bool Holds(const std::string& name) const {
    auto found = open_.find(name);
    return found != open_.end() && found->second > 0;
  }

  // Closes the innermost open element called name and those inside it.
  // False when none is open.
  bool Close(const std::string& name) {
    auto found = open_.find(name);
    if (found == open_.end() || found->second == 0) return false;
    while (true) {
      std::string last = std::move(names_.back());
      names_.pop_back();
      --open_[last];
      if (last == name) return true;
    }
  }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, std::size_t> open_;
};

}  // namespace

std::optional<std::string> BoundMarkup(std::string_view html,
                                       std::size_t nesting_limit,
                                       std::size_t attribute_limit) {
  OpenElements open;
  std::unordered_map<std::string, std::size_t> left_out;  // by name
  std::optional<std::string> cut;
  std::size_t copied = 0;  // html before this is in *cut already
  auto leave_out = [&](std::size_t begin, std::size_t end) {
    if (!cut) cut.emplace();
    cut->append(html.substr(copied, begin - copied));
    copied = end;
  };
  // Leaves out the attributes of a tag that is kept beyond the limit, up to
  // the tag's own ending: "/>", '>', or nothing at the text's end.
  auto leave_out_excess = [&](const Tag& tag) {
    if (tag.excess_begin == std::string_view::npos) return;
    std::size_t ending = tag.end;
    if (html[ending - 1] == '>') ending -= tag.self_closed ? 2 : 1;
    leave_out(tag.excess_begin, std::max(ending, tag.excess_begin));
  };
  Tag tag;
  std::size_t at = 0;
  while (NextTag(html, at, attribute_limit, &tag)) {
    at = tag.end;
    if (tag.closing) {
      auto found = left_out.find(tag.name);
      if (found != left_out.end() && found->second > 0) {
        --found->second;
        leave_out(tag.begin, tag.end);
        continue;
      }
      open.Close(tag.name);
      leave_out_excess(tag);
      continue;
    }
    ElementKind kind = KindOf(tag.name);
    bool counted = kind == ElementKind::kCounted &&
                   !(tag.self_closed && open.InForeignContent());
    if (counted && open.depth() >= nesting_limit) {
      ++left_out[tag.name];
      leave_out(tag.begin, tag.end);
      continue;
    }
    if (counted) open.Open(tag.name);
    leave_out_excess(tag);
    if (kind == ElementKind::kRawText) at = RawTextEnd(html, at, tag.name);
  }
  if (cut) cut->append(html.substr(copied));
  return cut;
}

}  // namespace leafwright
