// Finding a text's encoding declaration (see encoding_declaration.h): the
// XML declaration, the <meta> elements of a document's head read the way a
// browser's first look at a page reads them, and a style sheet's @charset.

#include "conversion/book/encoding_declaration.h"

#include <cstddef>
#include <string_view>

namespace leafwright {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// True when text at `at` begins with word (lower case), in any letter case.
bool HasWordAt(std::string_view text, std::size_t at, std::string_view word) {
  if (at > text.size() || text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[at + i]) != word[i]) return false;
  }
  return true;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && HasWordAt(text, 0, word);
}

// Where the text begins after its UTF-8 byte-order mark, if any.
std::size_t StartAfterMark(std::string_view text) {
  return text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// The label text[at, end) without white space at its ends; nothing when
// that leaves it empty.
std::optional<EncodingDeclaration> Label(std::string_view text, std::size_t at,
                                         std::size_t end) {
  at = SkipSpaces(text, at);
  while (end > at && IsSpace(text[end - 1])) --end;
  if (end == at) return std::nullopt;
  return EncodingDeclaration{at, end - at};
}

// A quoted value starting at the quote at `at`: the label inside it, and
// *end after its closing quote.  Nothing when it is not closed before limit.
std::optional<EncodingDeclaration> QuotedLabel(std::string_view text,
                                               std::size_t at,
                                               std::size_t limit,
                                               std::size_t* end) {
  std::size_t close = text.find(text[at], at + 1);
  if (close == std::string_view::npos || close >= limit) return std::nullopt;
  *end = close + 1;
  return Label(text, at + 1, close);
}

std::optional<EncodingDeclaration> XmlDeclaration(std::string_view text,
                                                  std::size_t start) {
  if (text.compare(start, 5, "<?xml") != 0 || start + 5 >= text.size() ||
      !IsSpace(text[start + 5])) {
    return std::nullopt;
  }
  std::size_t end = text.find("?>", start);
  std::size_t at = text.find("encoding", start);
  if (end == std::string_view::npos || at == std::string_view::npos ||
      at > end) {
    return std::nullopt;
  }
  at = SkipSpaces(text, at + 8);
  if (at >= end || text[at] != '=') return std::nullopt;
  at = SkipSpaces(text, at + 1);
  if (at >= end || (text[at] != '"' && text[at] != '\'')) return std::nullopt;
  std::size_t after = 0;
  return QuotedLabel(text, at, end, &after);
}

// One attribute of a tag: its name and its value's place.
struct Attribute {
  std::string_view name;
  std::size_t value_at = 0;
  std::size_t value_end = 0;
};

// Reads the attribute at *at inside a tag and moves *at past it.  False at
// the tag's '>' or at the end of the text.
bool NextAttribute(std::string_view text, std::size_t* at,
                   Attribute* attribute) {
  std::size_t i = *at;
  while (i < text.size() && (IsSpace(text[i]) || text[i] == '/')) ++i;
  if (i >= text.size() || text[i] == '>') {
    *at = i;
    return false;
  }
  std::size_t name_start = i;
  while (i < text.size() && !IsSpace(text[i]) && text[i] != '=' &&
         text[i] != '>' && text[i] != '/') {
    ++i;
  }
  attribute->name = text.substr(name_start, i - name_start);
  i = SkipSpaces(text, i);
  attribute->value_at = attribute->value_end = i;
  if (i < text.size() && text[i] == '=') {
    i = SkipSpaces(text, i + 1);
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      std::size_t close = text.find(text[i], i + 1);
      if (close == std::string_view::npos) {
        *at = text.size();
        return false;
      }
      attribute->value_at = i + 1;
      attribute->value_end = close;
      i = close + 1;
    } else {
      attribute->value_at = i;
      while (i < text.size() && !IsSpace(text[i]) && text[i] != '>') ++i;
      attribute->value_end = i;
    }
  }
  *at = i;
  return true;
}

// The charset that a content attribute's value (text[at, end)) names:
// "charset", white space, "=", white space, then a quoted or a bare label.
std::optional<EncodingDeclaration> CharsetInContent(std::string_view text,
                                                    std::size_t at,
                                                    std::size_t end) {
  std::string_view value = text.substr(0, end);
  for (std::size_t i = at; i + 7 <= end; ++i) {
    if (!HasWordAt(value, i, "charset")) continue;
    std::size_t after = SkipSpaces(value, i + 7);
    if (after >= end || value[after] != '=') continue;
    after = SkipSpaces(value, after + 1);
    if (after >= end) return std::nullopt;
    if (value[after] == '"' || value[after] == '\'') {
      std::size_t close_end = 0;
      return QuotedLabel(value, after, end, &close_end);
    }
    std::size_t label_end = after;
    while (label_end < end && !IsSpace(value[label_end]) &&
           value[label_end] != ';') {
      ++label_end;
    }
    return Label(value, after, label_end);
  }
  return std::nullopt;
}

// The declaration of the <meta> tag whose attributes begin at *at; *at
// moves to the tag's end.
std::optional<EncodingDeclaration> MetaDeclaration(std::string_view text,
                                                   std::size_t* at) {
  std::optional<EncodingDeclaration> charset;
  std::optional<EncodingDeclaration> content_charset;
  bool content_type = false;
  Attribute attribute;
  while (NextAttribute(text, at, &attribute)) {
    std::string_view value = text.substr(
        attribute.value_at, attribute.value_end - attribute.value_at);
    if (EqualsIgnoringCase(attribute.name, "charset")) {
      if (!charset) charset = Label(text, attribute.value_at, attribute.value_end);
    } else if (EqualsIgnoringCase(attribute.name, "http-equiv")) {
      content_type = content_type || EqualsIgnoringCase(value, "content-type");
    } else if (EqualsIgnoringCase(attribute.name, "content")) {
      if (!content_charset) {
        content_charset =
            CharsetInContent(text, attribute.value_at, attribute.value_end);
      }
    }
  }
  if (charset) return charset;
  if (content_type) return content_charset;
  return std::nullopt;
}

}  // namespace

std::optional<EncodingDeclaration> FindMarkupDeclaration(std::string_view text) {
  std::size_t start = StartAfterMark(text);
  if (std::optional<EncodingDeclaration> xml = XmlDeclaration(text, start)) {
    return xml;
  }
  for (std::size_t at = text.find('<', start); at != std::string_view::npos;
       at = text.find('<', at)) {
    if (text.compare(at, 4, "<!--") == 0) {
      std::size_t end = text.find("-->", at + 4);
      if (end == std::string_view::npos) return std::nullopt;
      at = end + 3;
    } else if (HasWordAt(text, at, "<body")) {
      return std::nullopt;
    } else if (HasWordAt(text, at, "<meta") && at + 5 < text.size() &&
               (IsSpace(text[at + 5]) || text[at + 5] == '/')) {
      at += 5;
      if (std::optional<EncodingDeclaration> meta = MetaDeclaration(text, &at)) {
        return meta;
      }
    } else {
      ++at;
    }
  }
  return std::nullopt;
}

std::optional<EncodingDeclaration> FindStyleSheetDeclaration(
    std::string_view text) {
  constexpr std::string_view kCharsetRule = "@charset \"";
  std::size_t start = StartAfterMark(text);
  if (text.compare(start, kCharsetRule.size(), kCharsetRule) != 0) {
    return std::nullopt;
  }
  std::size_t at = start + kCharsetRule.size();
  std::size_t close = text.find('"', at);
  if (close == std::string_view::npos || close + 1 >= text.size() ||
      text[close + 1] != ';' || close == at) {
    return std::nullopt;
  }
  return EncodingDeclaration{at, close - at};
}

}  // namespace leafwright
