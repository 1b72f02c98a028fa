// A package joined as the complete book: its spine read once per file, its
// facts for the table of contents, its obfuscated fonts read as meant.

#include "conversion/complete/complete_package.h"

#include "conversion/book/book_encryption.h"
#include "conversion/book/book_source.h"
#include "conversion/book/package_text.h"
#include "conversion/book/spine_documents.h"
#include "conversion/complete/complete_book.h"

namespace leafwright {
namespace {

// The package's navigation documents and cover with root-relative names (a
// name that leaves the book is no name); the documents' kinds are added
// entry by entry with the reading order.
PackageFacts PackageFactsOf(const std::string& package_folder,
                            const PackageContents& contents) {
  auto joined = [&](const std::string& name) {
    if (name.empty()) return std::string();
    std::optional<std::string> path = JoinBookName(package_folder, name);
    return path ? *path : std::string();
  };
  PackageFacts facts;
  facts.navigation = joined(contents.navigation);
  facts.ncx = joined(contents.ncx);
  facts.cover = joined(contents.cover);
  return facts;
}

}  // namespace

ConversionOutcome ConvertCompletePackage(BookSource& source,
                                         const std::string& package_folder,
                                         const PackageContents& contents,
                                         TextFile& input, TextFile& output,
                                         const BookContext& book,
                                         Reporter& reporter) {
  if (contents.documents.empty()) {
    return RejectWrongFormat(input, output, reporter, kNoContentDocument);
  }
  BookEncryption encryption = ReadBookEncryption(source);
  if (encryption.is_protected) {
    return RejectWrongFormat(input, output, reporter, kProtectedBookReason);
  }
  input.CloseText();
  // Each file once, at its first place in the spine: a link to a later
  // entry's fragment lands on that fragment in the file's one section.
  BookDocuments names;
  PackageFacts facts = PackageFactsOf(package_folder, contents);
  ForEachSpineDocumentOnce(
      package_folder, contents, [&](SpineDocument& document) {
        // A name that no file can have stops the book here.
        if (!document.name || document.name->size() >= kLongestBookName) {
          RaiseFatalStop("Fatal error! Unable to open file: " +
                             source.DisplayName(package_folder + document.written),
                         document.name ? FailureReason(206) : kOutsideTheBook);
        }
        names.Append(names.AddName(std::move(*document.name)));
        facts.xhtml.push_back(document.entry < contents.xhtml.size() &&
                              contents.xhtml[document.entry]);
      });
  // Obfuscated fonts are read as they were meant.
  DeobfuscatingSource files(source, encryption, contents);
  WriteCompleteBook(files, names, book, output, facts, &reporter);
  return ReportSuccess(output, book, reporter);
}

ConversionOutcome ConvertCompleteFolderPackage(TextFile& input,
                                               TextFile& output,
                                               const BookContext& book,
                                               Reporter& reporter) {
  std::string package_text = ReadPackageText(input, kPackageSizeLimit + 1);
  if (package_text.size() > kPackageSizeLimit) {
    return RejectWrongFormat(input, output, reporter, kPackageTooLarge);
  }
  // The book's root is the package's folder, or for an unpacked EPUB the
  // folder that holds META-INF.
  std::string root = FolderBookRoot(book.input_file_name);
  FolderBookSource source(root);
  return ConvertCompletePackage(source,
                                PackageFolderInBook(root, book.book_folder),
                                ReadPackage(package_text), input, output, book,
                                reporter);
}

}  // namespace leafwright
