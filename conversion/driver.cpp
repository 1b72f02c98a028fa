#include "conversion/driver.h"

#include "conversion/book_metadata.h"
#include "conversion/complete_page_chain.h"
#include "conversion/epub.h"
#include "conversion/package.h"
#include "conversion/page_chain.h"
#include "conversion/text_file.h"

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
        return ConvertCompletePageChain(input, output, book, reporter);
      }
      return ConvertPageChain(input, output, book, reporter);
    case BookKind::kPackage:
      return ConvertPackage(input, output, book, reporter);
    case BookKind::kEpub:
      return ConvertEpub(input, output, book, reporter);
    case BookKind::kUnknown:
      break;
  }
  return RejectWrongFormat(input, output, reporter);
}

// True when the first occurrence of ending in text ends the text.
bool FirstOccurrenceEnds(const std::string& text, const std::string& ending) {
  std::size_t at = text.find(ending);
  return at != std::string::npos && at + ending.size() == text.size();
}

// text with the letters A to Z made lower case; other bytes unchanged.
std::string AsciiLowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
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

std::string BookFolder(const std::string& input_file_name) {
  std::size_t slash = input_file_name.rfind('/');
  return slash == std::string::npos ? std::string()
                                    : input_file_name.substr(0, slash + 1);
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

BookKind ChooseBookKind(const std::string& input_file_name) {
  if (FirstOccurrenceEnds(input_file_name, "cover.html")) {
    return BookKind::kPageChain;
  }
  std::string lower = AsciiLowerCase(input_file_name);
  if (FirstOccurrenceEnds(lower, ".opf")) return BookKind::kPackage;
  if (FirstOccurrenceEnds(lower, ".epub")) return BookKind::kEpub;
  return BookKind::kUnknown;
}

}  // namespace leafwright
