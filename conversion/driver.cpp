#include "conversion/driver.h"

#include <cerrno>
#include <new>

#include "conversion/complete/chm.h"
#include "conversion/complete/complete_package.h"
#include "conversion/complete/complete_page_chain.h"
#include "conversion/complete/epub.h"
#include "conversion/complete/manual.h"
#include "conversion/files/file_system.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/text_file.h"
#include "conversion/plain/package.h"
#include "conversion/plain/book_frame.h"
#include "conversion/plain/page_chain.h"

namespace leafwright {
namespace {

// The longest file name most file systems take, in bytes.
constexpr std::size_t kLongestFileName = 255;
const std::string kOutputExtension = ".html";

const char kOwnFileReason[] = "the output is the book's own file";

bool SameFile(const std::string& a, const std::string& b) {
  FileInfo first;
  FileInfo second;
  return Files().Inspect(a, &first).ok() && Files().Inspect(b, &second).ok() &&
         first.SameFileAs(second);
}

// A text as a part of a file name in the book's folder, one that travels
// to any system (path_rules.h): what some system cannot hold in a name
// becomes '-', white space one space, quotes, dashes and spaces at its ends
// are dropped, and "." or ".." is no part at all.
std::string NamePart(const std::string& text) {
  std::string part = TravellingNamePart(text);
  return part == "." || part == ".." ? std::string() : part;
}

// text cut to at most limit bytes, not inside a UTF-8 character.
std::string CutToBytes(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  text.erase(cut);
  return text;
}

std::string LastComponent(const std::string& path) {
  return path.substr(LastComponentStart(path));
}

// The reason why the output cannot be created.
std::string CreateFailureReason(const TextFile& output,
                                const std::string& input_file_name) {
  if (SameFile(output.name(), input_file_name)) return kOwnFileReason;
  return output.failure_reason();
}

// An input whose kind is not known is not opened; it must exist, though, or
// it is a file that cannot be opened.
void RequireExisting(const std::string& input_file_name) {
  FileInfo info;
  FileStatus status = Files().Inspect(input_file_name, &info);
  if (!status.ok()) {
    RaiseFatalStop("Fatal error! Unable to open file: " + input_file_name,
                   status.reason);
  }
}

// Opens the input, creates the output and runs the mode that the input's name
// chooses.  A fatal failure leaves by FatalStopRequest, a cancel by
// CancelRequest, a file failure by EInOutError; any way, both TextFiles
// release their files on the way out and the output's name keeps what it held
// before.
ConversionOutcome RunConversion(const ConversionRequest& request,
                                Reporter& reporter) {
  // The kind comes from the name alone, so an input of no known kind is
  // never opened: whatever it is (a FIFO named notes.txt, say), it is of the
  // wrong format at once.
  const BookKind kind = ChooseBookKind(request.input_file_name);
  TextFile input(request.input_file_name);
  if (kind == BookKind::kUnknown) {
    RequireExisting(request.input_file_name);
  } else if (input.OpenRead() != 0) {
    RaiseFatalStop("Fatal error! Unable to open file: " +
                       request.input_file_name,
                   input.failure_reason());
  }
  BookContext book;
  book.input_file_name = request.input_file_name;
  book.book_folder = BookFolder(request.input_file_name);
  book.author = request.author;
  book.title = BookTitle(request);
  book.complete = request.complete;
  book.output_file_name = OutputFileName(request);
  TextFile output(book.output_file_name);
  const int created = output.OpenReplace(request.replace);
  if (created == kNameTaken) return ConversionOutcome::kOutputNameTaken;
  if (created != 0) {
    RaiseFatalStop("Fatal error! Unable to create file: " +
                       book.output_file_name,
                   CreateFailureReason(output, request.input_file_name));
  }
  switch (kind) {
    case BookKind::kPageChain:
      if (book.complete) {
        return ConvertCompletePageChain(
            input, output, book, reporter,
            PageChainFrame{PageChainHeader(book), kBookFooter});
      }
      return ConvertPageChain(input, output, book, reporter);
    case BookKind::kPackage:
      if (book.complete) {
        return ConvertCompleteFolderPackage(input, output, book, reporter);
      }
      return ConvertPackage(input, output, book, reporter);
    case BookKind::kEpub:
      return ConvertEpub(input, output, book, reporter);
    case BookKind::kManual:
      return ConvertManual(input, output, book, reporter);
    case BookKind::kChm:
      return ConvertChm(input, output, book, reporter);
    case BookKind::kUnknown:
      break;
  }
  return RejectWrongFormat(input, output, reporter, kUnknownKindReason);
}

}  // namespace

std::string FailureText(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
    return "Not enough memory to join the book.";
  } catch (const std::exception& error) {
    // EInOutError's message among them.
    return ErrorBoxText(error.what());
  } catch (...) {
    return "Unknown failure.";
  }
}

std::string WhyNotABook(const std::string& input_file_name) {
  FileInfo info;
  FileStatus status = Files().Inspect(input_file_name, &info);
  if (!status.ok()) return status.reason;
  if (info.folder) return SystemErrorText(EISDIR);
  if (!info.regular) return kNotARegularFileReason;
  if (ChooseBookKind(input_file_name) == BookKind::kUnknown) {
    return kUnknownKindReason;
  }
  return std::string();
}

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
  } catch (const CancelRequest&) {
    return ConversionOutcome::kCancelled;
  } catch (const EInOutError& failure) {
    // A file came to the output's name while the book was joined.
    if (failure.code() != kNameTaken) throw;
    return ConversionOutcome::kOutputNameTaken;
  }
}

std::string BookName(const std::string& input_file_name) {
  BookKind kind = ChooseBookKind(input_file_name);
  if (kind == BookKind::kEpub || kind == BookKind::kChm) {
    std::string file = LastComponent(input_file_name);
    return file.substr(0, file.rfind('.'));
  }
  std::string folder = BookFolder(input_file_name);
  if (!folder.empty()) folder.pop_back();  // its last '/'
  return LastComponent(folder);
}

std::string BookTitle(const ConversionRequest& request) {
  return request.title.empty() ? BookName(request.input_file_name)
                               : request.title;
}

std::string DefaultOutputName(const std::string& author,
                              const std::string& title) {
  const std::string author_part = NamePart(author);
  const std::string title_part = NamePart(title);
  std::string stem = author_part;
  if (!stem.empty() && !title_part.empty()) stem += " - ";
  stem += title_part;
  if (stem.empty()) stem = "book";
  // A cut may leave a space or a dash at the end.
  stem = TravellingNamePart(
      CutToBytes(stem, kLongestFileName - kOutputExtension.size()));
  return HoldableFileName(stem + kOutputExtension);
}

std::string OutputFileName(const ConversionRequest& request) {
  if (request.output_name_chosen) return request.save_dialog_file_name;
  return BookFolder(request.input_file_name) +
         DefaultOutputName(request.author, BookTitle(request));
}

}  // namespace leafwright
