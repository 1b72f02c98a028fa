// A page chain joined as the complete book: the joined book that the page
// chain mode gives (plain/page_chain.h), with its pictures carried inside as
// data: URIs, so that it works wherever it is saved, and the complete book's
// content policy (complete_book.h) opening its head.  Everything else is as
// the page chain mode writes it.
//
// The cells come from the chain's reader (page_chain_reader.h) as the plain
// mode has them; they wait until some 128 KB have gathered, then that piece
// (ending at a cell's end) has its pictures embedded, so that memory stays
// flat however long the chain is.

#ifndef LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PAGE_CHAIN_H_
#define LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PAGE_CHAIN_H_

#include <string>

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"

namespace leafwright {

// What the plain page chain mode writes before and after the cells, which
// the caller (the driver) hands in, so that this mode never calls another.
struct PageChainFrame {
  std::string header;
  std::string footer;
};

// As the page chain mode (plain/page_chain.h): the same messages, outcomes
// and failures.
ConversionOutcome ConvertCompletePageChain(TextFile& input, TextFile& output,
                                           const BookContext& book,
                                           Reporter& reporter,
                                           const PageChainFrame& frame);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMPLETE_COMPLETE_PAGE_CHAIN_H_
