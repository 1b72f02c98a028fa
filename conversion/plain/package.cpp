// Joining a package: its text read into memory, its documents taken from it,
// then the header, each document's body and the footer.

#include "conversion/plain/package.h"

#include <string>

#include "conversion/plain/body_copier.h"
#include "conversion/book/book_encryption.h"
#include "conversion/book/book_source.h"
#include "conversion/book/package_reader.h"
#include "conversion/book/package_text.h"
#include "conversion/book/spine_documents.h"
#include "conversion/plain/book_frame.h"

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

ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter) {
  std::string package_text = ReadPackageText(input, kPackageSizeLimit + 1);
  if (package_text.size() > kPackageSizeLimit) {
    return RejectWrongFormat(input, output, reporter, kPackageTooLarge);
  }
  PackageContents contents = ReadPackage(package_text);
  if (contents.documents.empty()) {
    return RejectWrongFormat(input, output, reporter, kNoContentDocument);
  }
  // The book ends at its root (book_source.h): a document named by an
  // absolute path, or one that climbs out of the root by "..", cannot be
  // opened.
  const std::string root = FolderBookRoot(book.input_file_name);
  const std::string package_folder =
      PackageFolderInBook(root, book.book_folder);
  // An unpacked EPUB whose documents are encrypted cannot be joined.
  FolderBookSource source(root);
  if (ReadBookEncryption(source).is_protected) {
    return RejectWrongFormat(input, output, reporter, kProtectedBookReason);
  }
  input.CloseText();
  output.WriteText(HeaderText(book));
  // Each file once, at its first place in the spine; the progress counts
  // the spine's entries up to that place.
  ForEachSpineDocumentOnce(
      package_folder, contents, [&](const SpineDocument& document) {
        if (!document.name) {
          RaiseFatalStop("Fatal error! Unable to open file: " +
                             book.book_folder + document.written,
                         kOutsideTheBook);
        }
        AppendDocumentBody(book.book_folder + document.written, output);
        ReportProgress(reporter, document.entry + 1, contents.documents.size(),
                       output.bytes_written());
      });
  output.WriteText(kBookFooter);
  return ReportSuccess(output, book, reporter);
}

}  // namespace leafwright
