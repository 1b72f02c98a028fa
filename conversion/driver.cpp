#include "conversion/driver.h"

#include "conversion/book/book_metadata.h"
#include "conversion/complete/complete_book.h"
#include "conversion/complete/complete_page_chain.h"
#include "conversion/complete/epub.h"
#include "conversion/files/text_file.h"
#include "conversion/plain/package.h"
#include "conversion/plain/page_chain.h"

namespace leafwright {
namespace {

// The request with the book's own creator and title in place of the boxes'
// initial texts, where the book names them.
ConversionRequest WithTextsOfTheBook(const ConversionRequest& request) {
  ConversionRequest named = request;
  if (request.author != kInitialAuthor && request.title != kInitialTitle) {
    return named;
  }
  BookMetadata metadata = ReadBookMetadata(request.input_file_name);
  if (request.author == kInitialAuthor && !metadata.creator.empty()) {
    named.author = metadata.creator;
  }
  if (request.title == kInitialTitle && !metadata.title.empty()) {
    named.title = metadata.title;
  }
  return named;
}

// Opens the input, creates the output and runs the mode that the input's name
// chooses.  A fatal failure leaves by FatalStopRequest, a file failure by
// EInOutError; either way both TextFiles release their files on the way out
// and the output's name keeps what it held before.
ConversionOutcome RunConversion(const ConversionRequest& request,
                                Reporter& reporter) {
  // The kind comes from the name alone, so an input of no known kind is
  // never opened: whatever it is (a FIFO named notes.txt, say), it is of the
  // wrong format at once.
  const BookKind kind = ChooseBookKind(request.input_file_name);
  TextFile input(request.input_file_name);
  if (kind != BookKind::kUnknown && input.OpenRead() != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " +
                   request.input_file_name);
  }
  ConversionRequest named = WithTextsOfTheBook(request);
  BookContext book;
  book.input_file_name = named.input_file_name;
  book.book_folder = BookFolder(named.input_file_name);
  book.author = named.author;
  book.title = named.title;
  book.complete = named.complete;
  book.output_file_name = OutputFileName(named);
  TextFile output(book.output_file_name);
  if (output.OpenReplace() != 0) {
    RaiseFatalStop("Fatal error! Unable to create file: " +
                   book.output_file_name);
  }
  switch (kind) {
    case BookKind::kPageChain:
      if (book.complete) {
        return ConvertCompletePageChain(input, output, book, reporter,
                                        ConvertPageChain);
      }
      return ConvertPageChain(input, output, book, reporter);
    case BookKind::kPackage:
      if (book.complete) {
        return ConvertCompleteFolderPackage(input, output, book, reporter);
      }
      return ConvertPackage(input, output, book, reporter);
    case BookKind::kEpub:
      return ConvertEpub(input, output, book, reporter);
    case BookKind::kUnknown:
      break;
  }
  return RejectWrongFormat(input, output, reporter);
}

}  // namespace

ConversionOutcome ConvertBook(const ConversionRequest& request,
                              Reporter& reporter) {
  if (request.input_file_name.empty()) {
    reporter.ReportMessage("You must select input file!");
    return ConversionOutcome::kNoInput;
  }
  try {
    return RunConversion(request, reporter);
  } catch (const FatalStopRequest& stop) {
    reporter.FatalStop(stop.message);
    return ConversionOutcome::kFatalStop;
  }
}

std::string DefaultOutputName(const std::string& author,
                              const std::string& title) {
  return author + " - " + title + ".html";
}

std::string OutputFileName(const ConversionRequest& request) {
  if (request.output_name_chosen) return request.save_dialog_file_name;
  return BookFolder(request.input_file_name) +
         DefaultOutputName(request.author, request.title);
}

}  // namespace leafwright
