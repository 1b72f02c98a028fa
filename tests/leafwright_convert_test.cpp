// The command-line companion, run as a child process.

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::FirstLine;
using testing::ConvertToolPath;
using testing::ListFolder;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;

// The default output name of a book in dir that names no author or title:
// the folder's name.
std::string DefaultName(const TempDir& dir) {
  std::string folder = dir.path();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder.substr(folder.rfind('/') + 1) + ".html";
}

TEST(LeafwrightConvertTest, WrongFormatExitsWithOneAndKeepsTheOldOutput) {
  TempDir dir;
  const std::string kDefaultName = DefaultName(dir);
  WriteBytes(dir / "notes.txt", "<html></html>");
  WriteBytes(dir / kDefaultName, "kept");
  auto result = RunProgram({ConvertToolPath(), dir / "notes.txt"});
  EXPECT_EQ(1, result.exit_status);
  // The reason follows on a second line.
  EXPECT_EQ("Selected file have wrong format!\n"
            "the name ends in neither cover.html, .opf, .epub, .chm, .html, .htm, "
            ".xhtml nor .xht\n",
            result.standard_error);
  EXPECT_EQ("", result.standard_output);
  EXPECT_EQ("kept", ReadBytes(dir / kDefaultName));
  EXPECT_EQ((std::vector<std::string>{kDefaultName, "notes.txt"}),
            ListFolder(dir.path()));
}

TEST(LeafwrightConvertTest, MissingInputIsFatalWithItsAbsolutePath) {
  TempDir dir;
  auto result = RunProgram({ConvertToolPath(), "missing/cover.html"}, dir.path());
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("Fatal error! Unable to open file: " + (dir / "missing/cover.html") +
                "\nNo such file or directory\n",
            result.standard_error);
  EXPECT_TRUE(ListFolder(dir.path()).empty());
}

TEST(LeafwrightConvertTest, OutputThatIsTheInputIsFatalAndChangesNothing) {
  TempDir dir;
  WriteBytes(dir / "book.opf", "<package/>");
  auto result = RunProgram(
      {ConvertToolPath(), "-o", dir / "book.opf", dir / "book.opf"});
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("Fatal error! Unable to create file: " + (dir / "book.opf") +
                "\nthe output is the book's own file\n",
            result.standard_error);
  EXPECT_EQ("<package/>", ReadBytes(dir / "book.opf"));
  EXPECT_EQ(std::vector<std::string>{"book.opf"}, ListFolder(dir.path()));
}

TEST(LeafwrightConvertTest, AuthorAndTitleNameTheDefaultOutput) {
  TempDir dir;
  WriteBytes(dir / "notes.txt", "x");
  auto result = RunProgram({ConvertToolPath(), "-a", "sub", "--title", "T",
                            dir / "notes.txt"});
  // "sub - T.html" can be created in the book's folder; the input is then
  // rejected.  A '/' in the author becomes '-' in the name.
  EXPECT_EQ(1, result.exit_status);
  WriteBytes(dir / "a-b - T.html", "earlier");
  result = RunProgram({ConvertToolPath(), "--author=a/b", "-t", "T",
                       "-a", "a/b", dir / "notes.txt"});
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("earlier", ReadBytes(dir / "a-b - T.html"));
}

// Without -a and -t the book's own creator and title name the book; a title
// that climbs out of the folder and a creator with a '/' still give one
// file inside the book's folder, and the header keeps the texts as the book
// has them.
TEST(LeafwrightConvertTest, TheBooksOwnNamesStayInItsFolder) {
  TempDir dir;
  const std::string book_folder = dir / "book/";
  ASSERT_EQ(0, mkdir(book_folder.c_str(), 0755));
  auto book = [&book_folder](const std::string& name) {
    return book_folder + name;
  };
  WriteBytes(book("c1.html"), "<html><body>\nONE\n</body></html>\n");
  WriteBytes(book("book.opf"),
             "<?xml version=\"1.0\"?>\n"
             "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
             "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
             "<dc:title>../../../../tmp/x</dc:title>\n"
             "<dc:creator>AC/DC</dc:creator>\n"
             "</metadata>\n"
             "<manifest><item id=\"c1\" href=\"c1.html\" "
             "media-type=\"application/xhtml+xml\"/></manifest>\n"
             "<spine><itemref idref=\"c1\"/></spine>\n"
             "</package>\n");
  auto result = RunProgram({ConvertToolPath(), book("book.opf")});
  const std::string output = book("AC-DC - ..-..-..-..-tmp-x.html");
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + output + "\n", result.standard_output);
  EXPECT_EQ((std::vector<std::string>{"AC-DC - ..-..-..-..-tmp-x.html",
                                      "book.opf", "c1.html"}),
            ListFolder(book_folder));
  EXPECT_EQ(std::vector<std::string>{"book"}, ListFolder(dir.path()));
  EXPECT_NE(std::string::npos,
            ReadBytes(output).find("<title>AC/DC - ../../../../tmp/x</title>"));
}

// The default name holds only what every system can; a name given with -o
// is the user's, used as given.
TEST(LeafwrightConvertTest, DefaultNamesTravelAndGivenNamesStay) {
  TempDir dir;
  WriteBytes(dir / "c1.html", "<body>\nText\n");
  WriteBytes(dir / "book.opf",
             "<?xml version=\"1.0\"?>\n"
             "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
             "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
             "<dc:title>\"(LCL) Lazarus Component Library\"</dc:title>\n"
             "</metadata>\n"
             "<manifest><item id=\"c1\" href=\"c1.html\" "
             "media-type=\"application/xhtml+xml\"/></manifest>\n"
             "<spine><itemref idref=\"c1\"/></spine>\n"
             "</package>\n");
  auto made_up = RunProgram({ConvertToolPath(), dir / "book.opf"});
  EXPECT_EQ(0, made_up.exit_status) << made_up.standard_error;
  EXPECT_EQ("Successfully make file " +
                (dir / "(LCL) Lazarus Component Library.html") + "\n",
            made_up.standard_output);

  const std::string given = dir / "\"Q\": a <b> | c?.html";
  auto chosen = RunProgram({ConvertToolPath(), "-o", given, dir / "book.opf"});
  EXPECT_EQ(0, chosen.exit_status) << chosen.standard_error;
  EXPECT_EQ((std::vector<std::string>{"\"Q\": a <b> | c?.html",
                                      "(LCL) Lazarus Component Library.html",
                                      "book.opf", "c1.html"}),
            ListFolder(dir.path()));
  EXPECT_EQ(ReadBytes(dir / "(LCL) Lazarus Component Library.html"),
            ReadBytes(given));
}

// On a terminal, standard error shows how far the book is, on one line
// that is rewritten and cleared before the next message; elsewhere nothing
// (the other tests see standard error without it).
TEST(LeafwrightConvertTest, ShowsProgressOnATerminalOnly) {
  TempDir dir;
  std::filesystem::copy(std::string(LEAFWRIGHT_SOURCE_DIR) + "/examples/package",
                        dir.path(), std::filesystem::copy_options::recursive);
  const std::string tool = ConvertToolPath();
  const std::string input = dir / "book.opf";
  const std::string output = dir / "out.html";
  int terminal = -1;
  pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(tool.c_str(), tool.c_str(), "-o", output.c_str(), input.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  char buffer[4096];
  for (;;) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 30000) <= 0) break;
    ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;  // the terminal closes when the tool ends
    seen.append(buffer, static_cast<std::size_t>(count));
  }
  close(terminal);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
  for (const char* step : {"\r1 of 3 documents, ", "\r2 of 3 documents, ",
                           "\r3 of 3 documents, "}) {
    EXPECT_NE(std::string::npos, seen.find(step)) << seen;
  }
  // The line is cleared before the success message.
  EXPECT_NE(std::string::npos,
            seen.find("\r\x1b[KSuccessfully make file " + output)) << seen;
}

TEST(LeafwrightConvertTest, BadUsageExitsWith64AndShowsTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-x", "book.opf"},
      {"book.opf", "other.opf"},
      {"-o"},
      {""},
      {"/"},
  };
  for (const auto& arguments : cases) {
    std::vector<std::string> argv = {ConvertToolPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto result = RunProgram(argv);
    EXPECT_EQ(64, result.exit_status) << argv.size();
    EXPECT_NE(std::string::npos, result.standard_error.find(
                                     "usage: leafwright-convert [-a AUTHOR]"));
  }
}

// More than one book, or a folder, is said plainly before the usage.
TEST(LeafwrightConvertTest, WrongInputIsSaidPlainly) {
  TempDir dir;
  auto two = RunProgram({ConvertToolPath(), "a.opf", "b/cover.html"});
  EXPECT_EQ(64, two.exit_status);
  EXPECT_EQ("leafwright-convert: one book at a time: 2 inputs were given "
            "(a.opf, b/cover.html)\n"
            "usage: leafwright-convert [-a AUTHOR] [-t TITLE] [-o OUTPUT] "
            "[--complete] INPUT\n",
            two.standard_error);

  const std::string book = dir / "flask";
  ASSERT_EQ(0, mkdir(book.c_str(), 0755));
  WriteBytes(book + "/index.html", "<html></html>");
  WriteBytes(book + "/genindex.html", "<html></html>");
  auto folder = RunProgram({ConvertToolPath(), "flask"}, dir.path());
  EXPECT_EQ(64, folder.exit_status);
  EXPECT_EQ("leafwright-convert: " + book +
                " is a folder; the book in it may be " + book +
                "/index.html\n",
            FirstLine(folder.standard_error));
  EXPECT_EQ("", folder.standard_output);
  EXPECT_EQ((std::vector<std::string>{"genindex.html", "index.html"}),
            ListFolder(book));

  // A folder whose name ends as a book's does: still a folder.
  const std::string named = dir / "named.opf";
  ASSERT_EQ(0, mkdir(named.c_str(), 0755));
  auto opf = RunProgram({ConvertToolPath(), named});
  EXPECT_EQ(64, opf.exit_status);
  EXPECT_EQ("leafwright-convert: " + named +
                " is a folder, not a book's first file: page chain "
                "(...cover.html), package (*.opf), EPUB (*.epub), HTML manual "
                "(*.html, *.htm, *.xhtml, *.xht), CHM (*.chm)\n",
            FirstLine(opf.standard_error));
}

// A manual that links a page it does not hold still joins; the success
// says how many were missing.
TEST(LeafwrightConvertTest, AManualWithAMissingPageJoins) {
  TempDir dir;
  WriteBytes(dir / "index.html",
             "<html><head><title>M</title></head><body>\n"
             "<p><a href=\"missing.html\">gone</a></p>\n</body></html>\n");
  auto result = RunProgram(
      {ConvertToolPath(), "-o", dir / "out.html", dir / "index.html"});
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + (dir / "out.html") +
                "\n1 page was missing\n",
            result.standard_output);
  // The list on standard error holds that page and the page that linked it.
  EXPECT_EQ("  " + (dir / "missing.html") + " (linked from " +
                (dir / "index.html") + ")\n",
            result.standard_error);
}

TEST(LeafwrightConvertTest, HelpAndVersionExitWithZero) {
  auto help = RunProgram({ConvertToolPath(), "--help"});
  EXPECT_EQ(0, help.exit_status);
  EXPECT_NE(std::string::npos, help.standard_output.find("Exit status"));
  // INPUT names every kind of book; the default name's rule is said.
  for (const char* said :
       {"\"...cover.html\"", "\"*.opf\"", "\"*.epub\"", "\"*.html\"",
        "\"*.htm\"", "\"*.xhtml\"", "\"*.xht\"", "\"*.chm\"",
        "one book at a time", "< > : \" / \\ | ? * and",
        "quotes, dashes and spaces at the ends"}) {
    EXPECT_NE(std::string::npos, help.standard_output.find(said)) << said;
  }
  auto version = RunProgram({ConvertToolPath(), "--version"});
  EXPECT_EQ(0, version.exit_status);
  EXPECT_EQ(0u, version.standard_output.find("leafwright-convert "));
}

TEST(LeafwrightConvertTest, AFileFailureShowsTheErrorBoxTextAndExitsWithTwo) {
  TempDir dir;
  WriteBytes(dir / "book.opf",
             "<item id=\"c1\" href=\"c1.html\"/>\n<itemref idref=\"c1\"/>\n");
  WriteBytes(dir / "c1.html", "<body>\n" + std::string(1000, 'x') + "\n");
  auto result = RunProgram(
      {ConvertToolPath(), "-o", "/dev/full", dir / "book.opf"});
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("Disk full.\n", FirstLine(result.standard_error));
  EXPECT_EQ("", result.standard_output);
  EXPECT_EQ((std::vector<std::string>{"book.opf", "c1.html"}),
            ListFolder(dir.path()));
}

TEST(LeafwrightConvertTest, SuccessGoesToStandardOutput) {
  TempDir dir;
  WriteBytes(dir / "book.opf",
             "<item id=\"c1\" href=\"c1.html\"/>\n<itemref idref=\"c1\"/>\n");
  WriteBytes(dir / "c1.html", "<body>\nText\n");
  auto result = RunProgram({ConvertToolPath(), "-a", "A", "-t", "T",
                            dir / "book.opf"});
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("Successfully make file " + (dir / "A - T.html") + "\n",
            result.standard_output);
  EXPECT_EQ("", FirstLine(result.standard_error));
  EXPECT_NE(std::string::npos, ReadBytes(dir / "A - T.html").find("Text\n"));
}

}  // namespace
}  // namespace leafwright
