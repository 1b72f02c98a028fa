// Joining a book given as an OEB/OPF package, in spine order.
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
// wrong format: an empty book is never reported as a success.

#ifndef LEAFWRIGHT_CONVERSION_PACKAGE_H_
#define LEAFWRIGHT_CONVERSION_PACKAGE_H_

#include <cstddef>
#include <limits>
#include <string>

#include "conversion/book_frame.h"
#include "conversion/report.h"
#include "conversion/text_file.h"

namespace leafwright {

// input: open for reading on the package file, nothing read yet.
// output: just opened (OpenReplace) on book.output_file_name, empty.
// Returns kSucceeded when the spine names at least one document, else
// kWrongFormat with the output discarded; every file is closed.  A document
// that cannot be opened raises a fatal stop.
ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter);

// The bytes of package (open for reading) from where it stands up to its end
// or a byte 26 in it, at most limit of them.  Leaves the package open.
std::string ReadPackageText(
    TextFile& package,
    std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PACKAGE_H_
