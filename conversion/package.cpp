#include "conversion/package.h"

namespace leafwright {

ConversionOutcome ConvertPackage(TextFile& input, TextFile& output,
                                 const BookContext& /*book*/,
                                 Reporter& reporter) {
  // Not yet built: every package is rejected for now.
  return RejectWrongFormat(input, output, reporter);
}

}  // namespace leafwright
