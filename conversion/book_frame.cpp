/*
 * Builds the opening HTML of a joined book and ends a conversion in one of two ways. BookHeader
 * escapes the author and the title once and uses the results in both the title row and the
 * headings. Each ending settles the output file, sends one message to the reporter and returns the
 * matching outcome.
 */
#include "conversion/book_frame.h"

#include "conversion/text_file.h"

namespace leafwright {

// Text that is already escaped is escaped again: "&amp;" becomes "&amp;amp;". A single quote
// passes unchanged, so the result does not suit a single-quoted attribute.
std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string BookHeader(const std::string& document_type,
                       const std::string& extra_head_rows,
                       const BookContext& book) {
  const std::string author = EscapeHtml(book.author);
  const std::string title = EscapeHtml(book.title);
  // document_type and extra_head_rows go in unescaped, so they must be finished HTML.
  return document_type + "\n\r" +
         "<html>\n"
         "<head>\n"
         "<title>" + author + " - " + title + "</title>\n"
         "<meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=UTF-8\" />\n" +
         extra_head_rows +
         "</head>\n\r"
         "<body>\n"
         "<h2 align=center>" + author + "</h2>\n"
         "<h3 align=center>" + title + "</h3>\n"
         "<br><br><p>";
}

ConversionOutcome ReportSuccess(TextFile& output, const BookContext& book,
                                Reporter& reporter) {
  // Closing comes first, so that the message follows the move into place.
  output.CloseText();
  reporter.ReportMessage(kSuccessMessage + book.output_file_name);
  return ConversionOutcome::kSucceeded;
}

ConversionOutcome RejectWrongFormat(TextFile& input, TextFile& output,
                                    Reporter& reporter) {
  reporter.ReportMessage(kWrongFormatMessage);
  if (input.IsOpen()) input.CloseText();
  output.Discard();
  return ConversionOutcome::kWrongFormat;
}

}  // namespace leafwright
