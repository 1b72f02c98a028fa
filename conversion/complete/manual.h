// Joining an HTML manual: the pages that a documentation tool made
// (Sphinx, texinfo, DocBook, Doxygen, mdBook, ...), entered through one of
// them, as the complete book (complete_book.h), always.
//
// The entry page's folder is the manual's root: nothing above it is read,
// and a page reached through a symbolic link is read only when it lies
// inside the root (book_source.h).  The pages are joined in the manual's
// own reading order (manual_pages.h), each once; a link to another name of
// a joined page (a copy, a redirect) leads to that page's section.  The
// navigation that the pages repeat stands in the book once: the first page
// keeps it, the others lose it (repeated_navigation.h).
//
// A linked page that is missing stays a broken link: the book is written,
// and the success message's second line says how many pages were missing
// (and when the manual links more pages than are read, that it stops
// there).
// An entry page that leads to no page that can be joined (a frameset whose
// frames are all missing, say) is of the wrong format.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_MANUAL_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_MANUAL_H_

#include <cstddef>
#include <string>

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

inline const std::string kNoManualPage =
    "the page leads to no page that can be joined";

// The second line of the success message: how many linked pages were
// missing (MissingPagesReason), and whether the manual stopped at the bound
// of the pages read; empty when neither.
std::string ManualSuccessReason(std::size_t missing, bool bounded);

// input: open for reading on the entry page.  output: just opened
// (OpenReplace), empty.  Both are closed when it returns.
ConversionOutcome ConvertManual(TextFile& input, TextFile& output,
                                const BookContext& book, Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_MANUAL_H_
