#include "conversion/driver.h"

#include "conversion/package.h"
#include "conversion/page_chain.h"
#include "conversion/text_file.h"

namespace leafwright {
namespace {

// Opens the input, creates the output and runs the mode that the input's name
// chooses.  A fatal failure leaves by FatalStopRequest, a file failure by
// EInOutError; either way both TextFiles release their files on the way out
// and the output's name keeps what it held before.
ConversionOutcome RunConversion(const ConversionRequest& request,
                                Reporter& reporter) {
  BookContext book;
  book.input_file_name = request.input_file_name;
  book.book_folder = BookFolder(request.input_file_name);
  book.author = request.author;
  book.title = request.title;

  TextFile input(book.input_file_name);
  if (input.OpenRead() != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " + book.input_file_name);
  }
  book.output_file_name = OutputFileName(request);
  TextFile output(book.output_file_name);
  if (output.OpenReplace() != 0) {
    RaiseFatalStop("Fatal error! Unable to create file: " +
                   book.output_file_name);
  }
  switch (ChooseBookKind(book.input_file_name)) {
    case BookKind::kPageChain:
      return ConvertPageChain(input, output, book, reporter);
    case BookKind::kPackage:
      return ConvertPackage(input, output, book, reporter);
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
  if (FirstOccurrenceEnds(AsciiLowerCase(input_file_name), ".opf")) {
    return BookKind::kPackage;
  }
  return BookKind::kUnknown;
}

}  // namespace leafwright
