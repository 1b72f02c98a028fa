#include "conversion/conversion.h"

#include "conversion/files/text_file.h"

namespace leafwright {

ConversionOutcome ReportSuccess(TextFile& output, const BookContext& book,
                                Reporter& reporter) {
  output.CloseText();
  reporter.ReportMessage(kSuccessMessage + book.output_file_name);
  return ConversionOutcome::kSucceeded;
}

ConversionOutcome RejectWrongFormat(TextFile& input, TextFile& output,
                                    Reporter& reporter,
                                    const std::string& reason) {
  reporter.ReportMessage(WithReason(kWrongFormatMessage, reason));
  if (input.IsOpen()) input.CloseText();
  output.Discard();
  return ConversionOutcome::kWrongFormat;
}

}  // namespace leafwright
