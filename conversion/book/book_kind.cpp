#include "conversion/book/book_kind.h"

#include "conversion/files/path_rules.h"

namespace leafwright {
namespace {

// True when the first occurrence of ending in text ends the text.
bool FirstOccurrenceEnds(const std::string& text, const std::string& ending) {
  std::size_t at = text.find(ending);
  return at != std::string::npos && at + ending.size() == text.size();
}

// text with the letters A to Z made lower case; other bytes unchanged.
std::string AsciiLowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

BookKind ChooseBookKind(const std::string& input_file_name) {
  if (FirstOccurrenceEnds(input_file_name, "cover.html")) {
    return BookKind::kPageChain;
  }
  std::string lower = AsciiLowerCase(input_file_name);
  if (FirstOccurrenceEnds(lower, ".opf")) return BookKind::kPackage;
  if (FirstOccurrenceEnds(lower, ".epub")) return BookKind::kEpub;
  return BookKind::kUnknown;
}

std::string BookFolder(const std::string& input_file_name) {
  return input_file_name.substr(0, LastComponentStart(input_file_name));
}

}  // namespace leafwright
