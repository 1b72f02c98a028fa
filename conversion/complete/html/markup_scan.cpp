/*
 * Walks an HTML text tag by tag without building a tree, and keeps a stack of the elements left
 * open. NextMarkupTag passes over comments and stray '<' characters, then has ReadAttributes find
 * where the tag ends; the search goes on from tag->end. It does not skip raw text by itself: after
 * the start tag of such an element, RawTextEnd gives the place to go on from. OpenElements holds
 * two parallel stacks and a count by name, which have to change together. OpensElement judges by
 * the stack as it stands, so BreakOutFor belongs before it.
 */
#include "conversion/complete/html/markup_scan.h"

#include <cstring>

namespace leafwright {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char LowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Elements that hold no other element: they never stay open.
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

// Reads the attributes of the tag whose name ends at `at`, as the parser's
// tokenizer does, up to the tag's '>': sets tag->end after it (the end of
// the text when there is none), tag->self_closed, and tag->excess_begin.
// attributes, when given, gets each attribute.
void ReadAttributes(std::string_view html, std::size_t at,
                    std::size_t attribute_limit, MarkupTag* tag,
                    std::vector<MarkupAttribute>* attributes = nullptr) {
  // Goes on counting past the limit, but excess_begin is set just once, at limit + 1: with a limit
  // of 2, `<a b c d e>` gets the place of d.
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
      // Judged anew at each '/', so only one directly before '>' counts: `<a / b>` is not
      // self-closed.
      tag->self_closed = at < size && html[at] == '>';
      continue;
    }
    // An attribute: its name, then perhaps '=' and a value.
    if (++count == attribute_limit + 1) tag->excess_begin = at;
    MarkupAttribute attribute;
    attribute.begin = at;
    // The first character is taken unseen, so the loop always moves on, and a leading '=' becomes
    // part of the name: `<a =b>` has an attribute called "=b".
    ++at;
    while (at < size && !IsSpace(html[at]) && html[at] != '/' &&
           html[at] != '>' && html[at] != '=') {
      ++at;
    }
    std::size_t after_name = at;
    if (attributes != nullptr) {
      for (std::size_t i = attribute.begin; i < after_name; ++i) {
        attribute.name += LowerCase(html[i]);
      }
      attribute.end = attribute.value_begin = attribute.value_end = after_name;
    }
    while (at < size && IsSpace(html[at])) ++at;
    if (at >= size || html[at] != '=') {
      // The spaces were skipped only to look for a '=', so that `a = "1"` is one attribute.
      // Without one, the attribute ends at its name and the loop reads the spaces again.
      at = after_name;
      if (attributes != nullptr) attributes->push_back(std::move(attribute));
      continue;
    }
    ++at;
    while (at < size && IsSpace(html[at])) ++at;
    if (at < size && (html[at] == '"' || html[at] == '\'')) {
      // Only the same quote ends the value, so a '>' or the other quote may stand in it. An
      // unclosed quote takes the rest of the text.
      std::size_t close = html.find(html[at], at + 1);
      attribute.value_begin = at + 1;
      attribute.value_end = close == std::string_view::npos ? size : close;
      at = close == std::string_view::npos ? size : close + 1;
    } else {
      // A '/' does not end an unquoted value: `<a href=x/>` has the value "x/" and is not
      // self-closed.
      attribute.value_begin = at;
      while (at < size && !IsSpace(html[at]) && html[at] != '>') ++at;
      attribute.value_end = at;
    }
    if (attributes != nullptr) {
      attribute.end = at;
      attributes->push_back(std::move(attribute));
    }
  }
  // The text ran out before a '>', so a search from tag->end finds nothing more.
  tag->end = size;
}

// Where what starts with "<!" or "<?" at `open` ends, or npos when it runs
// to the end of the text.
std::size_t EndOfNonTag(std::string_view html, std::size_t open) {
  if (html.compare(open, 4, "<!--") == 0) {
    std::size_t close = html.find("-->", open + 4);
    return close == std::string_view::npos ? close : close + 3;
  }
  if (html.compare(open, 9, "<![CDATA[") == 0) {
    std::size_t close = html.find("]]>", open + 9);
    return close == std::string_view::npos ? close : close + 3;
  }
  // Declarations and processing instructions, such as `<!DOCTYPE html>`, end at the first '>',
  // quoted or not.
  std::size_t close = html.find('>', open + 2);
  return close == std::string_view::npos ? close : close + 1;
}

}  // namespace

ElementKind KindOfElement(const std::string& name) {
  // Built once, at the first call. The keys are views of string literals, which live as long as
  // the program.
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
  // Unknown names count as well, so custom elements add to the depth.
  return found == kinds.end() ? ElementKind::kCounted : found->second;
}

// Writes to *tag only once a tag is found, and then sets every field, so one MarkupTag can serve a
// whole scan.
bool NextMarkupTag(std::string_view html, std::size_t at,
                   std::size_t attribute_limit, MarkupTag* tag) {
  while (true) {
    std::size_t open = html.find('<', at);
    if (open == std::string_view::npos || open + 1 >= html.size()) return false;
    char next = html[open + 1];
    if (next == '!' || next == '?') {
      at = EndOfNonTag(html, open);
      if (at == std::string_view::npos) return false;
      continue;
    }
    bool closing = next == '/';
    std::size_t name_begin = open + (closing ? 2 : 1);
    if (name_begin >= html.size()) return false;
    if (!IsAsciiLetter(html[name_begin])) {
      // "</>" is nothing; "</" before anything else is a comment up to '>'.
      if (closing && html[name_begin] != '>') {
        at = html.find('>', name_begin);
        if (at == std::string_view::npos) return false;
      } else {
        // Only this '<' is text. The search goes on right after it, since a tag may follow at
        // once: in `<<b>` the second '<' opens b.
        at = open + 1;
      }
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

std::vector<MarkupAttribute> ReadTagAttributes(std::string_view html,
                                               const MarkupTag& tag) {
  std::vector<MarkupAttribute> attributes;
  MarkupTag scratch;
  // Lower-casing keeps the length, so the name's end can be worked out: `<img` at 10 gives 10 + 1
  // + 3 = 14. This needs the same html that the tag was found in.
  std::size_t name_end = tag.begin + (tag.closing ? 2 : 1) + tag.name.size();
  ReadAttributes(html, name_end, std::string_view::npos - 1, &scratch, &attributes);
  return attributes;
}

std::size_t RawTextEnd(std::string_view html, std::size_t at,
                       const std::string& name) {
  if (name == "plaintext") return html.size();  // nothing ends it
  while (true) {
    std::size_t close = html.find("</", at);
    if (close == std::string_view::npos) return html.size();
    // i counts the letters that match, in either case. In "a</b></style>" the "</" at 1 matches
    // none for style; the one at 5 matches all five and a '>' follows, so 5 is returned, where the
    // end tag itself can be read next.
    std::size_t i = 0;
    while (i < name.size() && close + 2 + i < html.size() &&
           LowerCase(html[close + 2 + i]) == name[i]) {
      ++i;
    }
    std::size_t after = close + 2 + i;
    // Only the element's own end tag ends it: "</stylex" does not.
    if (i == name.size() &&
        (after == html.size() || std::strchr(" \t\n\r\f/>", html[after]) != nullptr)) {
      return close;
    }
    at = close + 2;
  }
}

bool OpenElements::Holds(const std::string& name) const {
  auto found = open_.find(name);
  // Close lowers a count to 0 but leaves its entry, so finding the name is not enough.
  return found != open_.end() && found->second > 0;
}

bool OpenElements::InForeignContent() const {
  if (names_.empty() || !foreign_.back()) return false;
  // svg and math elements whose content is HTML
  for (const char* holder : {"foreignobject", "desc", "title", "annotation-xml",
                             "mi", "mo", "mn", "ms", "mtext"}) {
    if (names_.back() == holder) return false;
  }
  return true;
}

void OpenElements::Open(const std::string& name) {
  // Asked before the name is pushed, while the innermost element is still the new one's parent.
  foreign_.push_back(name == "svg" || name == "math" || InForeignContent());
  names_.push_back(name);
  ++open_[name];
}

bool OpenElements::Close(const std::string& name) {
  auto found = open_.find(name);
  // An end tag without an open element changes nothing. This check also keeps the loop below from
  // emptying the stack: a count above 0 means the name is still in names_. With div, b, i open,
  // closing div pops all three.
  if (found == open_.end() || found->second == 0) return false;
  while (true) {
    std::string last = std::move(names_.back());
    names_.pop_back();
    foreign_.pop_back();
    --open_[last];
    if (last == name) return true;
  }
}

void OpenElements::BreakOutFor(const std::string& name) {
  static const std::unordered_map<std::string_view, bool> kBreakers = [] {
    std::unordered_map<std::string_view, bool> table;
    for (const char* breaker :
         {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div",
          "dl", "dt", "em", "embed", "h1", "h2", "h3", "h4", "h5", "h6", "head",
          "hr", "i", "img", "li", "listing", "menu", "meta", "nobr", "ol", "p",
          "pre", "ruby", "s", "small", "span", "strong", "strike", "sub", "sup",
          "table", "tt", "u", "ul", "var"}) {
      table[breaker] = true;
    }
    return table;
  }();
  if (!InForeignContent() || kBreakers.count(name) == 0) return;
  // Stops at the first element that holds HTML: with svg, foreignobject, svg, g open, a p closes g
  // and the inner svg only.
  while (InForeignContent()) {
    --open_[names_.back()];
    names_.pop_back();
    foreign_.pop_back();
  }
}

bool OpensElement(const MarkupTag& tag, const OpenElements& open) {
  if (tag.closing || KindOfElement(tag.name) != ElementKind::kCounted) return false;
  // The two names are tested as well because an svg standing in HTML is not yet inside foreign
  // content. So `<svg/>` opens nothing, while `<div/>` in HTML opens a div.
  bool foreign = tag.name == "svg" || tag.name == "math" || open.InForeignContent();
  return !(tag.self_closed && foreign);
}

}  // namespace leafwright
