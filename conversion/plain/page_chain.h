// Joining a book stored as a chain of machine-made HTML pages.
//
// The chain is read by page_chain_reader.h, which says how the pages are laid
// out, when the book is of the wrong format, and what the cells give.
//
// The joined book: a fixed header with the author and the title, then what
// the cells give, then LF "</body>" LF "</html>".

#ifndef LEAFWRIGHT_CONVERSION_PLAIN_PAGE_CHAIN_H_
#define LEAFWRIGHT_CONVERSION_PLAIN_PAGE_CHAIN_H_

#include <string>

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// The joined chain's header (book_frame.h), rows 1 to 10, with the HTML 4.01
// document type.
std::string PageChainHeader(const BookContext& book);

// input: open for reading on the cover page, nothing read yet.
// output: just opened (OpenReplace) on book.output_file_name, empty.
// Returns kSucceeded or kWrongFormat with both files closed; a page that
// cannot be opened raises a fatal stop.
ConversionOutcome ConvertPageChain(TextFile& input, TextFile& output,
                                   const BookContext& book,
                                   Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PLAIN_PAGE_CHAIN_H_
