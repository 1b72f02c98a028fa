// A package joined as the complete book, as a conversion mode: a package in
// a folder (a .opf chosen with the complete book asked for), or one read
// from any BookSource (an EPUB archive: epub.h).
//
// Each file of the spine is joined once, at its first place; obfuscated
// fonts are read as they were meant (font_obfuscation.h), and a book whose
// content documents are encrypted is of the wrong format ("protected").

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PACKAGE_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PACKAGE_H_

#include <string>

#include "conversion/book/book_source.h"
#include "conversion/book/package_reader.h"
#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// The complete book of a package read from source: contents' documents are
// named relative to package_folder (root-relative, empty or ending in '/').
// input (the package, or the .epub) and output are open; both are closed
// when it returns.  A package whose spine names no document is of the wrong
// format; a document whose name leaves the book's root, or that cannot be
// read, raises a fatal stop naming it.
ConversionOutcome ConvertCompletePackage(BookSource& source,
                                         const std::string& package_folder,
                                         const PackageContents& contents,
                                         TextFile& input, TextFile& output,
                                         const BookContext& book,
                                         Reporter& reporter);

// The complete book of a package in a folder: input is open for reading on
// the package file, nothing read yet; output is just opened, empty.  A
// package of more than kPackageSizeLimit bytes, or one whose spine names no
// document, is of the wrong format.
ConversionOutcome ConvertCompleteFolderPackage(TextFile& input,
                                               TextFile& output,
                                               const BookContext& book,
                                               Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PACKAGE_H_
