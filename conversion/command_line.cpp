/*
 * Turns a conversion's events into console text and its outcome into an exit status. Progress and
 * PagesFound draw over one line and set progress_shown_, and the message methods clear that line
 * before they write. MissingPages only stores its list, so it has to be called before
 * ReportSuccess, which prints the list and empties it. ConvertForCommandLine drives the run with
 * whatever Reporter it is given.
 */
#include "conversion/command_line.h"

#include <exception>
#include <utility>

#include "conversion/book/book_kind.h"
#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "conversion/files/file_system.h"
#include "conversion/files/folder_listing.h"
#include "conversion/files/path_rules.h"

namespace leafwright {
namespace {

// How often at most the pages found are redrawn.
constexpr std::chrono::milliseconds kFoundRedraw(100);

// Erases the line the cursor stands on, from its start.
const char kEraseLine[] = "\r\x1b[K";

bool IsRegularFile(const std::string& path) {
  FileInfo info;
  return Files().Inspect(path, &info).ok() && info.regular;
}

}  // namespace

CommandLineReporter::CommandLineReporter(bool show_progress,
                                         ConsoleWriter write)
    : show_progress_(show_progress), write_(std::move(write)) {}

// Without this, a run that ends with no message would leave its progress line standing in the
// terminal.
CommandLineReporter::~CommandLineReporter() { ClearProgress(); }

void CommandLineReporter::ReportSuccess(const std::string& output_file_name,
                                        const std::string& reason) {
  ClearProgress();
  write_(ConsoleStream::kOutput,
         WithReason(SuccessMessage(output_file_name), reason) + "\n");
  std::string list;
  for (const MissingPage& page : missing_) {
    list += "  " + MissingPageLine(page) + "\n";
  }
  if (!list.empty()) write_(ConsoleStream::kError, list);
  missing_.clear();
}

void CommandLineReporter::ReportMessage(const std::string& text) {
  ClearProgress();
  write_(ConsoleStream::kError, text + "\n");
}

void CommandLineReporter::FatalStop(const std::string& text) {
  ReportMessage(text);
}

void CommandLineReporter::Progress(std::size_t done, std::size_t total,
                                   std::uint64_t bytes) {
  if (!show_progress_) return;
  std::string line = std::to_string(done);
  // A total of 0 means that it is not known. The kilobytes are rounded down, so 1023 bytes show as
  // 0 KB.
  line += total > 0 ? " of " + std::to_string(total) + " documents"
                    : (done == 1 ? " page" : " pages");
  line += ", " + std::to_string(bytes / 1024) + " KB written";
  ShowProgressLine(line);
}

void CommandLineReporter::PagesFound(std::size_t found) {
  if (!show_progress_) return;
  const auto now = std::chrono::steady_clock::now();
  // The time counts only while a line is on show: after a message has cleared it, the next call
  // draws at once, however recent the last one was.
  if (progress_shown_ && now - found_shown_at_ < kFoundRedraw) return;
  found_shown_at_ = now;
  ShowProgressLine(PagesFoundText(found));
}

void CommandLineReporter::MissingPages(
    const std::vector<MissingPage>& missing) {
  missing_ = missing;
}

void CommandLineReporter::ShowProgressLine(const std::string& line) {
  // The carriage return goes back to the line's start, and the escape sequence erases what lies
  // right of the new text, so that a shorter line leaves no tail of a longer one.
  write_(ConsoleStream::kError, "\r" + line + "\x1b[K");
  progress_shown_ = true;
}

void CommandLineReporter::ClearProgress() {
  if (!progress_shown_) return;
  write_(ConsoleStream::kError, kEraseLine);
  progress_shown_ = false;
}

int ExitStatusOf(ConversionOutcome outcome) {
  switch (outcome) {
    case ConversionOutcome::kSucceeded: return kExitSuccess;
    case ConversionOutcome::kWrongFormat: return kExitWrongFormat;
    case ConversionOutcome::kNoInput: return kExitUsage;
    case ConversionOutcome::kFatalStop:
    case ConversionOutcome::kCancelled:
    case ConversionOutcome::kOutputNameTaken: break;
  }
  return kExitFailure;
}

int ConvertForCommandLine(CommandLineRequest request, Reporter& reporter) {
  try {
    ConversionRequest& conversion = request.conversion;
    // The flags decide, not the strings, so an author given as empty stays empty. The book is read
    // for its names only when at least one was not given, and unreadable names come back empty
    // instead of ending the run.
    if (!request.author_given || !request.title_given) {
      const BookMetadata book = ReadBookMetadata(conversion.input_file_name);
      if (!request.author_given) conversion.author = book.creator;
      if (!request.title_given) conversion.title = book.title;
    }
    return ExitStatusOf(ConvertBook(conversion, reporter));
  } catch (...) {
    reporter.ReportMessage(FailureText(std::current_exception()));
    return kExitFailure;
  }
}

std::string FolderInputText(const std::string& folder) {
  std::string prefix = folder;
  // "book" becomes "book/", but an empty folder stays empty: a separator there would turn relative
  // names into names from the root.
  if (!prefix.empty() && !IsPathSeparator(prefix.back())) {
    prefix += PreferredSeparator();
  }
  // The book's likely first files: its index.html, its packages and its
  // page chains' first files.
  std::vector<std::string> candidates;
  for (const std::string& name : FolderEntries(folder)) {
    const BookKind kind = ChooseBookKind(name);
    const bool likely = FileNameKey(name) == FileNameKey("index.html") ||
                        kind == BookKind::kPackage ||
                        kind == BookKind::kPageChain;
    // The name is judged first, so only likely entries cost a look at the disk. The look also
    // drops a folder that happens to be called index.html.
    if (likely && IsRegularFile(prefix + name)) {
      candidates.push_back(prefix + name);
    }
  }
  const std::string text = folder + " is a folder";
  // Two or more candidates are treated like none, since nothing here tells which of them starts
  // the book.
  if (candidates.size() == 1) {
    return text + "; the book in it may be " + candidates.front();
  }
  return text + ", not a book's first file: " + kBookKindsText;
}

}  // namespace leafwright
