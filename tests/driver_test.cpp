#include "conversion/driver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "conversion/files/text_file.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::FileExists;
using testing::ListFolder;
using testing::ReadBytes;
using testing::RecordingReporter;
using testing::TempDir;
using testing::WriteBytes;

const char kDefaultName[] = "Type here book author - Type here book title.html";

ConversionRequest RequestFor(const std::string& input) {
  ConversionRequest request;
  request.input_file_name = input;
  request.author = "Type here book author";
  request.title = "Type here book title";
  return request;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

TEST(BookFolderTest, IsThePathThroughItsLastSlash) {
  EXPECT_EQ("/books/b1/", BookFolder("/books/b1/cover.html"));
  EXPECT_EQ("/", BookFolder("/cover.html"));
  EXPECT_EQ("", BookFolder("cover.html"));
}

TEST(OutputFileNameTest, FollowsTheChosenNameOrTheDefaultRule) {
  ConversionRequest request = RequestFor("/books/b1/cover.html");
  EXPECT_EQ(std::string("/books/b1/") + kDefaultName, OutputFileName(request));

  request.author = " Ann ";
  request.title = "";
  EXPECT_EQ("/books/b1/ Ann  - .html", OutputFileName(request));
  request.author = "";
  EXPECT_EQ("/books/b1/ - .html", OutputFileName(request));

  request.output_name_chosen = true;
  request.save_dialog_file_name = "/elsewhere/joined";
  EXPECT_EQ("/elsewhere/joined", OutputFileName(request));
}

TEST(ChooseBookKindTest, OnlyTheFirstOccurrenceAtTheEndOfThePathCounts) {
  struct {
    const char* input;
    BookKind kind;
  } cases[] = {
      {"/b/cover.html", BookKind::kPageChain},
      {"/b/mycover.html", BookKind::kPageChain},
      {"/b/Cover.html", BookKind::kUnknown},
      {"/b/COVER.HTML", BookKind::kUnknown},
      {"/b/cover.html.d/cover.html", BookKind::kUnknown},
      {"/b/cover.htmlx", BookKind::kUnknown},
      {"/b/book.opf", BookKind::kPackage},
      {"/b/book.OPF", BookKind::kPackage},
      {"/b/CONTENT.OPF", BookKind::kPackage},
      {"/b/book.Opf", BookKind::kPackage},
      {"/b/book.OPFx", BookKind::kUnknown},
      {"/b/x.opf.d/book.opf", BookKind::kUnknown},
      {"/b/x.OPF.d/book.opf", BookKind::kUnknown},
      {"/b/cover.html.opf", BookKind::kPackage},
      {"/b/index.html", BookKind::kUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.kind, ChooseBookKind(c.input)) << c.input;
  }
}

class ConvertBookTest : public ::testing::Test {
 protected:
  TempDir dir_;
  RecordingReporter reporter_;
};

TEST_F(ConvertBookTest, NoInputSaysSoAndTouchesNothing) {
  ConversionRequest request = RequestFor("");
  EXPECT_EQ(ConversionOutcome::kNoInput, ConvertBook(request, reporter_));
  EXPECT_EQ(std::vector<std::string>{"You must select input file!"},
            reporter_.messages);
}

TEST_F(ConvertBookTest, MissingInputStopsBeforeAnyOutputIsCreated) {
  ConversionRequest request = RequestFor(dir_ / "missing/cover.html");
  EXPECT_EQ(ConversionOutcome::kFatalStop, ConvertBook(request, reporter_));
  EXPECT_EQ(std::vector<std::string>{"Fatal error! Unable to open file: " +
                                     (dir_ / "missing/cover.html")},
            reporter_.fatal_messages);
  EXPECT_TRUE(ListFolder(dir_.path()).empty());
}

TEST_F(ConvertBookTest, AFolderAsInputCannotBeOpened) {
  mkdir((dir_ / "cover.html").c_str(), 0755);
  ConvertBook(RequestFor(dir_ / "cover.html"), reporter_);
  EXPECT_EQ(std::vector<std::string>{"Fatal error! Unable to open file: " +
                                     (dir_ / "cover.html")},
            reporter_.fatal_messages);
}

TEST_F(ConvertBookTest, WrongFormatKeepsAnEarlierFileAtTheOutputName) {
  WriteBytes(dir_ / "index.html", "<html></html>");
  WriteBytes(dir_ / kDefaultName, "the user's own file");
  EXPECT_EQ(ConversionOutcome::kWrongFormat,
            ConvertBook(RequestFor(dir_ / "index.html"), reporter_));
  EXPECT_EQ(std::vector<std::string>{"Selected file have wrong format!"},
            reporter_.messages);
  EXPECT_EQ("the user's own file", ReadBytes(dir_ / kDefaultName));
  EXPECT_EQ((std::vector<std::string>{kDefaultName, "index.html"}),
            ListFolder(dir_.path()));
}

TEST_F(ConvertBookTest, WrongFormatLeavesNoOutputWhereNoneWas) {
  for (const char* name : {"Cover.html", "book.OPF", "index.html"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteBytes(dir / name, "text");
    RecordingReporter reporter;
    EXPECT_EQ(ConversionOutcome::kWrongFormat,
              ConvertBook(RequestFor(dir / name), reporter));
    EXPECT_EQ(std::vector<std::string>{name}, ListFolder(dir.path()));
  }
}

TEST_F(ConvertBookTest, OutputThatCannotBeCreatedStopsWithTheCreateMessage) {
  WriteBytes(dir_ / "index.html", "text");
  struct {
    std::string author;
    bool chosen;
    std::string chosen_name;
    std::string output;
  } cases[] = {
      // An author holding '/' names a folder that does not exist.
      {"sub/dir", false, "", dir_ / "sub/dir - Type here book title.html"},
      {std::string(300, 'a'), false, "",
       dir_ / (std::string(300, 'a') + " - Type here book title.html")},
      {"x", true, dir_ / "no-such-folder/out.html",
       dir_ / "no-such-folder/out.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ConversionRequest request = RequestFor(dir_ / "index.html");
    request.author = c.author;
    request.output_name_chosen = c.chosen;
    request.save_dialog_file_name = c.chosen_name;
    RecordingReporter reporter;
    EXPECT_EQ(ConversionOutcome::kFatalStop, ConvertBook(request, reporter));
    EXPECT_EQ(std::vector<std::string>{"Fatal error! Unable to create file: " +
                                       c.output},
              reporter.fatal_messages);
  }
  EXPECT_EQ("text", ReadBytes(dir_ / "index.html"));
  EXPECT_EQ(std::vector<std::string>{"index.html"}, ListFolder(dir_.path()));
}

// An input of no known kind is never opened, so it is of the wrong format
// even when it names a FIFO or is the output itself; it keeps its bytes.
TEST_F(ConvertBookTest, AnInputOfNoKnownKindIsNeverOpened) {
  WriteBytes(dir_ / "index.html", "text");
  ASSERT_EQ(0, mkfifo((dir_ / "notes.txt").c_str(), 0644));
  for (const std::string& input : {dir_ / "index.html", dir_ / "notes.txt"}) {
    SCOPED_TRACE(input);
    ConversionRequest request = RequestFor(input);
    request.output_name_chosen = true;
    request.save_dialog_file_name =
        input == dir_ / "index.html" ? input : dir_ / "out.html";
    RecordingReporter reporter;
    EXPECT_EQ(ConversionOutcome::kWrongFormat, ConvertBook(request, reporter));
    EXPECT_EQ(std::vector<std::string>{kWrongFormatMessage}, reporter.messages);
  }
  EXPECT_EQ("text", ReadBytes(dir_ / "index.html"));
  EXPECT_EQ((std::vector<std::string>{"index.html", "notes.txt"}),
            ListFolder(dir_.path()));
}

TEST_F(ConvertBookTest, AChosenNameIsUsedUnchangedWithoutAnExtension) {
  WriteBytes(dir_ / "index.html", "text");
  ConversionRequest request = RequestFor(dir_ / "index.html");
  request.output_name_chosen = true;
  request.save_dialog_file_name = dir_ / "joined";
  WriteBytes(dir_ / "joined", "earlier");
  ConvertBook(request, reporter_);
  EXPECT_EQ("earlier", ReadBytes(dir_ / "joined"));
  EXPECT_FALSE(FileExists(dir_ / "joined.html"));
}

TEST_F(ConvertBookTest, AbandonedConversionsReleaseTheirFiles) {
  WriteBytes(dir_ / "index.html", "text");
  int before = OpenDescriptors();
  for (int i = 0; i < 20; ++i) {
    ConvertBook(RequestFor(dir_ / "index.html"), reporter_);
    ConvertBook(RequestFor(dir_ / "missing.opf"), reporter_);
    ConversionRequest request = RequestFor(dir_ / "index.html");
    request.output_name_chosen = true;
    request.save_dialog_file_name = dir_ / "index.html";
    ConvertBook(request, reporter_);
  }
  EXPECT_EQ(before, OpenDescriptors());
  // The input is free again: it can be written.
  TextFile writer(dir_ / "index.html");
  EXPECT_EQ(0, writer.OpenWrite());
}

}  // namespace
}  // namespace leafwright
