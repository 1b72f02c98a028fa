// Joining a package: the header, the temporary copy of the package, the
// manifest index, the spine walk and the footer.  See package.h for what is
// looked for in the package.

#include "conversion/package.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "conversion/body_copier.h"

namespace leafwright {
namespace {

constexpr char kLf = '\n';
constexpr char kQuote = '"';
constexpr std::string_view kPackageCopyName = "tmp.lfw";
constexpr std::string_view kSpineEntryMark = "itemref idref=\"";
// An item needle is this, the item identifier and a double quote.
constexpr std::string_view kItemNeedleStart = "id=\"";
constexpr std::string_view kItemFileNameStart = "href=\"";

// The package is copied to the temporary file in pieces of at most this many
// characters.
constexpr std::size_t kCopyChunkLimit = 255;

// The header of the joined book, rows 1 to 11.  Rows 1 and 7 end with LF then
// CR, row 11 with nothing, the others with LF.
std::string HeaderText(const BookContext& book) {
  return BookHeader(
      "<!DOCTYPE html PUBLIC "
      "\"+//ISBN 0-9673008-1-9//DTD OEB 1.0.1 Document//EN\" "
      "\"http://openebook.org/dtds/oeb-1.0.1/oebdoc101.dtd\">",
      "<link href=\"stylesheet.css\" type=\"text/css\" "
      "rel=\"stylesheet\" />\n",
      book);
}

// Opens file for reading from its start; a failure is a file failure like any
// other, not a fatal stop.
void ReopenWithCheck(TextFile& file) {
  if (int status = file.OpenRead()) throw EInOutError(status);
}

// Deletes from text the first double quote and everything after it.
void CutAtQuote(std::string& text) {
  std::size_t quote = text.find(kQuote);
  if (quote != std::string::npos) text.erase(quote);
}

// The item identifier of a spine entry: what follows the line's first double
// quote, up to its second one or to the end of the line (a CR included).
std::string ItemIdentifier(const std::string& spine_line) {
  std::string identifier = spine_line.substr(spine_line.find(kQuote) + 1);
  CutAtQuote(identifier);
  return identifier;
}

// The item file name of a manifest item line: what follows its first
// 'href="', up to the next double quote or to the end of the line.  False when
// the line has no 'href="'.
bool ItemFileName(const std::string& manifest_line, std::string* file_name) {
  std::size_t at = manifest_line.find(kItemFileNameStart);
  if (at == std::string::npos) return false;
  *file_name = manifest_line.substr(at + kItemFileNameStart.size());
  CutAtQuote(*file_name);
  return true;
}

// For every identifier, what the first line of the package that holds its
// item needle names as the item's file.
//
// An identifier never holds a double quote, so the needle 'id="X"' stands in
// a line exactly where an 'id="' is followed by X and then the next double
// quote of the line.  Every 'id="' of a line with a double quote after it thus
// gives the one identifier whose needle it starts; overlapping ones such as
// the second in 'id="id="' count as well.  Fed with the lines in order, the
// index keeps the first line of each identifier, as a search from the start
// of the package would find it, in one pass over the package.
class ManifestIndex {
 public:
  void AddLine(const std::string& line) {
    std::size_t at = line.find(kItemNeedleStart);
    bool file_name_taken = false;
    Item item;
    while (at != std::string::npos) {
      std::size_t start = at + kItemNeedleStart.size();
      std::size_t end = line.find(kQuote, start);
      if (end == std::string::npos) break;  // no later 'id="' has one either
      if (!file_name_taken) {
        item.has_file = ItemFileName(line, &item.file_name);
        file_name_taken = true;
      }
      items_.try_emplace(line.substr(start, end - start), item);
      at = line.find(kItemNeedleStart, at + 1);
    }
  }

  // The file named by the first line that holds identifier's needle; null
  // when no line holds it or that line names no file.
  const std::string* FileNameOf(const std::string& identifier) const {
    auto found = items_.find(identifier);
    if (found == items_.end() || !found->second.has_file) return nullptr;
    return &found->second.file_name;
  }

 private:
  struct Item {
    bool has_file = false;
    std::string file_name;
  };
  std::unordered_map<std::string, Item> items_;
};

// Reads the package from its start to its end (or a byte 26 in it), copies
// its text to package_copy in pieces of at most 255 characters and indexes its
// lines.  Closes the package.
void FillPackageCopy(TextFile& package, TextFile& package_copy,
                     ManifestIndex& index) {
  ReopenWithCheck(package);
  std::string copy_chunk;
  std::string line;
  while (!package.AtEnd()) {
    char c = package.NextChar();
    if (copy_chunk.size() == kCopyChunkLimit) {
      package_copy.WriteText(copy_chunk);
      copy_chunk.assign(1, c);
    } else {
      copy_chunk += c;
    }
    if (c == kLf) {
      index.AddLine(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!copy_chunk.empty()) package_copy.WriteText(copy_chunk);
  if (!line.empty()) index.AddLine(line);
  package.CloseText();
}

// Reads the package line by line from its start and appends, for each spine
// entry in turn, the body of the document that its manifest item names.
// Returns whether the package holds a spine entry.
bool WalkSpine(TextFile& package, const ManifestIndex& index,
               const BookContext& book, TextFile& output) {
  ReopenWithCheck(package);
  bool spine_found = false;
  while (!package.AtEnd()) {
    std::string spine_line = package.ReadRawLine();
    if (spine_line.find(kSpineEntryMark) == std::string::npos) continue;
    spine_found = true;
    const std::string* file_name =
        index.FileNameOf(ItemIdentifier(spine_line));
    if (file_name != nullptr) {
      AppendDocumentBody(book.book_folder + *file_name, output);
    }
  }
  return spine_found;
}

}  // namespace

ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter) {
  // The temporary copy is written as a replacement that is never put in
  // place: while the conversion runs its name counts as open for writing (so
  // an output of that name refuses it), a file of that name that the user
  // keeps in the book's folder is left as it is, and the copy's bytes vanish
  // when it is discarded, also when a failure unwinds through here.
  std::string package_copy_name = book.book_folder;
  package_copy_name += kPackageCopyName;
  TextFile package_copy(package_copy_name);
  if (package_copy.OpenReplace() != 0) {
    RaiseFatalStop("Fatal error! Unable to create temporary file " +
                   package_copy_name);
  }
  output.WriteText(HeaderText(book));

  ManifestIndex index;
  FillPackageCopy(input, package_copy, index);
  bool spine_found = WalkSpine(input, index, book, output);

  output.WriteText(kBookFooter);
  package_copy.Discard();
  if (!spine_found) return RejectWrongFormat(input, output, reporter);
  input.CloseText();
  return ReportSuccess(output, book, reporter);
}

}  // namespace leafwright
