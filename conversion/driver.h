// The conversion driver: what runs when the user presses Convert.
//
// It checks that an input was selected, derives the book's folder, opens the
// input, decides the output's name, creates the output and hands both files to
// the conversion mode chosen by the end of the input's path: "cover.html" is a
// page chain, ".opf" a package, anything else is rejected as a wrong format.
//
// The output is written as a replacement (TextFile::OpenReplace): a file that
// already stands at the output's name keeps its bytes unless the conversion
// succeeds.
//
// EInOutError is not caught here: it leaves ConvertBook, the conversion's
// files are released on the way out, and the caller shows the error box.

#ifndef LEAFWRIGHT_CONVERSION_DRIVER_H_
#define LEAFWRIGHT_CONVERSION_DRIVER_H_

#include <string>

#include "conversion/report.h"

namespace leafwright {

class TextFile;

// The messages that end a conversion normally.
inline const std::string kSuccessMessage = "Successfully make file ";
inline const std::string kWrongFormatMessage =
    "Selected file have wrong format!";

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
};

// Runs one conversion.  Throws EInOutError for a failing file operation.
ConversionOutcome ConvertBook(const ConversionRequest& request,
                              Reporter& reporter);

// InputFileName up to and including its last '/'; empty when it holds none.
std::string BookFolder(const std::string& input_file_name);

// author + " - " + title + ".html", the texts unchanged.
std::string DefaultOutputName(const std::string& author,
                              const std::string& title);

// The output's name: the save dialog's name when one was chosen, otherwise
// BookFolder followed by the default output name.
std::string OutputFileName(const ConversionRequest& request);

enum class BookKind { kPageChain, kPackage, kUnknown };

// Chooses the mode by the first occurrence of "cover.html" (then ".opf") in the
// input path: it must end the path.  Case matters.
BookKind ChooseBookKind(const std::string& input_file_name);

// The wrong-format exit for a conversion whose input and output are open:
// shows "Selected file have wrong format!", closes the input and discards the
// output (a file that stood at the output's name before keeps its bytes).
ConversionOutcome RejectWrongFormat(TextFile& input, TextFile& output,
                                    Reporter& reporter);

// The joined book's header: the document type row (ended by LF and CR), the
// head with the title, the content type and any extra head rows (each ended
// by LF), then the body's start with the author and the title as headings,
// ending in "<br><br><p>".  The texts are written unchanged.
std::string BookHeader(const std::string& document_type,
                       const std::string& extra_head_rows,
                       const BookContext& book);

// The joined book's footer.
inline const std::string kBookFooter = "\n</body>\n</html>";

// Closes the output, moving it into place, and reports the success.
ConversionOutcome ReportSuccess(TextFile& output, const BookContext& book,
                                Reporter& reporter);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_DRIVER_H_
