// Joining a book given as an OEB/OPF package, in spine order, as the plain
// joined book.  (The complete book of a package is complete_book.h's.)
//
// The package's text is read into memory (up to its end or a byte 26 in it)
// and its content documents are taken from it as package_reader.h says: as
// XML when it is well-formed, else line by line.  Each document's name is
// joined to the book's folder as it stands.  Nothing is written beside the
// package, so the book's folder may be read-only when the output goes
// elsewhere.
//
// The joined book is the header (title, author and title headings), the body
// of each document in spine order (body_copier.h), and the footer LF
// "</body>" LF "</html>".  A package whose spine names no document is of the
// wrong format: an empty book is never reported as a success.  So is a
// package of more than kPackageSizeLimit bytes (package_text.h): real packages are far
// smaller, and memory stays bounded whatever the package holds.

#ifndef LEAFWRIGHT_CONVERSION_PLAIN_PACKAGE_H_
#define LEAFWRIGHT_CONVERSION_PLAIN_PACKAGE_H_

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// input: open for reading on the package file, nothing read yet.
// output: just opened (OpenReplace) on book.output_file_name, empty.
// Returns kSucceeded when the spine names at least one document, else
// kWrongFormat with the output discarded; every file is closed.  A document
// that cannot be opened raises a fatal stop.
ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PLAIN_PACKAGE_H_
