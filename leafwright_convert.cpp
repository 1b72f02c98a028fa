// leafwright-convert: the window's conversion, without the window.
//
//   leafwright-convert [-a AUTHOR] [-t TITLE] [-o OUTPUT] [--complete] INPUT
//
// INPUT is the first file of one book of any kind ("...cover.html", a
// ".opf" package, an ".epub", an HTML manual's page, a ".chm"); it is made
// absolute, as the window's open dialog would give it.  A folder, or more
// than one INPUT, is said plainly (with the book a folder may hold) and is
// bad usage.  Without -a or -t the book's own creator or title is used where
// it names one, as the window fills its boxes when a book is selected; no
// author leaves the author out, no title is the book's name.  -o names the
// output as the save dialog would, and replaces a file of that name as cp
// does; --complete asks for the complete book, as the save dialog's "Web
// page, complete" filter does (an EPUB always gives it).  What the program
// says, and its exit status, are conversion/command_line.h's.

#include <getopt.h>

#include <string>
#include <vector>

#include "conversion/command_line.h"
#include "conversion/files/console.h"
#include "conversion/files/file_system.h"
#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/temporary_output.h"

namespace {

using leafwright::ConsoleStream;
using leafwright::kExitSuccess;
using leafwright::kExitUsage;
using leafwright::WriteToConsole;

const char kUsage[] =
    "usage: leafwright-convert [-a AUTHOR] [-t TITLE] [-o OUTPUT] [--complete] "
    "INPUT";

const char kHelp[] =
    "Joins a book stored as many HTML files into one HTML file.\n"
    "\n"
    "  INPUT               the book's first file: a page chain's "
    "\"...cover.html\",\n"
    "                      an OEB/OPF package \"*.opf\", an EPUB "
    "\"*.epub\", an HTML\n"
    "                      manual's page \"*.html\", \"*.htm\", "
    "\"*.xhtml\" or \"*.xht\",\n"
    "                      or a CHM \"*.chm\"; one book at a time\n"
    "  -a, --author AUTHOR the author (default: the book's creator, else "
    "none)\n"
    "  -t, --title TITLE   the title (default: the book's title, else the "
    "book's\n"
    "                      name: the .epub's name or the book's folder's)\n"
    "  -o, --output OUTPUT the joined book's file name, used as given "
    "(default: in\n"
    "                      the book's folder, \"AUTHOR - TITLE.html\", or "
    "\"TITLE.html\",\n"
    "                      a name that any system can hold: < > : \" / \\ | ? "
    "* and\n"
    "                      control characters become '-', white space one "
    "space,\n"
    "                      and quotes, dashes and spaces at the ends of the "
    "author\n"
    "                      and the title are dropped)\n"
    "      --complete      the complete book: one file whose pictures, "
    "styles and\n"
    "                      links work wherever it is saved (always for an "
    "EPUB)\n"
    "  -h, --help          this text\n"
    "      --version       the version\n"
    "\n"
    "Exit status: 0 joined, 1 wrong format, 2 fatal or file failure, 64 bad "
    "usage.\n";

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

// Says what was wrong, when there is something to say, then the usage.
int UsageError(const std::string& what = std::string()) {
  if (!what.empty()) {
    WriteToConsole(ConsoleStream::kError, "leafwright-convert: " + what + "\n");
  }
  WriteToConsole(ConsoleStream::kError, std::string(kUsage) + "\n");
  return kExitUsage;
}

bool IsFolder(const std::string& path) {
  leafwright::FileInfo info;
  return leafwright::Files().Inspect(path, &info).ok() && info.folder;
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
  leafwright::CommandLineRequest command;
  leafwright::ConversionRequest& request = command.conversion;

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
        command.author_given = true;
        break;
      case 't':
        request.title = optarg;
        command.title_given = true;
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
        return UsageError("unknown option or missing value: " +
                          std::string(argv[optind - 1]));
    }
  }
  if (argc - optind > 1) {
    std::string inputs;
    for (int i = optind; i < argc; ++i) {
      inputs += std::string(inputs.empty() ? "" : ", ") + argv[i];
    }
    return UsageError("one book at a time: " + std::to_string(argc - optind) +
                      " inputs were given (" + inputs + ")");
  }
  if (argc - optind != 1 || argv[optind][0] == '\0') return UsageError();
  request.input_file_name = MakeAbsolute(argv[optind]);
  if (IsFolder(request.input_file_name)) {
    return UsageError(leafwright::FolderInputText(request.input_file_name));
  }

  leafwright::CommandLineReporter reporter(
      leafwright::StandardErrorIsTerminal());
  return leafwright::ConvertForCommandLine(command, reporter);
}
