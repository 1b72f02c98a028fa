// What every system shares of its path rules, the made-up file name that
// travels among them included.

#include "conversion/files/path_rules.h"

#include <cstring>
#include <initializer_list>

namespace leafwright {
namespace {

// White space beyond ASCII's, in UTF-8: next line, no-break space, ogham
// space mark, the spaces from en quad to hair space, line and paragraph
// separator, narrow no-break space, medium mathematical space, ideographic
// space.
constexpr std::initializer_list<const char*> kUnicodeSpaces = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80",
    "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
    "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};

// What may not lead or trail a made-up name: a space, the quotes (ASCII,
// the typographic single and double ones, guillemets) and the dashes
// (hyphen-minus, hyphen to horizontal bar, minus sign).
constexpr std::initializer_list<const char*> kEndMarks = {
    " ",            "\"",           "'",            "-",
    "\xE2\x80\x98", "\xE2\x80\x99", "\xE2\x80\x9A", "\xE2\x80\x9B",
    "\xE2\x80\x9C", "\xE2\x80\x9D", "\xE2\x80\x9E", "\xE2\x80\x9F",
    "\xE2\x80\xB9", "\xE2\x80\xBA", "\xC2\xAB",     "\xC2\xBB",
    "\xE2\x80\x90", "\xE2\x80\x91", "\xE2\x80\x92", "\xE2\x80\x93",
    "\xE2\x80\x94", "\xE2\x80\x95", "\xE2\x88\x92"};

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

bool IsAsciiSpace(char c) { return std::strchr(" \t\n\v\f\r", c) && c; }

// The length of the entry of list that text holds at at; 0 for none.
std::size_t EntryAt(std::string_view text, std::size_t at,
                    std::initializer_list<const char*> list) {
  for (const char* entry : list) {
    const std::size_t size = std::strlen(entry);
    if (text.compare(at, size, entry) == 0) return size;
  }
  return 0;
}

// The length of the entry of list that ends text; 0 for none.
std::size_t EntryEnding(std::string_view text,
                        std::initializer_list<const char*> list) {
  for (const char* entry : list) {
    const std::size_t size = std::strlen(entry);
    if (text.size() >= size &&
        text.compare(text.size() - size, size, entry) == 0) {
      return size;
    }
  }
  return 0;
}

// text with each run of white space made one space.
std::string WithSingleSpaces(std::string_view text) {
  std::string spaced;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t space =
        IsAsciiSpace(text[at]) ? 1 : EntryAt(text, at, kUnicodeSpaces);
    if (space == 0) {
      spaced += text[at++];
      continue;
    }
    if (spaced.empty() || spaced.back() != ' ') spaced += ' ';
    at += space;
  }
  return spaced;
}

}  // namespace

std::size_t LastComponentStart(std::string_view path) {
  for (std::size_t at = path.size(); at > 0; --at) {
    if (IsPathSeparator(path[at - 1])) return at;
  }
  return 0;
}

std::string WithoutForbiddenCharacters(std::string text) {
  for (char& c : text) {
    if (IsControl(c) || std::strchr("<>:\"/\\|?*", c)) c = '-';
  }
  return text;
}

std::string TravellingNamePart(std::string_view text) {
  std::string name = WithoutForbiddenCharacters(WithSingleSpaces(text));
  std::size_t start = 0;
  while (std::size_t mark = EntryAt(name, start, kEndMarks)) start += mark;
  name.erase(0, start);
  while (std::size_t mark = EntryEnding(name, kEndMarks)) {
    name.erase(name.size() - mark);
  }
  return name;
}

}  // namespace leafwright
