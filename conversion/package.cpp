// Joining a package: its text read into memory, its documents taken from it,
// then the header, each document's body and the footer.

#include "conversion/package.h"

#include <string>
#include <string_view>

#include "conversion/body_copier.h"
#include "conversion/book_source.h"
#include "conversion/complete_book.h"
#include "conversion/package_reader.h"

namespace leafwright {
namespace {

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

// The complete book of a package in a folder: the book's root is the
// package's folder, or for an unpacked EPUB the folder that holds META-INF.
ConversionOutcome ConvertCompleteFolderPackage(const PackageContents& contents,
                                               TextFile& input, TextFile& output,
                                               const BookContext& book,
                                               Reporter& reporter) {
  std::string root = FolderBookRoot(book.input_file_name);
  FolderBookSource source(root);
  return ConvertCompletePackage(source, book.book_folder.substr(root.size()),
                                contents, input, output, book, reporter);
}

}  // namespace

std::string ReadPackageText(TextFile& package, std::size_t limit) {
  std::string text;
  while (text.size() < limit) {
    std::string_view block = package.BufferedText();
    if (block.empty()) break;  // the end of the package's text
    block = block.substr(0, limit - text.size());
    text += block;
    package.Skip(block.size());
  }
  return text;
}

ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter) {
  PackageContents contents = ReadPackage(ReadPackageText(input));
  if (book.complete) {
    return ConvertCompleteFolderPackage(contents, input, output, book, reporter);
  }
  if (contents.documents.empty()) {
    return RejectWrongFormat(input, output, reporter);
  }
  input.CloseText();
  output.WriteText(HeaderText(book));
  for (const std::string& document : contents.documents) {
    AppendDocumentBody(book.book_folder + document, output);
  }
  output.WriteText(kBookFooter);
  return ReportSuccess(output, book, reporter);
}

}  // namespace leafwright
