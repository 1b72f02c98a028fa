// Joining a book stored as a chain of machine-made HTML pages.

#ifndef LEAFWRIGHT_CONVERSION_PAGE_CHAIN_H_
#define LEAFWRIGHT_CONVERSION_PAGE_CHAIN_H_

#include "conversion/driver.h"
#include "conversion/report.h"
#include "conversion/text_file.h"

namespace leafwright {

// input: open for reading on the cover page, nothing read yet.
// output: just opened (OpenReplace) on book.output_file_name, empty.
// Returns kSucceeded or kWrongFormat with both files closed; a page that
// cannot be opened raises a fatal stop.
ConversionOutcome ConvertPageChain(TextFile& input, TextFile& output,
                                   const BookContext& book,
                                   Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_PAGE_CHAIN_H_
