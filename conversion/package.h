// Joining a book given as an OEB/OPF package, in spine order.
//
// The package is read as plain text, line by line; no XML is parsed.
//
// - A spine entry is a line that contains 'itemref idref="'.  Its item
//   identifier is what follows the line's first double quote, up to the
//   second one (to the end of the line, a CR included, when there is none).
// - The item needle of an identifier X is 'id="X"'.  The manifest item line
//   of an entry is the first line of the package that contains the needle
//   anywhere, whatever element or attribute it belongs to: 'xml:id="c1"'
//   and 'myid="c1"' match the needle of c1, 'id="c10"' does not.
// - The item file name is what follows the first 'href="' of that line, up to
//   the next double quote or the end of the line; the document read is the
//   book's folder followed by that name, taken unchanged.  A line without
//   'href="' names no document, and the entry adds nothing.
//
// The joined book is the header (title, author and title headings), the body
// of each entry's document in spine order (body_copier.h), and the footer
// LF "</body>" LF "</html>".
//
// While the conversion runs, a temporary copy of the package is written under
// the name "tmp.lfw" in the book's folder; it is never put in place, so a file
// of that name that stands there keeps its bytes, and nothing of the copy is
// left when the conversion ends, however it ends.

#ifndef LEAFWRIGHT_CONVERSION_PACKAGE_H_
#define LEAFWRIGHT_CONVERSION_PACKAGE_H_

#include "conversion/driver.h"
#include "conversion/report.h"
#include "conversion/text_file.h"

namespace leafwright {

// input: open for reading on the package file, nothing read yet.
// output: just opened (OpenReplace) on book.output_file_name, empty.
// Returns kSucceeded when the package has a spine entry (whether or not any
// document was found), else kWrongFormat with the output discarded; every
// file is closed.  A temporary copy that cannot be created, or a document
// that cannot be opened, raises a fatal stop.
ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& book, Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PACKAGE_H_
