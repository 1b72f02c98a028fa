/*
 * Builds the small texts that the modes share and carries out the two normal endings, each of
 * which settles the output file, tells the reporter and returns the matching outcome.
 */
#include "conversion/conversion.h"

#include "conversion/book/html_text.h"
#include "conversion/files/text_file.h"

namespace leafwright {

std::string BookTitleText(const BookContext& book) {
  if (book.author.empty()) return EscapeHtml(book.title);
  return EscapeHtml(book.author) + " - " + EscapeHtml(book.title);
}

std::string AuthorHeading(const BookContext& book) {
  if (book.author.empty()) return std::string();
  return "<h2 align=center>" + EscapeHtml(book.author) + "</h2>\n";
}

std::string MissingPagesReason(std::size_t missing) {
  if (missing == 0) return std::string();
  if (missing == 1) return "1 page was missing";
  return std::to_string(missing) + " pages were missing";
}

ConversionOutcome ReportSuccess(TextFile& output, const BookContext& book,
                                Reporter& reporter, const std::string& reason) {
  ReportFinalProgress(reporter, output.bytes_written());
  // Closing comes before the success message, so a failure that leaves CloseText as an exception
  // is never preceded by a report of success.
  output.CloseText();
  reporter.ReportSuccess(book.output_file_name, reason);
  return ConversionOutcome::kSucceeded;
}

ConversionOutcome RejectWrongFormat(TextFile& input, TextFile& output,
                                    Reporter& reporter,
                                    const std::string& reason) {
  reporter.ReportMessage(WithReason(kWrongFormatMessage, reason));
  // The driver also comes here with an input of unknown kind, which it never opened, hence the
  // check.
  if (input.IsOpen()) input.CloseText();
  output.Discard();
  return ConversionOutcome::kWrongFormat;
}

}  // namespace leafwright
