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
#include "conversion/files/temporary_output.h"

namespace leafwright {

class TextFile;

// The hints that the author and title boxes show while they are empty.  They
// are never an author or a title.
inline const std::string kInitialAuthor = "Type here book author";
inline const std::string kInitialTitle = "Type here book title";

// What the window holds when Convert is pressed.
struct ConversionRequest {
  std::string input_file_name;     // InputFileName; empty when none selected
  bool output_name_chosen = false;  // OutputNameChosen
  std::string save_dialog_file_name;  // used only when output_name_chosen
  // The author: empty leaves the author out of the book and its name.
  std::string author;
  // The title: empty is the book's name (driver.h, BookName).
  std::string title;
  // The complete book: one file whose pictures, styles and links work
  // wherever it is saved.  An EPUB always gives it.
  bool complete = false;
  // Which file the finished book may take the place of: any (the command
  // line, as cp does), none (the window, when nothing stood at the name as
  // the user pressed Convert), or the one the user agreed to replace.
  ReplaceRule replace;
};

// The messages that end a conversion normally: the success message
// (report.h, kSuccessMessage) and the wrong format.
inline const std::string kWrongFormatMessage =
    "Selected file have wrong format!";

// Reasons that the modes share, for a message's second line.
inline const std::string kNoContentDocument =
    "the package lists no content document";
inline const std::string kPackageTooLarge = "the package is larger than 16 MB";

enum class ConversionOutcome {
  kNoInput,      // "You must select input file!"
  kSucceeded,    // "Successfully make file " + OutputFileName
  kWrongFormat,  // "Selected file have wrong format!"
  kFatalStop,    // a "Fatal error! ..." message went to Reporter::FatalStop
  kCancelled,    // the reporter asked it to stop; nothing was written
  // A file that request.replace does not let the book replace stood at the
  // output's name (or came there while the book was joined): nothing was
  // written, that file keeps its bytes, and nothing was said: the caller
  // decides (the window asks whether to replace it).
  kOutputNameTaken,
};

// What a conversion mode is given besides its two files.
struct BookContext {
  std::string input_file_name;
  std::string book_folder;
  std::string output_file_name;
  std::string author;  // may be empty: the book then names no author
  std::string title;   // never empty
  // The complete book is asked for (a package folder joins it only then; an
  // EPUB always does).
  bool complete = false;
};

// The text of the book's <title>: author " - " title, or the title alone
// for a book without an author; HTML-escaped.
std::string BookTitleText(const BookContext& book);

// The author's heading row "<h2 align=center>AUTHOR</h2>" LF, HTML-escaped;
// nothing for a book without an author.
std::string AuthorHeading(const BookContext& book);

// Reports the final figures (all the bytes written), closes the output,
// moving it into place, and reports the success; a reason, when given, says
// on the message's second line what the book lacked ("2 pages were
// missing").
// The success message's second line for a book that lacked `missing` of
// the pages it links or lists (each left a broken link): "1 page was
// missing", "3 pages were missing"; nothing when none was.
std::string MissingPagesReason(std::size_t missing);

ConversionOutcome ReportSuccess(TextFile& output, const BookContext& book,
                                Reporter& reporter,
                                const std::string& reason = std::string());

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
