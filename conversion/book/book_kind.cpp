#include "conversion/book/book_kind.h"

#include <cstring>

#include "conversion/files/path_rules.h"

namespace leafwright {
namespace {

// True when the first occurrence of ending in text ends the text.
bool FirstOccurrenceEnds(const std::string& text, const std::string& ending) {
  std::size_t at = text.find(ending);
  return at != std::string::npos && at + ending.size() == text.size();
}

bool Ends(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// text with the letters A to Z made lower case; other bytes unchanged.
std::string AsciiLowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// True when the file of a lower-case path has a name before one of the
// endings of an HTML page.
bool IsManualPageName(const std::string& lower) {
  std::string file = lower.substr(LastComponentStart(lower));
  for (const char* ending : {".html", ".htm", ".xhtml", ".xht"}) {
    if (file.size() > std::strlen(ending) && Ends(file, ending)) return true;
  }
  return false;
}

}  // namespace

BookKind ChooseBookKind(const std::string& input_file_name) {
  if (FirstOccurrenceEnds(input_file_name, "cover.html")) {
    return BookKind::kPageChain;
  }
  std::string lower = AsciiLowerCase(input_file_name);
  if (FirstOccurrenceEnds(lower, ".opf")) return BookKind::kPackage;
  if (FirstOccurrenceEnds(lower, ".epub")) return BookKind::kEpub;
  if (FirstOccurrenceEnds(lower, ".chm")) return BookKind::kChm;
  // A name that ends in "cover.html" is a page chain's or no book's.
  if (IsManualPageName(lower) && !Ends(input_file_name, "cover.html")) {
    return BookKind::kManual;
  }
  return BookKind::kUnknown;
}

std::string BookFolder(const std::string& input_file_name) {
  return input_file_name.substr(0, LastComponentStart(input_file_name));
}

}  // namespace leafwright
