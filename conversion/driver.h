// The conversion driver: what runs when the user presses Convert.
//
// It checks that an input was selected, derives the book's folder, opens the
// input, decides the output's name, creates the output and hands both files to
// the conversion mode chosen by the end of the input's path: "cover.html" is a
// page chain, ".opf" (in any letter case) a package, ".epub" (likewise) an
// EPUB, anything else is rejected as a wrong format (book/book_kind.h).  The
// driver alone chooses between the plain joined book (plain/) and the complete
// book (complete/); the modes end through conversion.h and never call back
// into the driver or into each other.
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

#include "conversion/book/book_kind.h"
#include "conversion/conversion.h"
#include "conversion/files/report.h"

namespace leafwright {

// Runs one conversion.  Throws EInOutError for a failing file operation.
ConversionOutcome ConvertBook(const ConversionRequest& request,
                              Reporter& reporter);

// author + " - " + title + ".html", the texts unchanged.
std::string DefaultOutputName(const std::string& author,
                              const std::string& title);

// The output's name: the save dialog's name when one was chosen, otherwise
// BookFolder followed by the default output name.
std::string OutputFileName(const ConversionRequest& request);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_DRIVER_H_
