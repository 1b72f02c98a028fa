// The command-line tool against hostile books and interruptions: files that
// are no files, a run killed by its process id, the output's folder taken
// away, a full disk.  Each test says what the user reads and what remains on
// disk.  Every run has a generous time bound, so that a hang fails the test
// instead of stopping the test run.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/plain/package.h"
#include "conversion/files/report.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::FirstLine;
using testing::ConvertToolPath;
using testing::ListFolder;
using testing::NamedTemporariesConvertToolPath;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunningProgram;
using testing::RunProgram;
using testing::StandardInput;
using testing::TempDir;
using testing::WaitWhileRunning;
using testing::WriteBytes;

const char kCannotOpen[] = "Fatal error! Unable to open file: ";
const char kOldOutput[] = "the user's earlier book";

// A package whose spine names one document, href.
std::string PackageNaming(const std::string& href) {
  return "<?xml version=\"1.0\"?>\n"
         "<package>\n"
         "<manifest>\n"
         "<item id=\"c1\" href=\"" + href + "\"/>\n"
         "</manifest>\n"
         "<spine>\n"
         "<itemref idref=\"c1\"/>\n"
         "</spine>\n"
         "</package>\n";
}

// A page-chain page that links to next: twelve lines, then the link line
// whose 64th character is the link's 'a' and whose 174th begins the name.
std::string PageLinkingTo(const std::string& next) {
  std::string page;
  for (int i = 0; i < 12; ++i) page += "<!-- head line -->\n";
  std::string link = "<div>";
  link.resize(62, ' ');
  link += "<a class=\"next\"";
  link.resize(167, ' ');
  link += "href=\"" + next + "\">Next</a></div>\n";
  return page + link + "  <td><font size=\"2\">One.</font></td>\n";
}

// A book in folder (ending in '/') that takes long to join: its one
// document is 4 GiB of zero bytes that the file system keeps as a hole, so it
// costs no disk space.
void WriteLongBook(const std::string& folder) {
  WriteBytes(folder + "book.opf", PackageNaming("c1.html"));
  WriteBytes(folder + "c1.html", "<body>\n");
  ASSERT_EQ(0, truncate((folder + "c1.html").c_str(), 4LL << 30));
}

const std::vector<std::string> kLongBookFiles = {"book.opf", "c1.html",
                                                 "out.html"};

// The paths of the files that the program has open, as /proc shows them (an
// unnamed file as its folder's path, a number and " (deleted)").
std::vector<std::string> OpenFilesOf(pid_t pid) {
  std::vector<std::string> paths;
  std::string descriptors = "/proc/" + std::to_string(pid) + "/fd/";
  for (const std::string& fd : ListFolder(descriptors)) {
    char target[PATH_MAX];
    ssize_t length =
        readlink((descriptors + fd).c_str(), target, sizeof target - 1);
    if (length > 0) paths.emplace_back(target, static_cast<std::size_t>(length));
  }
  return paths;
}

// True while the program holds the temporary of an output in folder (a
// hidden named one in the folder, or an unnamed one among its open files)
// and copies the document c1.html of that folder.
bool CopiesIntoTemporary(pid_t pid, const std::string& folder) {
  bool temporary = false;
  for (const std::string& name : ListFolder(folder)) {
    if (name.rfind(".leafwright-", 0) == 0) temporary = true;
  }
  bool copying = false;
  for (const std::string& path : OpenFilesOf(pid)) {
    if (path.rfind(folder, 0) == 0 &&
        path.find(" (deleted)") != std::string::npos) {
      temporary = true;
    }
    if (path == folder + "c1.html") copying = true;
  }
  return temporary && copying;
}

// Starts the tool on the long book in folder, with the output out.html
// beside it, and waits until it copies the long document into the output's
// temporary.
void StartLongConversion(const std::string& tool, const std::string& folder,
                         std::unique_ptr<RunningProgram>* program) {
  WriteLongBook(folder);
  WriteBytes(folder + "out.html", kOldOutput);
  program->reset(new RunningProgram(
      {tool, "-o", folder + "out.html", folder + "book.opf"}));
  pid_t pid = (*program)->pid();
  ASSERT_TRUE(WaitWhileRunning(
      **program, [&] { return CopiesIntoTemporary(pid, folder); }))
      << "the conversion never wrote its output: "
      << (*program)->Wait().standard_error;
}

// ---------------------------------------------------------------------------
// Files that are no files: a FIFO, /dev/zero, a standard input that stays
// open.  Each fails at once as a file that cannot be opened.

TEST(HostileBookTest, AFifoAsTheInputCannotBeOpened) {
  TempDir dir;
  ASSERT_EQ(0, mkfifo((dir / "cover.html").c_str(), 0644));
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "cover.html"});
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ(kCannotOpen + (dir / "cover.html") + "\n", FirstLine(result.standard_error));
  EXPECT_EQ(std::vector<std::string>{"cover.html"}, ListFolder(dir.path()));
}

TEST(HostileBookTest, AFifoNamedNotesTxtIsAWrongFormatAtOnce) {
  TempDir dir;
  ASSERT_EQ(0, mkfifo((dir / "notes.txt").c_str(), 0644));
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "notes.txt"});
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("Selected file have wrong format!\n", FirstLine(result.standard_error));
  EXPECT_EQ(std::vector<std::string>{"notes.txt"}, ListFolder(dir.path()));
}

// How a page or a document may name something that is no file.
struct NoFileCase {
  const char* name;
  const char* file_name;  // in the book's folder
  const char* symlink_target;  // null: a FIFO
};

void PrintTo(const NoFileCase& c, std::ostream* os) { *os << c.name; }

const NoFileCase kNoFileCases[] = {
    {"Fifo", "fifo.html", nullptr},
    {"DevZero", "zero.html", "/dev/zero"},
    {"LiveStandardInput", "stdin.html", "/dev/stdin"},
};

class NoFileTest : public ::testing::TestWithParam<NoFileCase> {
 protected:
  void MakeNoFile() {
    const NoFileCase& c = GetParam();
    std::string path = dir_ / c.file_name;
    if (c.symlink_target == nullptr) {
      ASSERT_EQ(0, mkfifo(path.c_str(), 0644));
    } else {
      ASSERT_EQ(0, symlink(c.symlink_target, path.c_str()));
    }
  }

  // Runs the tool with a standard input that stays open and empty, and
  // expects the open failure of the case's file.
  void ExpectCannotOpen(const std::string& input,
                        const std::vector<std::string>& book_files) {
    WriteBytes(dir_ / "out.html", kOldOutput);
    RunningProgram program({ConvertToolPath(), "-o", dir_ / "out.html", input},
                           std::string(), StandardInput::kOpenPipe);
    ProgramResult result = program.Wait();
    EXPECT_EQ(2, result.exit_status);
    EXPECT_EQ(kCannotOpen + (dir_ / GetParam().file_name) + "\n",
              FirstLine(result.standard_error));
    EXPECT_EQ(kOldOutput, ReadBytes(dir_ / "out.html"));
    std::vector<std::string> expected = book_files;
    expected.push_back(GetParam().file_name);
    expected.push_back("out.html");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, ListFolder(dir_.path()));
  }

  TempDir dir_;
};

TEST_P(NoFileTest, AsAPageFailsAtOnce) {
  MakeNoFile();
  WriteBytes(dir_ / "cover.html", PageLinkingTo(GetParam().file_name));
  ExpectCannotOpen(dir_ / "cover.html", {"cover.html"});
}

TEST_P(NoFileTest, AsAPackageDocumentFailsAtOnce) {
  MakeNoFile();
  WriteBytes(dir_ / "book.opf", PackageNaming(GetParam().file_name));
  ExpectCannotOpen(dir_ / "book.opf", {"book.opf"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoFileTest, ::testing::ValuesIn(kNoFileCases),
    [](const ::testing::TestParamInfo<NoFileCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------
// Names that leave the book: by "..", or as an absolute path.  The file
// outside is never read; the name is one that cannot be opened.

struct OutsideCase {
  const char* name;
  const char* reference;  // as the page or the package gives it
  bool complete;          // the complete book instead of the plain one
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

const OutsideCase kOutsideCases[] = {
    {"ClimbingOut", "../secret.txt", false},
    {"ClimbingOutThroughASubfolder", "text/../../secret.txt", false},
    {"Absolute", "/SECRET", false},
    {"ClimbingOutCompleteBook", "../secret.txt", true},
};

class OutsideTheBookTest : public ::testing::TestWithParam<OutsideCase> {
 protected:
  // The book is in dir/book/; beside it stands dir/secret.txt.
  void SetUp() override {
    WriteBytes(dir_ / "secret.txt", "<body>\nSECRET\n");
    WriteBytes(dir_ / "book/out.html", kOldOutput);
    mkdir((dir_ / "book/text").c_str(), 0755);
  }

  void ExpectRefused(const std::string& input,
                     const std::vector<std::string>& book_files) {
    std::vector<std::string> argv = {ConvertToolPath(), "-o",
                                     dir_ / "book/out.html"};
    if (GetParam().complete) argv.push_back("--complete");
    argv.push_back(input);
    ProgramResult result = RunProgram(argv);
    EXPECT_EQ(2, result.exit_status);
    std::string reference = GetParam().reference;
    EXPECT_EQ(kCannotOpen + (dir_ / "book/") + reference + "\n",
              FirstLine(result.standard_error));
    EXPECT_EQ("", result.standard_output);
    EXPECT_EQ(kOldOutput, ReadBytes(dir_ / "book/out.html"));
    EXPECT_EQ(book_files, ListFolder(dir_ / "book"));
    EXPECT_EQ((std::vector<std::string>{"book", "secret.txt"}),
              ListFolder(dir_.path()));
  }

  TempDir dir_;
};

TEST_P(OutsideTheBookTest, APageLinkIsAnUnopenableName) {
  WriteBytes(dir_ / "book/cover.html", PageLinkingTo(GetParam().reference));
  ExpectRefused(dir_ / "book/cover.html", {"cover.html", "out.html", "text"});
}

TEST_P(OutsideTheBookTest, APackageHrefIsAnUnopenableName) {
  WriteBytes(dir_ / "book/book.opf", PackageNaming(GetParam().reference));
  ExpectRefused(dir_ / "book/book.opf", {"book.opf", "out.html", "text"});
}

INSTANTIATE_TEST_SUITE_P(
    References, OutsideTheBookTest, ::testing::ValuesIn(kOutsideCases),
    [](const ::testing::TestParamInfo<OutsideCase>& info) {
      return std::string(info.param.name);
    });

// An unpacked EPUB ends at the folder that holds META-INF: its package may
// name a document above its own folder, but none above that.
TEST(HostileBookTest, AnUnpackedEpubEndsAtTheFolderOfMetaInf) {
  TempDir dir;
  WriteBytes(dir / "secret.txt", "<body>\nSECRET\n");
  WriteBytes(dir / "book/META-INF/container.xml",
             "<container><rootfiles><rootfile full-path=\"OEBPS/book.opf\"/>"
             "</rootfiles></container>");
  WriteBytes(dir / "book/shared.html", "<body>\nSHARED\n");
  WriteBytes(dir / "book/OEBPS/book.opf", PackageNaming("../shared.html"));
  ProgramResult inside = RunProgram(
      {ConvertToolPath(), "-o", dir / "inside.html", dir / "book/OEBPS/book.opf"});
  EXPECT_EQ(0, inside.exit_status) << inside.standard_error;
  EXPECT_NE(std::string::npos, ReadBytes(dir / "inside.html").find("SHARED"));

  WriteBytes(dir / "book/OEBPS/book.opf", PackageNaming("../../secret.txt"));
  ProgramResult outside = RunProgram(
      {ConvertToolPath(), "-o", dir / "outside.html", dir / "book/OEBPS/book.opf"});
  EXPECT_EQ(2, outside.exit_status);
  EXPECT_EQ(kCannotOpen + (dir / "book/OEBPS/../../secret.txt") + "\n",
            FirstLine(outside.standard_error));
  EXPECT_FALSE(testing::FileExists(dir / "outside.html"));
}

// ---------------------------------------------------------------------------
// Interruptions, and the output's folder taken away, with both kinds of
// temporary: unnamed (the usual tool) and named (the tool as it runs on a
// file system without unnamed files).

struct InterruptCase {
  const char* name;
  bool named_temporaries;
  int signal_number;
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

const InterruptCase kInterruptCases[] = {
    {"SigintUnnamed", false, SIGINT},   {"SigtermUnnamed", false, SIGTERM},
    {"SighupUnnamed", false, SIGHUP},   {"SigpipeUnnamed", false, SIGPIPE},
    {"SigkillUnnamed", false, SIGKILL}, {"SigintNamed", true, SIGINT},
    {"SigtermNamed", true, SIGTERM},    {"SighupNamed", true, SIGHUP},
    {"SigpipeNamed", true, SIGPIPE},
};

std::string ToolFor(bool named_temporaries) {
  return named_temporaries ? NamedTemporariesConvertToolPath()
                           : ConvertToolPath();
}

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, KillingTheRunKeepsTheOldOutputAndLeavesNoTemporary) {
  const InterruptCase& c = GetParam();
  TempDir dir;
  std::unique_ptr<RunningProgram> program;
  StartLongConversion(ToolFor(c.named_temporaries), dir.path(), &program);
  if (HasFatalFailure()) return;
  ASSERT_EQ(0, kill(program->pid(), c.signal_number));
  ProgramResult result = program->Wait();
  EXPECT_EQ(c.signal_number, result.end_signal);
  EXPECT_EQ("", result.standard_output);
  EXPECT_EQ("", FirstLine(result.standard_error));
  EXPECT_EQ(kOldOutput, ReadBytes(dir / "out.html"));
  EXPECT_EQ(kLongBookFiles, ListFolder(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptTest, ::testing::ValuesIn(kInterruptCases),
    [](const ::testing::TestParamInfo<InterruptCase>& info) {
      return std::string(info.param.name);
    });

class FolderTakenAwayTest : public ::testing::TestWithParam<bool> {};

// The run is stopped while it writes, its folder is renamed and its long
// document cut short, so that it comes to its end at once when it goes on.
TEST_P(FolderTakenAwayTest, RenamingTheFolderMidwayIsAFileNotFound) {
  TempDir dir;
  std::unique_ptr<RunningProgram> program;
  StartLongConversion(ToolFor(GetParam()), dir.path() + "book/", &program);
  if (HasFatalFailure()) return;
  ASSERT_EQ(0, kill(program->pid(), SIGSTOP));
  ASSERT_EQ(0, rename((dir / "book").c_str(), (dir / "moved").c_str()));
  ASSERT_EQ(0, truncate((dir / "moved/c1.html").c_str(), 7));
  ASSERT_EQ(0, kill(program->pid(), SIGCONT));
  ProgramResult result = program->Wait();
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("File not found.\n", FirstLine(result.standard_error));
  EXPECT_EQ(std::vector<std::string>{"moved"}, ListFolder(dir.path()));
  EXPECT_EQ(kLongBookFiles, ListFolder(dir / "moved"));
  EXPECT_EQ(kOldOutput, ReadBytes(dir / "moved/out.html"));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, FolderTakenAwayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Named" : "Unnamed";
                         });

// ---------------------------------------------------------------------------
// Names and lines of any length: the message stays short, and the package's
// reading keeps each name once.

// The fatal message for a name that no file can have: cut, and ended by
// "...".
std::string CutMessage(const std::string& message) {
  return message.substr(0, kFatalMessageLimit) + "...";
}

// A fatal message as the user reads it: cut only when it is too long.
std::string Shown(const std::string& message) {
  return message.size() > kFatalMessageLimit ? CutMessage(message) : message;
}

struct WidePackageCase {
  const char* name;
  int identifiers;  // on the item's line, each naming the one href
  std::size_t href_size;
};

void PrintTo(const WidePackageCase& c, std::ostream* os) { *os << c.name; }

class WidePackageTest : public ::testing::TestWithParam<WidePackageCase> {};

// The package is not XML, so it is read line by line: its first line holds
// thousands of identifiers and one long href, and the spine's entry names
// one of them.  The href is too long to name a file.
TEST_P(WidePackageTest, ALongHrefNamedByManyIdsIsAnUnopenableName) {
  const WidePackageCase& c = GetParam();
  TempDir dir;
  std::string line = "<item";
  for (int i = 0; i < c.identifiers; ++i) {
    line += " id=\"" + std::to_string(i) + "\"";
  }
  const std::string href(c.href_size, 'a');
  line += " href=\"" + href + "\"/>\n";
  WriteBytes(dir / "book.opf", line + "<itemref idref=\"7\"/>\n");
  WriteBytes(dir / "out.html", kOldOutput);
  ProgramResult result = RunProgram(
      {ConvertToolPath(), "-o", dir / "out.html", dir / "book.opf"});
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ(CutMessage(kCannotOpen + (dir / href)) + "\n",
            FirstLine(result.standard_error));
  EXPECT_EQ(kOldOutput, ReadBytes(dir / "out.html"));
  EXPECT_EQ((std::vector<std::string>{"book.opf", "out.html"}),
            ListFolder(dir.path()));
}

const WidePackageCase kWidePackageCases[] = {
    {"Package149KB", 5000, 100000},
    {"Package829KB", 20000, 650000},
};

INSTANTIATE_TEST_SUITE_P(
    Packages, WidePackageTest, ::testing::ValuesIn(kWidePackageCases),
    [](const ::testing::TestParamInfo<WidePackageCase>& info) {
      return std::string(info.param.name);
    });

TEST(HostileBookTest, ALinkNameOf100MBIsAnUnopenableNameCutInTheMessage) {
  TempDir dir;
  const std::string name(100'000'000, 'n');
  WriteBytes(dir / "cover.html", PageLinkingTo(name));
  WriteBytes(dir / "out.html", kOldOutput);
  ProgramResult result = RunProgram(
      {ConvertToolPath(), "-o", dir / "out.html", dir / "cover.html"});
  EXPECT_EQ(2, result.exit_status);
  // Of the name, no more is kept than the longest name a file could have.
  EXPECT_EQ(Shown(kCannotOpen + (dir / name.substr(0, kLongestBookName)) +
                  "...") + "\n",
            FirstLine(result.standard_error));
  EXPECT_EQ(kOldOutput, ReadBytes(dir / "out.html"));
  EXPECT_EQ((std::vector<std::string>{"cover.html", "out.html"}),
            ListFolder(dir.path()));
}

// Every spine entry names the one long href: the name is held once, and
// the first entry stops the book.
TEST(HostileBookTest, ALongHrefNamedByEverySpineEntryIsHeldOnce) {
  TempDir dir;
  const std::string href(5000, 'b');
  std::string package = "<package><manifest><item id=\"x\" href=\"" + href +
                        "\"/></manifest><spine>";
  for (int i = 0; i < 400000; ++i) package += "<itemref idref=\"x\"/>";
  WriteBytes(dir / "book.opf", package + "</spine></package>");
  for (bool complete : {false, true}) {
    std::vector<std::string> argv = {ConvertToolPath(), "-o", dir / "out.html",
                                     dir / "book.opf"};
    if (complete) argv.insert(argv.begin() + 1, "--complete");
    ProgramResult result = RunProgram(argv);
    EXPECT_EQ(2, result.exit_status) << complete;
    EXPECT_EQ(CutMessage(kCannotOpen + (dir / href)) + "\n",
              FirstLine(result.standard_error));
    EXPECT_EQ(std::vector<std::string>{"book.opf"}, ListFolder(dir.path()));
  }
}

TEST(HostileBookTest, APackageLineOf100MBIsAWrongFormat) {
  TempDir dir;
  WriteBytes(dir / "book.opf", "<item id=\"c1\" href=\"" +
                                   std::string(100'000'000, 'c') +
                                   "\"/>\n<itemref idref=\"c1\"/>\n");
  WriteBytes(dir / "out.html", kOldOutput);
  ProgramResult result = RunProgram(
      {ConvertToolPath(), "-o", dir / "out.html", dir / "book.opf"});
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("Selected file have wrong format!\n", FirstLine(result.standard_error));
  EXPECT_EQ(kOldOutput, ReadBytes(dir / "out.html"));
  EXPECT_EQ((std::vector<std::string>{"book.opf", "out.html"}),
            ListFolder(dir.path()));
}

TEST(HostileBookTest, APackageOfOnlyStartTagsOrLineEndsIsAWrongFormat) {
  for (const std::string& package :
       {std::string(3'000'000, '\n'), [] {
          std::string tags;
          for (int i = 0; i < 1'000'000; ++i) tags += "<a>";
          return tags;
        }()}) {
    TempDir dir;
    WriteBytes(dir / "book.opf", package);
    ProgramResult result = RunProgram(
        {ConvertToolPath(), "-o", dir / "out.html", dir / "book.opf"});
    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ("Selected file have wrong format!\n", FirstLine(result.standard_error));
    EXPECT_EQ(std::vector<std::string>{"book.opf"}, ListFolder(dir.path()));
  }
}

// ---------------------------------------------------------------------------
// A full disk: a file system of 64 KiB, mounted for the test in a mount
// namespace of its own (which needs the right to mount, as root has).

class FullDiskTest : public ::testing::TestWithParam<bool> {};

TEST_P(FullDiskTest, AFullFileSystemSaysDiskFullAndKeepsTheOldOutput) {
  TempDir dir;
  WriteBytes(dir / "book/book.opf", PackageNaming("c1.html"));
  WriteBytes(dir / "book/c1.html",
             "<body>\n" + std::string(1 << 20, 'x') + "\n");
  ASSERT_EQ(0, mkdir((dir / "full").c_str(), 0755));
  const std::string script =
      "mount -t tmpfs -o size=64k leafwright-full \"$1\" || exit 99\n"
      "printf '%s' \"$2\" > \"$1/out.html\"\n"
      "\"$3\" -o \"$1/out.html\" \"$4\"\n"
      "echo \"status $?\"\n"
      "ls -A \"$1\"\n"
      "cat \"$1/out.html\"\n";
  ProgramResult result = RunProgram(
      {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, "sh", dir / "full",
       kOldOutput, ToolFor(GetParam()), dir / "book/book.opf"});
  if (result.standard_output.find("status ") == std::string::npos) {
    GTEST_SKIP() << "cannot mount a small file system here (exit status "
                 << result.exit_status << "): " << result.standard_error;
  }
  EXPECT_EQ("Disk full.\n", FirstLine(result.standard_error));
  EXPECT_EQ(std::string("status 2\nout.html\n") + kOldOutput,
            result.standard_output);
}

INSTANTIATE_TEST_SUITE_P(Temporaries, FullDiskTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Named" : "Unnamed";
                         });

}  // namespace
}  // namespace leafwright
