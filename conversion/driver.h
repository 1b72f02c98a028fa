// The conversion driver: what runs when the user presses Convert.
//
// It checks that an input was selected, derives the book's folder, opens the
// input, decides the output's name, creates the output and hands both files to
// the conversion mode chosen by the end of the input's path: "cover.html" is a
// page chain, ".opf" (in any letter case) a package, ".epub" (likewise) an
// EPUB, anything else is rejected as a wrong format.  The modes end through
// book_frame.h and never call back into the driver.
//
// Where the author or the title is still the box's initial text, the book's
// own creator or title (book_metadata.h) takes its place, in the joined book
// and in the default output name.  With ConversionRequest::complete a
// package or a page chain is joined as the complete book (complete_book.h),
// whose pictures, styles and links work wherever it is saved.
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

#include "conversion/book_frame.h"
#include "conversion/report.h"

namespace leafwright {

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

enum class BookKind { kPageChain, kPackage, kEpub, kUnknown };

// Chooses the mode by the first occurrence of "cover.html" (then ".opf", then
// ".epub") in the input path: it must end the path.  "cover.html" is matched
// as it is written, ".opf" and ".epub" in any letter case (".OPF", ".Epub").
BookKind ChooseBookKind(const std::string& input_file_name);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_DRIVER_H_
