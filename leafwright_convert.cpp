// leafwright-convert: the window's conversion, without the window.
//
//   leafwright-convert [-a AUTHOR] [-t TITLE] [-o OUTPUT] [--complete] INPUT
//
// INPUT is the book's first file ("...cover.html", a ".opf" package or an
// ".epub"); it is made absolute, as the window's open dialog would give it.
// Without -a or -t the book's own creator or title is used where it names
// one, as the window fills its boxes when a book is selected; no author
// leaves the author out, no title is the book's name.  -o names the output as
// the save dialog would, and replaces a file of that name as cp does;
// --complete asks for the complete book, as the save dialog's "Web page,
// complete" filter does (an EPUB always gives it).  The success message goes
// to standard output, every other message to standard error (its reason, if
// any, on a second line).  While the book is joined, a one-line progress is
// shown on standard error when that is a terminal.  Exit status: 0 success,
// 1 wrong format, 2 a fatal stop or a file failure, 64 bad usage.

#include <getopt.h>

#include <string>
#include <vector>

#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "conversion/files/console.h"
#include "conversion/files/file_system.h"
#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/report.h"
#include "conversion/files/temporary_output.h"
#include "conversion/files/text_file.h"

namespace {

using leafwright::ConsoleStream;
using leafwright::WriteToConsole;

constexpr int kExitSuccess = 0;
constexpr int kExitWrongFormat = 1;
constexpr int kExitFailure = 2;
constexpr int kExitUsage = 64;

const char kUsage[] =
    "usage: leafwright-convert [-a AUTHOR] [-t TITLE] [-o OUTPUT] [--complete] "
    "INPUT";

const char kHelp[] =
    "Joins a book stored as many HTML files into one HTML file.\n"
    "\n"
    "  INPUT               the book's first file: a page chain's "
    "\"...cover.html\",\n"
    "                      an OEB/OPF package \"*.opf\" or an EPUB "
    "\"*.epub\"\n"
    "  -a, --author AUTHOR the author (default: the book's creator, else "
    "none)\n"
    "  -t, --title TITLE   the title (default: the book's title, else the "
    "book's\n"
    "                      name: the .epub's name or the book's folder's)\n"
    "  -o, --output OUTPUT the joined book's file name (default: in the "
    "book's\n"
    "                      folder, \"AUTHOR - TITLE.html\", or "
    "\"TITLE.html\")\n"
    "      --complete      the complete book: one file whose pictures, "
    "styles and\n"
    "                      links work wherever it is saved (always for an "
    "EPUB)\n"
    "  -h, --help          this text\n"
    "      --version       the version\n"
    "\n"
    "Exit status: 0 joined, 1 wrong format, 2 fatal or file failure, 64 bad "
    "usage.\n";

// Prints the success message to standard output and every other message to
// standard error, a message with a reason as two lines.  On a terminal,
// standard error also shows a progress line, rewritten in place and cleared
// before any message.
class StreamReporter : public leafwright::Reporter {
 public:
  explicit StreamReporter(bool show_progress) : show_progress_(show_progress) {}
  ~StreamReporter() override { ClearProgress(); }

  void ReportSuccess(const std::string& output_file_name,
                     const std::string& reason) override {
    ClearProgress();
    WriteToConsole(ConsoleStream::kOutput,
                   leafwright::WithReason(
                       leafwright::SuccessMessage(output_file_name), reason) +
                       "\n");
  }
  void ReportMessage(const std::string& text) override {
    ClearProgress();
    WriteToConsole(ConsoleStream::kError, text + "\n");
  }
  void FatalStop(const std::string& text) override {
    ClearProgress();
    WriteToConsole(ConsoleStream::kError, text + "\n");
  }
  void Progress(std::size_t done, std::size_t total,
                std::uint64_t bytes) override {
    if (!show_progress_) return;
    std::string line = std::to_string(done);
    line += total > 0 ? " of " + std::to_string(total) + " documents"
                      : (done == 1 ? " page" : " pages");
    line += ", " + std::to_string(bytes / 1024) + " KB written";
    WriteToConsole(ConsoleStream::kError, "\r" + line + "\x1b[K");
    progress_shown_ = true;
  }

 private:
  void ClearProgress() {
    if (!progress_shown_) return;
    WriteToConsole(ConsoleStream::kError, "\r\x1b[K");
    progress_shown_ = false;
  }

  bool show_progress_;
  bool progress_shown_ = false;
};

std::string MakeAbsolute(const std::string& path) {
  if (leafwright::IsAbsolutePath(path)) return path;
  std::string folder;
  if (!leafwright::Files().CurrentFolder(&folder).ok() || folder.empty()) {
    return path;
  }
  if (!leafwright::IsPathSeparator(folder.back())) {
    folder += leafwright::PreferredSeparator();
  }
  return folder + path;
}

int ExitStatusOf(leafwright::ConversionOutcome outcome) {
  switch (outcome) {
    case leafwright::ConversionOutcome::kSucceeded: return kExitSuccess;
    case leafwright::ConversionOutcome::kWrongFormat: return kExitWrongFormat;
    case leafwright::ConversionOutcome::kNoInput: return kExitUsage;
    case leafwright::ConversionOutcome::kFatalStop:
    case leafwright::ConversionOutcome::kCancelled:
    case leafwright::ConversionOutcome::kOutputNameTaken: break;
  }
  return kExitFailure;
}

int UsageError() {
  WriteToConsole(ConsoleStream::kError, std::string(kUsage) + "\n");
  return kExitUsage;
}

}  // namespace

int leafwright::ProgramMain(std::vector<std::string> arguments) {
  // The arguments (UTF-8) as getopt_long takes them.
  std::vector<char*> argument_pointers;
  for (std::string& argument : arguments) {
    argument_pointers.push_back(argument.data());
  }
  argument_pointers.push_back(nullptr);
  const int argc = static_cast<int>(arguments.size());
  char** argv = argument_pointers.data();
  // An interrupted conversion leaves no temporary file behind.
  leafwright::InstallInterruptCleanup();
#ifdef LEAFWRIGHT_NAMED_TEMPORARIES_ONLY
  // The tests' build: behaves as on a file system without unnamed files.
  leafwright::SetNamedTemporariesOnly(true);
#endif
  leafwright::ConversionRequest request;
  bool author_given = false;
  bool title_given = false;

  enum { kVersionOption = 1000, kCompleteOption };
  const option options[] = {
      {"author", required_argument, nullptr, 'a'},
      {"title", required_argument, nullptr, 't'},
      {"output", required_argument, nullptr, 'o'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersionOption},
      {"complete", no_argument, nullptr, kCompleteOption},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  int option_char;
  while ((option_char = getopt_long(argc, argv, "a:t:o:h", options,
                                    nullptr)) != -1) {
    switch (option_char) {
      case 'a':
        request.author = optarg;
        author_given = true;
        break;
      case 't':
        request.title = optarg;
        title_given = true;
        break;
      case 'o':
        request.output_name_chosen = true;
        request.save_dialog_file_name = optarg;
        break;
      case 'h':
        WriteToConsole(ConsoleStream::kOutput,
                       std::string(kUsage) + "\n\n" + kHelp);
        return kExitSuccess;
      case kCompleteOption:
        request.complete = true;
        break;
      case kVersionOption:
        WriteToConsole(ConsoleStream::kOutput,
                       "leafwright-convert " LEAFWRIGHT_VERSION "\n");
        return kExitSuccess;
      default:
        WriteToConsole(ConsoleStream::kError,
                       "leafwright-convert: unknown option or missing value: " +
                           std::string(argv[optind - 1]) + "\n");
        return UsageError();
    }
  }
  if (argc - optind != 1 || argv[optind][0] == '\0') return UsageError();
  request.input_file_name = MakeAbsolute(argv[optind]);
  if (!author_given || !title_given) {
    const leafwright::BookMetadata book =
        leafwright::ReadBookMetadata(request.input_file_name);
    if (!author_given) request.author = book.creator;
    if (!title_given) request.title = book.title;
  }

  StreamReporter reporter(leafwright::StandardErrorIsTerminal());
  try {
    return ExitStatusOf(leafwright::ConvertBook(request, reporter));
  } catch (const leafwright::EInOutError& error) {
    WriteToConsole(ConsoleStream::kError,
                   leafwright::ErrorBoxText(error.what()) + "\n");
    return kExitFailure;
  }
}
