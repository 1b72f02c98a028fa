// A page chain joined as the complete book: the joined book that the page
// chain mode gives (plain/page_chain.h, handed in by the driver), with its
// pictures carried inside as data: URIs, so that it works wherever it is
// saved, and the complete book's content policy (complete_book.h) opening
// its head.  Everything else is as the page chain writes it.
//
// The chain is first joined into an unnamed temporary file beside the
// output; its pictures, whose names are relative to the book's folder, are
// then embedded piece by piece (a piece ends after a cell's "</p>" LF "<p>"),
// so that memory stays flat however long the chain is.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PAGE_CHAIN_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PAGE_CHAIN_H_

#include <functional>

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// Joins a page chain as the plain joined book: the page chain mode, which the
// caller (the driver) hands in, so that this mode never calls another.
using PageChainJoiner = std::function<ConversionOutcome(
    TextFile& input, TextFile& output, const BookContext& book,
    Reporter& reporter)>;

// As join_chain: the same messages, outcomes and failures.
ConversionOutcome ConvertCompletePageChain(TextFile& input, TextFile& output,
                                           const BookContext& book,
                                           Reporter& reporter,
                                           const PageChainJoiner& join_chain);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PAGE_CHAIN_H_
