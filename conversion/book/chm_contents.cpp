/*
 * Turns a contents file into a flat list of entries, each with its depth, in one forward pass. The
 * reader looks for the next '<', passes over comments and declarations, and has ReadTag split a
 * tag into its name and decoded attributes. Take then updates a small state: how many lists are
 * open, and the entry being filled. EndObject stores that entry when the next object tag, opening
 * or closing, arrives or the text ends, so params count just between those points.
 */
#include "conversion/book/chm_contents.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "conversion/book/html_text.h"
#include "conversion/files/utf8.h"

namespace leafwright {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsNameChar(char c) {
  return !IsSpace(c) && c != '>' && c != '/' && c != '=' && c != '\0';
}

std::string Lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

struct NamedReference {
  std::string_view name;
  std::uint32_t code;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},      {"quot", '"'},
    {"apos", '\''},    {"nbsp", 0xA0},     {"copy", 0xA9},   {"reg", 0xAE},
    {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
    {"laquo", 0xAB},   {"raquo", 0xBB},
};

// The code point of the reference at text (just past its '&') and its
// length up to and including its ';'.
std::optional<std::uint32_t> Reference(std::string_view text, std::size_t* length) {
  // The ';' must be among the first 12 characters after the '&', so a bare '&' in a long label
  // costs a short look and not a search of the whole value.
  std::size_t semicolon = text.substr(0, 12).find(';');
  if (semicolon == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(0, semicolon);
  *length = semicolon + 1;
  if (!body.empty() && body[0] == '#') {
    bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t code = 0;
    for (char c : digits) {
      int digit = c >= '0' && c <= '9' ? c - '0'
                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : -1;
      if (digit < 0) return std::nullopt;
      // Capped at one past the last code point, so a long run of digits stays at 0x110000 and
      // cannot wrap round to a valid character: even 0x110000 * 16 + 15 fits in 32 bits.
      code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
    }
    return code;
  }
  for (const NamedReference& named : kNamedReferences) {
    // Compared with case, so "&AMP;" is no reference and stays as written.
    if (body == named.name) return named.code;
  }
  return std::nullopt;
}

std::string Decoded(std::string_view value) {
  std::string out;
  for (std::size_t at = 0; at < value.size(); ++at) {
    std::size_t length = 0;
    std::optional<std::uint32_t> code;
    if (value[at] == '&') code = Reference(value.substr(at + 1), &length);
    // Without a known reference the '&' is copied as it is and the characters after it follow as
    // plain text; length is ignored here, though Reference may have set it.
    if (!code) {
      out += value[at];
      continue;
    }
    AppendUtf8(UsableCodePoint(*code), &out);
    // The loop's own ++at passes the '&': for "&lt;" at index 0, length is 3 and the next
    // character read is at 4.
    at += length;
  }
  return out;
}

struct Tag {
  std::string name;  // lower case
  bool closing = false;
  std::vector<std::pair<std::string, std::string>> attributes;  // name lower case

  // The first of several attributes with the same name wins. The pointer is valid as long as the
  // tag is unchanged.
  const std::string* Attribute(std::string_view wanted) const {
    for (const auto& attribute : attributes) {
      if (attribute.first == wanted) return &attribute.second;
    }
    return nullptr;
  }
};

// Reads the tag that starts at text[at] ('<' followed by a letter or '/');
// returns where it ends.
std::size_t ReadTag(std::string_view text, std::size_t at, Tag* tag) {
  ++at;
  // StartsTag has already seen a character after the '<', so this index is inside the text.
  if (text[at] == '/') {
    tag->closing = true;
    ++at;
  }
  std::size_t start = at;
  while (at < text.size() && IsNameChar(text[at])) ++at;
  tag->name = Lowered(text.substr(start, at - start));
  while (at < text.size() && text[at] != '>') {
    if (IsSpace(text[at]) || text[at] == '/') {
      ++at;
      continue;
    }
    start = at;
    while (at < text.size() && IsNameChar(text[at])) ++at;
    // A NUL also ends up here, since IsNameChar refuses it. Without the step forward the loop
    // would stay at this character forever.
    if (at == start) {  // a stray '='
      ++at;
      continue;
    }
    std::string name = Lowered(text.substr(start, at - start));
    while (at < text.size() && IsSpace(text[at])) ++at;
    std::string value;
    if (at < text.size() && text[at] == '=') {
      ++at;
      while (at < text.size() && IsSpace(text[at])) ++at;
      if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
        char quote = text[at++];
        // A '>' between quotes belongs to the value. A quote that is never closed takes the rest
        // of the text.
        std::size_t end = std::min(text.find(quote, at), text.size());
        value = Decoded(text.substr(at, end - at));
        at = std::min(end + 1, text.size());
      } else {
        // A '/' does not end an unquoted value, so html/start.htm is read whole.
        start = at;
        while (at < text.size() && !IsSpace(text[at]) && text[at] != '>') ++at;
        value = Decoded(text.substr(start, at - start));
      }
    }
    tag->attributes.emplace_back(std::move(name), std::move(value));
  }
  return std::min(at + 1, text.size());
}

// Where the markup that is not a tag (a comment, a declaration) starting at
// text[at] ends; at itself when a tag or text starts there.
std::size_t PastNonTag(std::string_view text, std::size_t at) {
  std::string_view rest = text.substr(at);
  if (rest.substr(0, 4) == "<!--") {
    // An unclosed comment hides everything after it.
    std::size_t end = text.find("-->", at + 4);
    return end == std::string_view::npos ? text.size() : end + 3;
  }
  if (rest.substr(0, 2) == "<!" || rest.substr(0, 2) == "<?") {
    std::size_t end = text.find('>', at);
    return end == std::string_view::npos ? text.size() : end + 1;
  }
  return at;
}

// Keeps a '<' in plain text, as in "a < b", from being read as a tag.
bool StartsTag(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return false;
  char next = text[at + 1];
  if (next == '/' && at + 2 < text.size()) next = text[at + 2];
  return (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
}

class ContentsReader {
 public:
  ChmContents Read(std::string_view text) {
    std::size_t at = 0;
    while (!contents_.too_many) {
      at = text.find('<', at);
      if (at == std::string_view::npos) break;
      std::size_t past = PastNonTag(text, at);
      if (past != at) {
        at = past;
        continue;
      }
      if (!StartsTag(text, at)) {
        ++at;
        continue;
      }
      Tag tag;
      at = ReadTag(text, at, &tag);
      Take(tag);
    }
    // Stores the last entry when its object was never closed.
    EndObject();
    if (contents_.too_many) contents_.entries.clear();
    return std::move(contents_);
  }

 private:
  void Take(const Tag& tag) {
    if (tag.name == "ul" || tag.name == "ol") {
      // A surplus closing tag leaves the count at zero, so later lists still begin at depth 0.
      lists_ = tag.closing ? std::max(lists_ - 1, 0) : lists_ + 1;
    } else if (tag.name == "object") {
      EndObject();
      const std::string* type = tag.Attribute("type");
      in_entry_ = !tag.closing && type != nullptr && Lowered(*type) == "text/sitemap";
      entry_ = ChmContentsEntry();
      // Three open lists give depth 2, an object outside any list gives 0, and 70 open lists give
      // 64 instead of 69.
      entry_.depth = std::min(std::max(lists_ - 1, 0), kMaxContentsDepth);
    } else if (tag.name == "param" && in_entry_ && !tag.closing) {
      const std::string* name = tag.Attribute("name");
      const std::string* value = tag.Attribute("value");
      if (name == nullptr || value == nullptr) return;
      std::string kind = Lowered(*name);
      // The first Name that is not empty is kept; later ones are ignored, and Local follows the
      // same rule.
      if (kind == "name" && entry_.name.empty()) entry_.name = CollapsedSpaces(*value);
      if (kind == "local" && entry_.local.empty()) entry_.local = CollapsedSpaces(*value);
    }
  }

  void EndObject() {
    if (!in_entry_) return;
    in_entry_ = false;
    // One of the two is enough: a heading has no page, and a page may lack a label.
    if (entry_.name.empty() && entry_.local.empty()) return;
    // The entry after the 250000th sets the flag, which also ends the loop in Read.
    if (contents_.entries.size() >= kMaxContentsEntries) {
      contents_.too_many = true;
      return;
    }
    contents_.entries.push_back(std::move(entry_));
  }

  ChmContents contents_;
  ChmContentsEntry entry_;
  bool in_entry_ = false;
  int lists_ = 0;
};

}  // namespace

ChmContents ReadChmContents(std::string_view hhc) {
  return ContentsReader().Read(hhc);
}

}  // namespace leafwright
