/*
 * Hands an EPUB to ConvertCompletePackage, with the opened archive itself as the source of the
 * book's files. The package text is read whole and parsed first, and its folder goes along with
 * it. A wrong format comes back as a returned outcome, while other failures go to RaiseFatalStop.
 */
#include "conversion/complete/epub.h"

#include "conversion/complete/complete_package.h"
#include "conversion/book/epub_archive.h"
#include "conversion/book/package_reader.h"

namespace leafwright {
namespace {

// Keeps the slash: "OEBPS/content.opf" gives "OEBPS/", and a name without a slash gives an empty
// folder.
std::string FolderOfName(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

ConversionOutcome ConvertEpub(TextFile& input, TextFile& output,
                              const BookContext& book, Reporter& reporter) {
  EpubArchive archive(book.input_file_name);
  int status = archive.Open();
  // Tested before the general check below, which would turn this status into a fatal stop.
  if (status == kNotAnEpub) {
    return RejectWrongFormat(input, output, reporter,
                             archive.not_an_epub_reason());
  }
  if (status != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " + book.input_file_name,
                   FailureReason(status));
  }
  std::string package;
  if (int code = archive.ReadWhole(archive.package_name(), &package)) {
    RaiseFatalStop("Fatal error! Unable to open file: " +
                       archive.DisplayName(archive.package_name()),
                   FailureReason(code));
  }
  return ConvertCompletePackage(archive, FolderOfName(archive.package_name()),
                                ReadPackage(package), input, output, book,
                                reporter);
}

}  // namespace leafwright
