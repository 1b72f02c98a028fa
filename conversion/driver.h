// The conversion driver: what runs when the user presses Convert.
//
// It checks that an input was selected, derives the book's folder, opens the
// input, decides the output's name, creates the output and hands both files to
// the conversion mode chosen by the end of the input's path: "cover.html" is a
// page chain, ".opf" (in any letter case) a package, ".epub" (likewise) an
// EPUB, ".chm" (likewise) a CHM book (complete/chm.h), any other ".html",
// ".htm", ".xhtml" or ".xht" page an HTML manual (complete/manual.h),
// anything else is rejected as a wrong format (book/book_kind.h).  The
// driver alone chooses between the plain joined book (plain/) and the
// complete book (complete/); the modes end through conversion.h and never
// call back into the driver or into each other.
//
// No author or title is invented: an empty author is left out of the book's
// header and of its default name, and an empty title is the book's name (an
// EPUB's or a CHM's file name without its extension, else its folder's
// name).  Filling
// them from the book's own dc:creator and dc:title is the caller's part (the
// window does it when a book is selected, the command line when -a or -t is
// not given), so both write the same bytes.  With
// ConversionRequest::complete a package or a page chain is joined as the
// complete book (complete_book.h), whose pictures, styles and links work
// wherever it is saved.
//
// The default output name stays in the book's folder whatever the texts
// hold, and travels to any system (path_rules.h): what FAT, NTFS or Windows
// cannot hold (< > : " / \ | ? *, control characters) becomes '-', a run of
// white space one space, quotes, dashes and spaces at the ends of the author
// and of the title are dropped, a part that is "." or ".." is left out, and
// a name too long for the file system is cut (not inside a UTF-8
// character).  A name the user chose is used as it is.
//
// Messages give a reason on their second line: the system's text for an
// input or output that cannot be opened or created, what the book lacks for
// a wrong format.  An input of no known kind is not opened; one that does
// not exist cannot be opened.
//
// The reporter hears of each page or document (Reporter::Progress) and may
// cancel: the conversion then ends as kCancelled, leaving nothing behind.
//
// The output is written as a replacement (TextFile::OpenReplace): a file that
// already stands at the output's name keeps its bytes unless the conversion
// succeeds, and is replaced only as ConversionRequest::replace lets it be;
// a file it may not replace ends the conversion as kOutputNameTaken, without
// a message, whether it stood there at the start or came meanwhile.
//
// EInOutError is not caught here (but for the one that says the output's
// name was taken): it leaves ConvertBook, the conversion's
// files are released on the way out, and the caller shows the error box.

#ifndef LEAFWRIGHT_CONVERSION_DRIVER_H_
#define LEAFWRIGHT_CONVERSION_DRIVER_H_

#include <exception>
#include <string>

#include "conversion/book/book_kind.h"
#include "conversion/conversion.h"
#include "conversion/files/report.h"

namespace leafwright {

// Runs one conversion.  Throws EInOutError for a failing file operation.
// An input that WhyNotABook refuses ends as the conversion of it always
// ended: a fatal stop, or a wrong format for a file of no known kind.
ConversionOutcome ConvertBook(const ConversionRequest& request,
                              Reporter& reporter);

// The error box's text for a failure that left ConvertBook (or the
// reading of a book's names) as an exception: "Not enough memory to join
// the book." for memory that ran out, otherwise the message of the failure
// (EInOutError's, or any std::exception's) as ErrorBoxText gives it, and
// "Unknown failure." for what is no std::exception.  The conversion has
// unwound by then: its temporary output is gone and a file at the output's
// name keeps its bytes.
std::string FailureText(std::exception_ptr failure);

// Why the file that input_file_name names can never be joined as it stands
// now: it is missing, a folder or no regular file (what opening it would
// say), or it exists but its name is of no known kind.  Empty when it may be
// a book.  Nothing is opened to find out.
std::string WhyNotABook(const std::string& input_file_name);

// The book's name, the title of a book that is given none: an EPUB's or a
// CHM's file name without its extension, otherwise the name of the book's
// folder.
std::string BookName(const std::string& input_file_name);

// The title the book is written under: title, or the book's name when empty.
std::string BookTitle(const ConversionRequest& request);

// author + " - " + title + ".html", or title + ".html" for an empty author,
// mended so that it names a file in the book's folder (see above).
std::string DefaultOutputName(const std::string& author,
                              const std::string& title);

// The output's name: the save dialog's name when one was chosen, otherwise
// BookFolder followed by the default output name of the author and
// BookTitle.
std::string OutputFileName(const ConversionRequest& request);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_DRIVER_H_
