// Joining a book given as an EPUB file.
//
// The archive is read in place (epub_archive.h): META-INF/container.xml's
// first rootfile names the package, which is read as any package is
// (package_reader.h), and its documents, named relative to the package's
// folder inside the archive, are joined as the complete book
// (complete_book.h), always: an EPUB has no folder that its pictures could
// stay in.  Nothing is unpacked to disk.
//
// A file that is not a zip, a zip without a container or a package, and a
// package whose spine names no document are of the wrong format.  A member
// that is missing or cannot be read stops the conversion with "Fatal error!
// Unable to open file: " followed by the .epub's path, '/', and the member's
// name ("/books/b.epub/OEBPS/ch1.xhtml").

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_EPUB_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_EPUB_H_

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// input: open for reading on the .epub (it keeps the file's shared lock
// while the archive is read).  output: just opened (OpenReplace), empty.
// Returns as ConvertPackage does; both files are closed.
ConversionOutcome ConvertEpub(TextFile& input, TextFile& output,
                              const BookContext& book, Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_EPUB_H_
