// Joining a package: its text read into memory, its documents taken from it,
// then the header, each document's body and the footer.

#include "conversion/package.h"

#include <string>

#include "conversion/body_copier.h"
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

}  // namespace

std::string ReadPackageText(TextFile& package, std::size_t limit) {
  std::string text;
  while (text.size() < limit && !package.AtEnd()) text += package.NextChar();
  return text;
}

ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter) {
  PackageContents contents = ReadPackage(ReadPackageText(input));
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
