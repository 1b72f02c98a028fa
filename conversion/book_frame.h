// The frame of a joined book and the two endings that every conversion mode
// shares.
//
// The frame is the header (the document type row, the head with the title,
// the body's start with the author and the title as headings) and the footer
// LF "</body>" LF "</html>" that close the joined text.  Inside the book the
// author and the title are HTML-escaped, so that a text such as "Q&A <Why>"
// shows as typed; the default output name (driver.h) keeps them unchanged.
//
// A mode ends a conversion that it finished with ReportSuccess, and one whose
// input is not a book of its kind with RejectWrongFormat.

#ifndef LEAFWRIGHT_CONVERSION_BOOK_FRAME_H_
#define LEAFWRIGHT_CONVERSION_BOOK_FRAME_H_

#include <string>
#include <string_view>

#include "conversion/report.h"

namespace leafwright {

class TextFile;

// The messages that end a conversion normally.
inline const std::string kSuccessMessage = "Successfully make file ";
inline const std::string kWrongFormatMessage =
    "Selected file have wrong format!";

enum class ConversionOutcome {
  kNoInput,      // "You must select input file!"
  kSucceeded,    // "Successfully make file " + OutputFileName
  kWrongFormat,  // "Selected file have wrong format!"
  kFatalStop,    // a "Fatal error! ..." message went to Reporter::FatalStop
};

// What a conversion mode is given besides its two files.
struct BookContext {
  std::string input_file_name;
  std::string book_folder;
  std::string output_file_name;
  std::string author;
  std::string title;
  // The complete book is asked for (a package folder joins it only then; an
  // EPUB always does).
  bool complete = false;
};

// text with every '&', '<', '>' and '"' written as "&amp;", "&lt;", "&gt;"
// and "&quot;"; every other byte unchanged.
std::string EscapeHtml(std::string_view text);

// The joined book's header: the document type row (ended by LF and CR), the
// head with the title, the content type and any extra head rows (each ended
// by LF), then the body's start with the author and the title as headings,
// ending in "<br><br><p>".  The author and the title are HTML-escaped.
std::string BookHeader(const std::string& document_type,
                       const std::string& extra_head_rows,
                       const BookContext& book);

// The joined book's footer.
inline const std::string kBookFooter = "\n</body>\n</html>";

// Closes the output, moving it into place, and reports the success.
ConversionOutcome ReportSuccess(TextFile& output, const BookContext& book,
                                Reporter& reporter);

// The wrong-format exit for a conversion whose output is open: shows
// "Selected file have wrong format!", closes the input (when it was opened:
// an input of no known kind is not) and discards the output (a file that stood at the output's name before keeps its bytes).
ConversionOutcome RejectWrongFormat(TextFile& input, TextFile& output,
                                    Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_BOOK_FRAME_H_
