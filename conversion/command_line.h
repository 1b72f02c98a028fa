// The command line's side of a conversion: what leafwright-convert tells
// its user, and how each way a conversion ends becomes its exit status.
//
// CommandLineReporter prints the success message to standard output and
// every other message to standard error, a message with a reason as two
// lines.  After a success, the pages that were missing follow on standard
// error, one a line with the page that linked them ("  missing.html
// (linked from index.html)").  On a terminal, standard error also shows one
// line of progress, rewritten in place and cleared before any message:
// "Reading pages: 12,400 found" while a book's pages are found, then "3 of
// 10 documents, 12 KB written" (or "3 pages, ..." where the total is not
// known ahead).
//
// ConvertForCommandLine runs a conversion and gives its exit status: 0
// joined, 1 wrong format, 2 a fatal stop or any failure, 64 no input.  A
// failure that leaves the conversion as an exception (a file failure, memory
// that ran out, anything else) is caught there: the conversion has unwound,
// so no temporary file stays and a file at the output's name keeps its
// bytes, and the failure is said as the window's error box says it.
//
// A folder given as the book is said plainly (FolderInputText), with the
// book it may hold.

#ifndef LEAFWRIGHT_CONVERSION_COMMAND_LINE_H_
#define LEAFWRIGHT_CONVERSION_COMMAND_LINE_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/files/console.h"
#include "conversion/files/report.h"

namespace leafwright {

// The exit statuses of leafwright-convert.
constexpr int kExitSuccess = 0;
constexpr int kExitWrongFormat = 1;
constexpr int kExitFailure = 2;
constexpr int kExitUsage = 64;

// Writes text to a stream: WriteToConsole, unless a test records it.
using ConsoleWriter = std::function<void(ConsoleStream, std::string_view)>;

class CommandLineReporter : public Reporter {
 public:
  // show_progress: standard error is a terminal.
  explicit CommandLineReporter(bool show_progress,
                               ConsoleWriter write = WriteToConsole);
  ~CommandLineReporter() override;

  CommandLineReporter(const CommandLineReporter&) = delete;
  CommandLineReporter& operator=(const CommandLineReporter&) = delete;

  void ReportSuccess(const std::string& output_file_name,
                     const std::string& reason) override;
  void ReportMessage(const std::string& text) override;
  void FatalStop(const std::string& text) override;
  void Progress(std::size_t done, std::size_t total,
                std::uint64_t bytes) override;
  void PagesFound(std::size_t found) override;
  void MissingPages(const std::vector<MissingPage>& missing) override;

 private:
  void ShowProgressLine(const std::string& line);
  void ClearProgress();

  bool show_progress_;
  ConsoleWriter write_;
  bool progress_shown_ = false;
  // When the pages found were last shown: a large book finds thousands a
  // second, and the line is redrawn only every so often.
  std::chrono::steady_clock::time_point found_shown_at_;
  std::vector<MissingPage> missing_;
};

// What the command line asks: the conversion's request, and whether -a and
// -t were given (otherwise the book's own creator and title are read).
struct CommandLineRequest {
  ConversionRequest conversion;
  bool author_given = false;
  bool title_given = false;
};

// Fills in the book's own names where none was given, runs the conversion
// with reporter and returns the exit status.  Every failure is said through
// reporter.ReportMessage and ends with kExitFailure.
int ConvertForCommandLine(CommandLineRequest request, Reporter& reporter);

// The exit status of a conversion that ended as outcome.
int ExitStatusOf(ConversionOutcome outcome);

// The message for a folder given where a book's first file belongs, with
// the book it may hold: its "index.html", or its one package or one page
// chain's first file when that is the only one of these it holds.
std::string FolderInputText(const std::string& folder);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_COMMAND_LINE_H_
