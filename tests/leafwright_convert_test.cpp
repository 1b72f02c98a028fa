// The command-line companion, run as a child process.

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ConvertToolPath;
using testing::ListFolder;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;

const char kDefaultName[] = "Type here book author - Type here book title.html";

TEST(LeafwrightConvertTest, WrongFormatExitsWithOneAndKeepsTheOldOutput) {
  TempDir dir;
  WriteBytes(dir / "index.html", "<html></html>");
  WriteBytes(dir / kDefaultName, "kept");
  auto result = RunProgram({ConvertToolPath(), dir / "index.html"});
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("Selected file have wrong format!\n", result.standard_error);
  EXPECT_EQ("", result.standard_output);
  EXPECT_EQ("kept", ReadBytes(dir / kDefaultName));
  EXPECT_EQ((std::vector<std::string>{kDefaultName, "index.html"}),
            ListFolder(dir.path()));
}

TEST(LeafwrightConvertTest, MissingInputIsFatalWithItsAbsolutePath) {
  TempDir dir;
  auto result = RunProgram({ConvertToolPath(), "missing/cover.html"}, dir.path());
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("Fatal error! Unable to open file: " + (dir / "missing/cover.html") +
                "\n",
            result.standard_error);
  EXPECT_TRUE(ListFolder(dir.path()).empty());
}

TEST(LeafwrightConvertTest, OutputThatIsTheInputIsFatalAndChangesNothing) {
  TempDir dir;
  WriteBytes(dir / "book.opf", "<package/>");
  auto result = RunProgram(
      {ConvertToolPath(), "-o", dir / "book.opf", dir / "book.opf"});
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("Fatal error! Unable to create file: " + (dir / "book.opf") + "\n",
            result.standard_error);
  EXPECT_EQ("<package/>", ReadBytes(dir / "book.opf"));
  EXPECT_EQ(std::vector<std::string>{"book.opf"}, ListFolder(dir.path()));
}

TEST(LeafwrightConvertTest, AuthorAndTitleNameTheDefaultOutput) {
  TempDir dir;
  WriteBytes(dir / "index.html", "x");
  auto result = RunProgram({ConvertToolPath(), "-a", "sub", "--title", "T",
                            dir / "index.html"});
  // "sub - T.html" can be created in the book's folder; the input is then
  // rejected.  "a/b - T.html" names a folder that does not exist.
  EXPECT_EQ(1, result.exit_status);
  result = RunProgram({ConvertToolPath(), "--author=a/b", "-t", "T",
                       dir / "index.html"});
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("Fatal error! Unable to create file: " + (dir / "a/b - T.html") +
                "\n",
            result.standard_error);
}

TEST(LeafwrightConvertTest, BadUsageExitsWith64AndShowsTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-x", "book.opf"},
      {"book.opf", "other.opf"},
      {"-o"},
      {""},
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

TEST(LeafwrightConvertTest, HelpAndVersionExitWithZero) {
  auto help = RunProgram({ConvertToolPath(), "--help"});
  EXPECT_EQ(0, help.exit_status);
  EXPECT_NE(std::string::npos, help.standard_output.find("Exit status"));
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
  EXPECT_EQ("Disk full.\n", result.standard_error);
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
  EXPECT_EQ("", result.standard_error);
  EXPECT_NE(std::string::npos, ReadBytes(dir / "A - T.html").find("Text\n"));
}

}  // namespace
}  // namespace leafwright
