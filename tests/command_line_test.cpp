// What the command line says and how its conversions end, in this process:
// the reporter's lines from a hand-fed sequence, and failures of every kind
// that leave no temporary file and keep the old output.

#include "conversion/command_line.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/files/path_rules.h"
#include "conversion/files/temporary_output.h"
#include "conversion/files/text_file.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ListFolder;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// What a CommandLineReporter wrote, stream by stream.
struct Written {
  std::string output;
  std::string error;

  ConsoleWriter Writer() {
    return [this](ConsoleStream stream, std::string_view text) {
      (stream == ConsoleStream::kOutput ? output : error) += text;
    };
  }
};

TEST(CommandLineReporterTest, PagesFoundThenFiguresOnATerminal) {
  Written written;
  {
    CommandLineReporter reporter(true, written.Writer());
    reporter.PagesFound(12400);
    reporter.Progress(3, 10, 4096);
    reporter.ReportSuccess("/b/T.html", "");
  }
  EXPECT_EQ(written.error,
            "\rReading pages: 12,400 found\x1b[K"
            "\r3 of 10 documents, 4 KB written\x1b[K"
            "\r\x1b[K");
  EXPECT_EQ(written.output, "Successfully make file /b/T.html\n");
}

// Pages are found by the thousand a second: the line is redrawn every so
// often, not for each, but the first number shows at once.
TEST(CommandLineReporterTest, PagesFoundAreNotRedrawnForEachPage) {
  Written written;
  CommandLineReporter reporter(true, written.Writer());
  for (std::size_t found = 1; found <= 1000; ++found) reporter.PagesFound(found);
  EXPECT_EQ(written.error.find("\rReading pages: 1 found\x1b[K"), 0u);
  std::size_t lines = 0;
  for (char c : written.error) lines += c == '\r';
  EXPECT_LT(lines, 1000u);
}

TEST(CommandLineReporterTest, NoProgressWhereStandardErrorIsNoTerminal) {
  Written written;
  {
    CommandLineReporter reporter(false, written.Writer());
    reporter.PagesFound(5);
    reporter.Progress(1, 0, 10);
    reporter.ReportMessage("Selected file have wrong format!\nwhy");
  }
  EXPECT_EQ(written.error, "Selected file have wrong format!\nwhy\n");
  EXPECT_EQ(written.output, "");
}

// The missing pages follow the success message, on standard error, one a
// line with the page that linked them.
TEST(CommandLineReporterTest, MissingPagesFollowTheSuccess) {
  for (bool terminal : {false, true}) {
    Written written;
    CommandLineReporter reporter(terminal, written.Writer());
    reporter.MissingPages({{"missing.html", "index.html"},
                           {"sub/gone.htm", "sub/a.html"},
                           {"lost.html", ""}});
    reporter.ReportSuccess("/b/M.html", "3 pages were missing");
    EXPECT_EQ(written.output,
              "Successfully make file /b/M.html\n3 pages were missing\n");
    EXPECT_EQ(written.error,
              "  missing.html (linked from index.html)\n"
              "  sub/gone.htm (linked from sub/a.html)\n"
              "  lost.html\n");
  }
}

// A reporter that fails as the conversion reports its first figures.
template <typename Failure>
class FailingReporter : public RecordingReporter {
 public:
  explicit FailingReporter(Failure failure) : failure_(failure) {}
  void Progress(std::size_t, std::size_t, std::uint64_t) override {
    throw failure_;
  }

 private:
  Failure failure_;
};

class CommandLineFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Where the system has no unnamed files, a named temporary stands in
    // the output's folder while the book is written.
    SetNamedTemporariesOnly(true);
    WriteBytes(dir_ / "book.opf",
               "<item id=\"c1\" href=\"c1.html\"/>\n<itemref idref=\"c1\"/>\n");
    WriteBytes(dir_ / "c1.html", "<body>\nText\n");
    WriteBytes(dir_ / "old.html", "the old book");
  }
  void TearDown() override { SetNamedTemporariesOnly(false); }

  CommandLineRequest Request() {
    CommandLineRequest request;
    request.conversion.input_file_name = dir_ / "book.opf";
    request.conversion.output_name_chosen = true;
    request.conversion.save_dialog_file_name = dir_ / "old.html";
    request.author_given = true;
    request.title_given = true;
    return request;
  }

  // Nothing but the book's files and the old output, with its old bytes.
  void ExpectNothingChanged() {
    EXPECT_EQ((std::vector<std::string>{"book.opf", "c1.html", "old.html"}),
              ListFolder(dir_.path()));
    EXPECT_EQ("the old book", ReadBytes(dir_ / "old.html"));
  }

  TempDir dir_;
};

TEST_F(CommandLineFailureTest, MemoryThatRunsOut) {
  FailingReporter<std::bad_alloc> reporter{std::bad_alloc()};
  EXPECT_EQ(kExitFailure, ConvertForCommandLine(Request(), reporter));
  EXPECT_EQ(reporter.messages,
            std::vector<std::string>{"Not enough memory to join the book."});
  ExpectNothingChanged();
}

TEST_F(CommandLineFailureTest, AFileFailure) {
  FailingReporter<EInOutError> reporter{EInOutError(101)};
  EXPECT_EQ(kExitFailure, ConvertForCommandLine(Request(), reporter));
  EXPECT_EQ(reporter.messages,
            std::vector<std::string>{ErrorBoxText(EInOutError(101).what())});
  ExpectNothingChanged();
}

TEST_F(CommandLineFailureTest, AnyOtherFailure) {
  FailingReporter<std::logic_error> reporter{std::logic_error("odd state")};
  EXPECT_EQ(kExitFailure, ConvertForCommandLine(Request(), reporter));
  EXPECT_EQ(reporter.messages, std::vector<std::string>{"odd state."});
  ExpectNothingChanged();

  FailingReporter<int> thrown_number{7};
  EXPECT_EQ(kExitFailure, ConvertForCommandLine(Request(), thrown_number));
  EXPECT_EQ(thrown_number.messages,
            std::vector<std::string>{"Unknown failure."});
  ExpectNothingChanged();
}

TEST_F(CommandLineFailureTest, WithoutAFailureTheBookIsWritten) {
  RecordingReporter reporter;
  EXPECT_EQ(kExitSuccess, ConvertForCommandLine(Request(), reporter));
  EXPECT_EQ(reporter.messages, std::vector<std::string>{
                                   "Successfully make file " +
                                   (dir_ / "old.html")});
  EXPECT_NE(std::string::npos, ReadBytes(dir_ / "old.html").find("Text\n"));
  EXPECT_EQ(3u, ListFolder(dir_.path()).size());
}

// A folder given as the book: the book it may hold is named when there is
// one likely first file.
TEST(FolderInputTextTest, NamesTheOneLikelyBook) {
  const struct {
    std::vector<std::string> files;
    const char* book;  // "" when none is named
  } cases[] = {
      {{"index.html", "style.css", "page2.html"}, "index.html"},
      {{"content.OPF", "c1.html"}, "content.OPF"},
      {{"mycover.html", "page1.html"}, "mycover.html"},
      {{"a.opf", "b.opf"}, ""},
      {{"index.html", "book.opf"}, ""},
      {{"notes.txt"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& file : c.files) WriteBytes(dir / file, "x");
    std::string folder = dir.path();
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) {
      folder.pop_back();
    }
    const std::string text = FolderInputText(folder);
    SCOPED_TRACE(text);
    if (*c.book != '\0') {
      EXPECT_EQ(text, folder + " is a folder; the book in it may be " +
                          folder + PreferredSeparator() + c.book);
    } else {
      EXPECT_EQ(text, folder +
                          " is a folder, not a book's first file: page chain "
                          "(...cover.html), package (*.opf), EPUB (*.epub), "
                          "HTML manual (*.html, *.htm, *.xhtml, *.xht), CHM "
                          "(*.chm)");
    }
  }
}

}  // namespace
}  // namespace leafwright
