// leafwright-convert: the window's conversion, without the window.
//
//   leafwright-convert [-a AUTHOR] [-t TITLE] [-o OUTPUT] [--complete] INPUT
//
// INPUT is the book's first file ("...cover.html", a ".opf" package or an
// ".epub"); it is made absolute, as the window's open dialog would give it.
// Without -a and -t the window's initial texts are used (and in their place
// the book's own creator and title, where it names them); -o names the
// output as the save dialog would; --complete asks for the complete book, as
// the save dialog's "Web page, complete" filter does (an EPUB always gives
// it).  The success message goes to standard output, every other
// message to standard error.  Exit status: 0 success, 1 wrong format, 2 a
// fatal stop or a file failure, 64 bad usage.

#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "conversion/driver.h"
#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/report.h"
#include "conversion/files/temporary_output.h"
#include "conversion/files/text_file.h"

namespace {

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
    "  -a, --author AUTHOR the author (default: the book's creator, else\n"
    "                      \"Type here book author\")\n"
    "  -t, --title TITLE   the title (default: the book's title, else\n"
    "                      \"Type here book title\")\n"
    "  -o, --output OUTPUT the joined book's file name (default: in the "
    "book's\n"
    "                      folder, \"AUTHOR - TITLE.html\")\n"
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
// standard error, one line each.
class StreamReporter : public leafwright::Reporter {
 public:
  void ReportMessage(const std::string& text) override {
    bool success = text.compare(0, leafwright::kSuccessMessage.size(),
                                leafwright::kSuccessMessage) == 0;
    (success ? std::cout : std::cerr) << text << std::endl;
  }
  void FatalStop(const std::string& text) override {
    std::cerr << text << std::endl;
  }
};

std::string MakeAbsolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string folder(4096, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (folder.size() > (1u << 20)) return path;
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  if (folder != "/") folder += '/';
  return folder + path;
}

int ExitStatusOf(leafwright::ConversionOutcome outcome) {
  switch (outcome) {
    case leafwright::ConversionOutcome::kSucceeded: return kExitSuccess;
    case leafwright::ConversionOutcome::kWrongFormat: return kExitWrongFormat;
    case leafwright::ConversionOutcome::kNoInput: return kExitUsage;
    case leafwright::ConversionOutcome::kFatalStop: break;
  }
  return kExitFailure;
}

int UsageError() {
  std::cerr << kUsage << std::endl;
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  // An interrupted conversion leaves no temporary file behind.
  leafwright::InstallInterruptCleanup();
#ifdef LEAFWRIGHT_NAMED_TEMPORARIES_ONLY
  // The tests' build: behaves as on a file system without unnamed files.
  leafwright::SetNamedTemporariesOnly(true);
#endif
  leafwright::ConversionRequest request;
  request.author = leafwright::kInitialAuthor;
  request.title = leafwright::kInitialTitle;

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
      case 'a': request.author = optarg; break;
      case 't': request.title = optarg; break;
      case 'o':
        request.output_name_chosen = true;
        request.save_dialog_file_name = optarg;
        break;
      case 'h':
        std::cout << kUsage << "\n\n" << kHelp;
        return kExitSuccess;
      case kCompleteOption:
        request.complete = true;
        break;
      case kVersionOption:
        std::cout << "leafwright-convert " << LEAFWRIGHT_VERSION << std::endl;
        return kExitSuccess;
      default:
        std::cerr << "leafwright-convert: unknown option or missing value: "
                  << argv[optind - 1] << std::endl;
        return UsageError();
    }
  }
  if (argc - optind != 1 || argv[optind][0] == '\0') return UsageError();
  request.input_file_name = MakeAbsolute(argv[optind]);

  StreamReporter reporter;
  try {
    return ExitStatusOf(leafwright::ConvertBook(request, reporter));
  } catch (const leafwright::EInOutError& error) {
    std::cerr << leafwright::ErrorBoxText(error.what()) << std::endl;
    return kExitFailure;
  }
}
