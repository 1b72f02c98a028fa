// Reading a package line by line, through a few fixed texts (see
// package_reader.h): the reading for packages that are not well-formed XML.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/book/package_readings.h"

namespace leafwright {
namespace {

constexpr char kLf = '\n';
constexpr char kQuote = '"';
constexpr std::string_view kSpineEntryMark = "itemref idref=\"";
// An item needle is this, the item identifier and a double quote.
constexpr std::string_view kItemNeedleStart = "id=\"";
constexpr std::string_view kItemFileNameStart = "href=\"";

// Calls visit with each line of text, without its LF; a last line without
// an LF counts when it is not empty.  No list of the lines is kept: a
// package of nothing but line ends costs no memory for them.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  while (!text.empty()) {
    std::size_t lf = text.find(kLf);
    if (lf == std::string_view::npos) lf = text.size();
    visit(text.substr(0, lf));
    text.remove_prefix(lf < text.size() ? lf + 1 : lf);
  }
}

// text up to its first double quote (the whole text when it holds none).
std::string_view UpToQuote(std::string_view text) {
  return text.substr(0, text.find(kQuote));
}

// The item identifier of a spine entry: what follows the line's first double
// quote, up to its second one or to the end of the line (a CR included).
std::string ItemIdentifier(std::string_view spine_line) {
  return std::string(UpToQuote(spine_line.substr(spine_line.find(kQuote) + 1)));
}

// The item file name of a manifest item line: what follows its first
// 'href="', up to the next double quote or to the end of the line.  False when
// the line has no 'href="'.
bool ItemFileName(std::string_view manifest_line, std::string* file_name) {
  std::size_t at = manifest_line.find(kItemFileNameStart);
  if (at == std::string_view::npos) return false;
  *file_name =
      std::string(UpToQuote(manifest_line.substr(at + kItemFileNameStart.size())));
  return true;
}

// Records, for every identifier whose needle the line holds and that no
// earlier line held, the file that the line names.
//
// An identifier never holds a double quote, so the needle 'id="X"' stands in
// a line exactly where an 'id="' is followed by X and then the next double
// quote of the line.  Every 'id="' of a line with a double quote after it thus
// gives the one identifier whose needle it starts; overlapping ones such as
// the second in 'id="id="' count as well.  Fed with the lines in order, the
// index keeps the first line of each identifier, as a search from the start
// of the package would find it, in one pass over the package.
void IndexLine(std::string_view line, ManifestIndex& index) {
  std::vector<std::string> new_identifiers;
  for (std::size_t at = line.find(kItemNeedleStart);
       at != std::string_view::npos;
       at = line.find(kItemNeedleStart, at + 1)) {
    std::size_t start = at + kItemNeedleStart.size();
    std::size_t end = line.find(kQuote, start);
    if (end == std::string_view::npos) break;  // no later 'id="' has one either
    std::string identifier(line.substr(start, end - start));
    if (!index.Holds(identifier)) new_identifiers.push_back(identifier);
  }
  if (new_identifiers.empty()) return;
  std::size_t document = ManifestIndex::kNoDocument;
  std::string file_name;
  if (ItemFileName(line, &file_name)) {
    document = index.AddDocument(std::move(file_name));
  }
  for (std::string& identifier : new_identifiers) {
    index.AddIdentifier(std::move(identifier), document);
  }
}

}  // namespace

PackageContents ReadPackageByLines(std::string_view package_bytes) {
  ManifestIndex index;
  ForEachLine(package_bytes,
              [&](std::string_view line) { IndexLine(line, index); });

  PackageContents contents;
  SpineOnce spine;
  ForEachLine(package_bytes, [&](std::string_view line) {
    if (line.find(kSpineEntryMark) == std::string_view::npos) return;
    spine.Add(index.DocumentOf(ItemIdentifier(line)), &contents);
  });
  return contents;
}

}  // namespace leafwright
