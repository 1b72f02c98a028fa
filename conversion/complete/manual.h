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
// Every page is read ready for the parser (its nesting bounded, an XHTML
// page, by its name or its text, read as XHTML), so that a page costs time
// in proportion to its size.  No link of the book leads to a file beside
// it: a link to a page that is not joined, a missing page or another file
// of the manual becomes plain text (manual_links.h); a link to a folder
// leads to its index.html when that is joined.
//
// A linked page that is missing leaves plain text: the book is written,
// the reporter hears which pages were missing (MissingPages, each with the
// page that named it first) and the success message's second line says how
// many were missing, how many the structure names were not joined, and
// when the manual links more pages than are read, that it stops there.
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
// missing (MissingPagesReason), how many pages the manual's structure names
// were not joined ("2 pages were not joined"), and whether the manual
// stopped at the bound of the pages read; empty when none of them.
std::string ManualSuccessReason(std::size_t missing, bool bounded,
                                std::size_t not_joined = 0);

// input: open for reading on the entry page.  output: just opened
// (OpenReplace), empty.  Both are closed when it returns.
ConversionOutcome ConvertManual(TextFile& input, TextFile& output,
                                const BookContext& book, Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_MANUAL_H_
