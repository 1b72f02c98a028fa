// Joining a book given as a CHM file (compiled HTML help).
//
// The CHM is read in place (chm_archive.h); its table of contents gives the
// reading order and becomes the joined book's table of contents, at its
// start (chm_book.h); its pages are joined as the complete book
// (complete_book.h), always, their undeclared text read in the code page of
// the CHM's language.  The navigation and furniture that the pages repeat
// (a header, a "Send comments" line, a copyright) stand in the book once,
// on the first page (repeated_navigation.h), and links to the CHM's own
// pages through "ms-its:" or "mk:@MSITStore:" lead inside the book
// (chm_links.h).  Nothing is unpacked to disk.
//
// A file that is not a CHM, or is damaged or cut short, and a CHM without a
// table of contents that opens a page of it, are of the wrong format, with
// the reason on the message's second line.  A page that the contents open
// but the CHM lacks is left out (links to it stay as they were): the book
// is joined, the reporter hears which pages were missing (MissingPages),
// and the success message's second line says how many.  A page that cannot be read stops the conversion with
// "Fatal error! Unable to open file: " followed by the .chm's path, '/',
// and the page's name.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_CHM_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_CHM_H_

#include <cstddef>
#include <string>

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// input: open for reading on the .chm.  output: just opened (OpenReplace),
// empty.  Returns as ConvertEpub does; both files are closed.
ConversionOutcome ConvertChm(TextFile& input, TextFile& output,
                             const BookContext& book, Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_CHM_H_
