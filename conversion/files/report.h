// How a conversion speaks to its user.
//
// The converter has two ways of telling the user something it found itself:
// ReportMessage (results, a wrong format, a missing input), after which the
// conversion goes on or ends normally, and FatalStop (a file that cannot be
// opened or created), after which the program ends.  The window shows both in
// a modal message box; the command-line tool writes them to its streams; the
// tests record them.  Every other file failure is an EInOutError
// (text_file.h), which the caller of the conversion shows in an error box.
//
// A conversion that has written its book says so with ReportSuccess, a call
// of its own, so that a reporter knows a success without reading the text:
// the window offers to open the book, the command line prints it on
// standard output.  Shown as a message, it is "Successfully make file "
// followed by the output's name.
//
// A message may say why on a second line: its first line is the message as
// it has always been (scripts and tests match it), then LF and the reason
// ("Read-only file system", "not a zip archive").  The window shows the
// reason as the box's detail, the command line as a second line.
//
// Inside the conversion code a fatal failure is raised with RaiseFatalStop:
// the conversion unwinds (its files are released, a half-written output is
// discarded) and the driver then calls Reporter::FatalStop with the text.
//
// Progress and cancelling.  The modes call ReportProgress once per page or
// content document; the reporter hears how far the conversion is and may ask
// it to stop.  A conversion asked to stop unwinds as a fatal stop does (its
// output is discarded, an old file at the output's name keeps its bytes)
// and ends as cancelled, without a message.  The modes never know who
// listens: the window shows a progress bar, the command line a line on a
// terminal, the tests count.
//
// Before the pages can be counted (a manual's pages are found by following
// its links, which for a large manual takes a while), the conversion calls
// ReportPagesFound as pages are found, so that the user sees work moving
// from the first second ("Reading pages: 12,400 found").
//
// A book that links pages it does not hold still joins; before its success
// the reporter hears which pages were missing (MissingPages), each with the
// page whose link named it, so that it can list them.

#ifndef LEAFWRIGHT_CONVERSION_FILES_REPORT_H_
#define LEAFWRIGHT_CONVERSION_FILES_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace leafwright {

// first, then LF and reason when there is a reason; first alone otherwise.
std::string WithReason(const std::string& first, const std::string& reason);

// The message's first line and its reason (empty when it has none).
struct MessageLines {
  std::string first;
  std::string reason;
};
MessageLines SplitReason(const std::string& message);

// The first words of the success message, which the output's name follows.
inline const std::string kSuccessMessage = "Successfully make file ";

// The success message for a book written to output_file_name.
std::string SuccessMessage(const std::string& output_file_name);

// A page that the book links but that could not be found.
struct MissingPage {
  std::string name;         // the missing page, as the user would name it
  std::string linked_from;  // the page whose link named it (may be empty)
};

// What a reporter shows while pages are found: "Reading pages: 12,400
// found", the number's thousands separated by ','.
std::string PagesFoundText(std::size_t found);

// A missing page as one line of a list: "missing.html (linked from
// index.html)", or the page's name alone when no page linked it.
std::string MissingPageLine(const MissingPage& page);

class Reporter {
 public:
  virtual ~Reporter() = default;

  // The book has been written to output_file_name (and put in place).
  // reason, when not empty, is what the book lacked (pages that were
  // missing), for the message's second line.  Shown, unless a reporter shows
  // it otherwise, as the message WithReason(SuccessMessage(output_file_name),
  // reason).
  virtual void ReportSuccess(const std::string& output_file_name,
                             const std::string& reason = std::string()) {
    ReportMessage(WithReason(SuccessMessage(output_file_name), reason));
  }

  // Shows text exactly as given (no period added) and returns when the user
  // has taken note of it.
  virtual void ReportMessage(const std::string& text) = 0;

  // Shows text, then ends the program.  The window's implementation never
  // returns; others (the command line, tests) may, and the driver then ends
  // the conversion without doing anything further.
  virtual void FatalStop(const std::string& text) = 0;

  // How far the conversion is: done pages or documents of total (0 when the
  // total is not known ahead, as for a page chain), and the bytes written to
  // the output so far.  Called from the thread that runs the conversion.
  virtual void Progress(std::size_t /*done*/, std::size_t /*total*/,
                        std::uint64_t /*bytes*/) {}

  // How many of the book's pages have been found so far, while they are
  // still being found (before Progress is called).  Called from the thread
  // that runs the conversion, often: a reporter that shows it decides how
  // often it redraws.
  virtual void PagesFound(std::size_t /*found*/) {}

  // The pages that the book links but that were missing, in the order they
  // were first linked; called once, before ReportSuccess, when there are any.
  virtual void MissingPages(const std::vector<MissingPage>& /*missing*/) {}

  // True when the conversion should stop at its next step.  May be called
  // from the thread that runs the conversion while another asks to cancel.
  virtual bool CancelRequested() { return false; }

 private:
  friend void ReportProgress(Reporter&, std::size_t, std::size_t,
                             std::uint64_t);
  friend void ReportFinalProgress(Reporter&, std::uint64_t);
  // The counts that ReportProgress gave last.
  std::size_t reported_done_ = 0;
  std::size_t reported_total_ = 0;
};

// Keeps every message in the order the conversion gave them, for a caller
// that looks at them afterwards (tests, the fuzz targets): each message's
// first line, and apart from it its reason.
class RecordingReporter : public Reporter {
 public:
  void ReportMessage(const std::string& text) override {
    MessageLines lines = SplitReason(text);
    messages.push_back(lines.first);
    reasons.push_back(lines.reason);
  }
  void FatalStop(const std::string& text) override {
    ReportMessage(text);
    fatal_messages.push_back(messages.back());
  }

  std::vector<std::string> messages;        // every message, fatal ones too
  std::vector<std::string> reasons;         // each message's reason, or ""
  std::vector<std::string> fatal_messages;  // those given to FatalStop
};

// Thrown by RaiseFatalStop; caught by the driver only.
struct FatalStopRequest {
  std::string message;
};

// Thrown by ReportProgress when the reporter asks the conversion to stop;
// caught by the driver only.
struct CancelRequest {};

// Tells the reporter how far the conversion is, then abandons the conversion
// (CancelRequest) when the reporter asks it to stop.
void ReportProgress(Reporter& reporter, std::size_t done, std::size_t total,
                    std::uint64_t bytes);

// Tells the reporter how many pages have been found so far, then abandons
// the conversion (CancelRequest) when the reporter asks it to stop.
void ReportPagesFound(Reporter& reporter, std::size_t found);

// The figures of a book that is complete but not yet in place: the counts
// last reported, with bytes, all that was written.  Like ReportProgress it
// abandons the conversion when the reporter asks it to stop, so that a
// cancel that comes before the book is put in place leaves nothing behind.
void ReportFinalProgress(Reporter& reporter, std::uint64_t bytes);

// The longest fatal message shown whole: its text and a path that the file
// system could open.  A longer message names a path that no file can have.
constexpr std::size_t kFatalMessageLimit = 64 + 4096;


// Abandons the running conversion with a fatal message.  A message longer
// than kFatalMessageLimit is cut there (not inside a UTF-8 character) and
// ends in "...", so that a name of any length gives a message of bounded
// size.  A reason, when given, follows on a second line.
[[noreturn]] void RaiseFatalStop(std::string message,
                                 const std::string& reason = std::string());

// The text of the error box for an exception's message: the message, with "."
// appended when its last character sorts after "." by byte value.
std::string ErrorBoxText(const std::string& message);

// The caption of every message box: the program file's name without its
// folder, cut before its first period, with every character after the first
// turned to lower case.
std::string ApplicationTitle(const std::string& program_path);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_REPORT_H_
