#include "conversion/page_chain.h"

namespace leafwright {

ConversionOutcome ConvertPageChain(TextFile& input, TextFile& output,
                                   const BookContext& /*book*/,
                                   Reporter& reporter) {
  // Not yet built: every page chain is rejected for now.
  return RejectWrongFormat(input, output, reporter);
}

}  // namespace leafwright
