// A page chain joined as the complete book: the joined book that the page
// chain gives (page_chain.h), with its pictures carried inside as data: URIs,
// so that it works wherever it is saved.  Everything else is as the page
// chain writes it.
//
// The chain is first joined into an unnamed temporary file beside the
// output; its pictures, whose names are relative to the book's folder, are
// then embedded piece by piece (a piece ends after a cell's "</p>" LF "<p>"),
// so that memory stays flat however long the chain is.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_PAGE_CHAIN_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_PAGE_CHAIN_H_

#include "conversion/book_frame.h"
#include "conversion/report.h"
#include "conversion/text_file.h"

namespace leafwright {

// As ConvertPageChain: the same messages, outcomes and failures.
ConversionOutcome ConvertCompletePageChain(TextFile& input, TextFile& output,
                                           const BookContext& book,
                                           Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_PAGE_CHAIN_H_
