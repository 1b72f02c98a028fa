// What every conversion shares: the request that the window or the command
// line makes, what a mode is told of the book, how a conversion ends, and the
// two normal endings (success, wrong format) that every mode writes.
//
// The driver (driver.h) takes a ConversionRequest and hands a BookContext to
// the mode it chooses; the modes (plain/, complete/) include this header and
// nothing of the driver.

#ifndef LEAFWRIGHT_CONVERSION_CONVERSION_H_
#define LEAFWRIGHT_CONVERSION_CONVERSION_H_

#include <string>

#include "conversion/files/report.h"

namespace leafwright {

class TextFile;

// The author and title boxes' texts before the user types anything.
inline const std::string kInitialAuthor = "Type here book author";
inline const std::string kInitialTitle = "Type here book title";

// What the window holds when Convert is pressed.
struct ConversionRequest {
  std::string input_file_name;     // InputFileName; empty when none selected
  bool output_name_chosen = false;  // OutputNameChosen
  std::string save_dialog_file_name;  // used only when output_name_chosen
  std::string author;
  std::string title;
  // The complete book: one file whose pictures, styles and links work
  // wherever it is saved.  An EPUB always gives it.
  bool complete = false;
};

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

// Closes the output, moving it into place, and reports the success.
ConversionOutcome ReportSuccess(TextFile& output, const BookContext& book,
                                Reporter& reporter);

// The wrong-format exit for a conversion whose output is open: shows
// "Selected file have wrong format!", closes the input (when it was opened:
// an input of no known kind is not) and discards the output (a file that
// stood at the output's name before keeps its bytes).
// reason, when given, says what the book lacks ("not a zip archive") on the
// message's second line.
ConversionOutcome RejectWrongFormat(TextFile& input, TextFile& output,
                                    Reporter& reporter,
                                    const std::string& reason = std::string());

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_CONVERSION_H_
