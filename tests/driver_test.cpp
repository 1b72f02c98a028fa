#include "conversion/driver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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

  // No title is the book's name, no author is left out; the spaces at the
  // author's ends are.
  request.author = " Ann ";
  request.title = "";
  EXPECT_EQ("/books/b1/Ann - b1.html", OutputFileName(request));
  request.author = "";
  EXPECT_EQ("/books/b1/b1.html", OutputFileName(request));
  request.input_file_name = "/books/b1/My Book.Epub";
  EXPECT_EQ("/books/b1/My Book.html", OutputFileName(request));

  request.output_name_chosen = true;
  request.save_dialog_file_name = "/elsewhere/joined";
  EXPECT_EQ("/elsewhere/joined", OutputFileName(request));
}

TEST(BookNameTest, IsTheEpubsNameOrTheBooksFolder) {
  EXPECT_EQ("My Book", BookName("/books/b1/My Book.epub"));
  EXPECT_EQ("a.b", BookName("/books/b1/a.b.EPUB"));
  EXPECT_EQ("b1", BookName("/books/b1/content.opf"));
  EXPECT_EQ("b1", BookName("/books/b1/cover.html"));
  EXPECT_EQ("", BookName("/cover.html"));
}

// Whatever the texts hold, the default name is one file in the book's
// folder.
TEST(DefaultOutputNameTest, StaysInTheBooksFolder) {
  const std::string long_author(300, 'a');
  // 249 bytes, then a two-byte character that would end at byte 251.
  const std::string wide_title = std::string(249, 't') + "\xc3\xa9";
  struct {
    std::string author;
    std::string title;
    std::string name;
  } cases[] = {
      {"Ann Author", "A Title", "Ann Author - A Title.html"},
      {"", "A Title", "A Title.html"},
      {"a/b", "T", "a-b - T.html"},
      {"Ann/", "../../../../tmp/x", "Ann - ..-..-..-..-tmp-x.html"},
      {"..", "T", "T.html"},
      {"A", ".", "A.html"},
      {".", "..", "book.html"},
      {"", "", "book.html"},
      {long_author, "T", std::string(250, 'a') + ".html"},
      {"", wide_title, std::string(249, 't') + ".html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.author + " | " + c.title);
    std::string name = DefaultOutputName(c.author, c.title);
    EXPECT_EQ(c.name, name);
    EXPECT_EQ(std::string::npos, name.find('/'));
    EXPECT_LE(name.size(), 255u);
  }
}

TEST(ChooseBookKindTest, OnlyTheFirstOccurrenceAtTheEndOfThePathCounts) {
  struct {
    const char* input;
    BookKind kind;
  } cases[] = {
      {"/b/cover.html", BookKind::kPageChain},
      {"/b/mycover.html", BookKind::kPageChain},
      {"/b/Cover.html", BookKind::kManual},
      {"/b/COVER.HTML", BookKind::kManual},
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
      {"/b/index.html", BookKind::kManual},
      {"/b/INDEX.HTM", BookKind::kManual},
      {"/b/a.Xhtml", BookKind::kManual},
      {"/b/a.xht", BookKind::kManual},
      {"/b/.html", BookKind::kUnknown},
      {"/b/a.html.txt", BookKind::kUnknown},
      {"/b/a.shtml", BookKind::kUnknown},
      {"/b/help.chm", BookKind::kChm},
      {"/b/HELP.CHM", BookKind::kChm},
      {"/b/help.Chm", BookKind::kChm},
      {"/b/help.chmx", BookKind::kUnknown},
      {"/b/x.chm.d/help.chm", BookKind::kUnknown},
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
  WriteBytes(dir_ / "index.txt", "<html></html>");
  WriteBytes(dir_ / kDefaultName, "the user's own file");
  EXPECT_EQ(ConversionOutcome::kWrongFormat,
            ConvertBook(RequestFor(dir_ / "index.txt"), reporter_));
  EXPECT_EQ(std::vector<std::string>{"Selected file have wrong format!"},
            reporter_.messages);
  EXPECT_EQ("the user's own file", ReadBytes(dir_ / kDefaultName));
  EXPECT_EQ((std::vector<std::string>{kDefaultName, "index.txt"}),
            ListFolder(dir_.path()));
}

TEST_F(ConvertBookTest, WrongFormatLeavesNoOutputWhereNoneWas) {
  for (const char* name : {"Cover.html.txt", "book.OPF", "index.txt"}) {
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
  mkdir((dir_ / "folder.html").c_str(), 0755);
  struct {
    std::string output;
    std::string reason;
  } cases[] = {
      {dir_ / "no-such-folder/out.html", "No such file or directory"},
      {dir_ / "index.html/out.html", "Not a directory"},
      {dir_ / "folder.html", "Is a directory"},
      {dir_ / "index.html", "the output is the book's own file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    ConversionRequest request = RequestFor(dir_ / "index.html");
    request.output_name_chosen = true;
    request.save_dialog_file_name = c.output;
    // Only a book of a known kind is opened, and so can be its own output.
    if (c.output == dir_ / "index.html") {
      WriteBytes(dir_ / "book.opf", "<package/>");
      request.input_file_name = request.save_dialog_file_name = dir_ / "book.opf";
    }
    RecordingReporter reporter;
    EXPECT_EQ(ConversionOutcome::kFatalStop, ConvertBook(request, reporter));
    EXPECT_EQ(std::vector<std::string>{"Fatal error! Unable to create file: " +
                                       request.save_dialog_file_name},
              reporter.fatal_messages);
    EXPECT_EQ(std::vector<std::string>{c.reason}, reporter.reasons);
  }
  EXPECT_EQ("text", ReadBytes(dir_ / "index.html"));
  EXPECT_EQ("<package/>", ReadBytes(dir_ / "book.opf"));
  EXPECT_EQ((std::vector<std::string>{"book.opf", "folder.html", "index.html"}),
            ListFolder(dir_.path()));
}

// The second line says why: the system's text for a file that cannot be
// opened, what is missing for a wrong format.
TEST_F(ConvertBookTest, MessagesSayWhyOnTheirSecondLine) {
  WriteBytes(dir_ / "notes.txt", "text");
  WriteBytes(dir_ / "fake.epub", "not a zip at all");
  WriteBytes(dir_ / "empty.opf", "");
  mkdir((dir_ / "folder.opf").c_str(), 0755);
  struct {
    std::string input;
    std::string first;
    std::string reason;
  } cases[] = {
      {dir_ / "missing.txt", "Fatal error! Unable to open file: " +
                                 (dir_ / "missing.txt"),
       "No such file or directory"},
      {dir_ / "missing.opf", "Fatal error! Unable to open file: " +
                                 (dir_ / "missing.opf"),
       "No such file or directory"},
      {dir_ / "folder.opf", "Fatal error! Unable to open file: " +
                                (dir_ / "folder.opf"),
       "Is a directory"},
      {dir_ / "notes.txt", kWrongFormatMessage,
       kUnknownKindReason},
      {dir_ / "fake.epub", kWrongFormatMessage, "not a zip archive"},
      {dir_ / "empty.opf", kWrongFormatMessage,
       "the package lists no content document"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    RecordingReporter reporter;
    ConvertBook(RequestFor(c.input), reporter);
    EXPECT_EQ(std::vector<std::string>{c.first}, reporter.messages);
    EXPECT_EQ(std::vector<std::string>{c.reason}, reporter.reasons);
  }
  EXPECT_EQ((std::vector<std::string>{"empty.opf", "fake.epub", "folder.opf",
                                      "notes.txt"}),
            ListFolder(dir_.path()));
}

// An input of no known kind is never opened, so it is of the wrong format
// even when it names a FIFO or is the output itself; it keeps its bytes.
TEST_F(ConvertBookTest, AnInputOfNoKnownKindIsNeverOpened) {
  WriteBytes(dir_ / "index.txt", "text");
  ASSERT_EQ(0, mkfifo((dir_ / "notes.txt").c_str(), 0644));
  for (const std::string& input : {dir_ / "index.txt", dir_ / "notes.txt"}) {
    SCOPED_TRACE(input);
    ConversionRequest request = RequestFor(input);
    request.output_name_chosen = true;
    request.save_dialog_file_name =
        input == dir_ / "index.txt" ? input : dir_ / "out.html";
    RecordingReporter reporter;
    EXPECT_EQ(ConversionOutcome::kWrongFormat, ConvertBook(request, reporter));
    EXPECT_EQ(std::vector<std::string>{kWrongFormatMessage}, reporter.messages);
  }
  EXPECT_EQ("text", ReadBytes(dir_ / "index.txt"));
  EXPECT_EQ((std::vector<std::string>{"index.txt", "notes.txt"}),
            ListFolder(dir_.path()));
}

TEST_F(ConvertBookTest, AChosenNameIsUsedUnchangedWithoutAnExtension) {
  WriteBytes(dir_ / "index.txt", "text");
  ConversionRequest request = RequestFor(dir_ / "index.txt");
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

namespace leafwright {
namespace {

// Hears the progress of a conversion, and cancels at the progress call
// numbered cancel_at (never when 0).
class ProgressReporter : public RecordingReporter {
 public:
  struct Step {
    std::size_t done;
    std::size_t total;
    std::uint64_t bytes;
  };
  void Progress(std::size_t done, std::size_t total,
                std::uint64_t bytes) override {
    steps.push_back(Step{done, total, bytes});
  }
  bool CancelRequested() override {
    return cancel_at != 0 && steps.size() >= cancel_at;
  }

  std::vector<Step> steps;
  std::size_t cancel_at = 0;
};

struct SampleBook {
  const char* name;
  const char* folder;  // in examples/
  const char* input;   // in that folder
  bool complete;
  std::size_t total;   // 0: not known ahead (a page chain)
};

class ProgressTest : public ::testing::TestWithParam<SampleBook> {
 protected:
  // Copies the sample book and names its output; an earlier file stands
  // there.
  ConversionRequest Request() {
    std::filesystem::copy(
        std::string(LEAFWRIGHT_SOURCE_DIR) + "/examples/" + GetParam().folder,
        dir_.path(), std::filesystem::copy_options::recursive);
    WriteBytes(dir_ / "out.html", "the user's own file");
    ConversionRequest request;
    request.input_file_name = dir_ / GetParam().input;
    request.author = "Ann";
    request.title = "T";
    request.complete = GetParam().complete;
    request.output_name_chosen = true;
    request.save_dialog_file_name = dir_ / "out.html";
    return request;
  }

  TempDir dir_;
};

// One step for every page or document, in order, with the bytes written
// so far (a page chain's total is not known ahead); then the final figures:
// the same counts with every byte of the book, before it is in place.
TEST_P(ProgressTest, IsHeardOncePerPageOrDocumentThenWhole) {
  const ConversionRequest request = Request();
  ProgressReporter reporter;
  ASSERT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  ASSERT_GT(reporter.steps.size(), 3u);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(i + 1, reporter.steps[i].done);
    EXPECT_EQ(GetParam().total, reporter.steps[i].total);
    EXPECT_GT(reporter.steps[i].bytes, bytes);
    bytes = reporter.steps[i].bytes;
  }
  // A complete page chain hears the chain's own end first.
  for (std::size_t i = 3; i < reporter.steps.size(); ++i) {
    EXPECT_EQ(3u, reporter.steps[i].done);
    EXPECT_EQ(GetParam().total, reporter.steps[i].total);
  }
  EXPECT_EQ(ReadBytes(request.save_dialog_file_name).size(),
            reporter.steps.back().bytes);
}

// Asked to stop after its last page or document, while its last figures are
// heard, the book is not put in place.
TEST_P(ProgressTest, CancelledAtTheEndLeavesNothing) {
  const ConversionRequest request = Request();
  const std::vector<std::string> before = ListFolder(dir_.path());
  ProgressReporter reporter;
  reporter.cancel_at = 4;
  EXPECT_EQ(ConversionOutcome::kCancelled, ConvertBook(request, reporter));
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ("the user's own file", ReadBytes(dir_ / "out.html"));
  EXPECT_EQ(before, ListFolder(dir_.path()));
}

// Cancelled after its first page or document, a conversion says nothing,
// leaves nothing behind and the file at its output's name keeps its bytes.
TEST_P(ProgressTest, CancelledLeavesNothing) {
  const ConversionRequest request = Request();
  const std::vector<std::string> before = ListFolder(dir_.path());
  ProgressReporter reporter;
  reporter.cancel_at = 1;
  EXPECT_EQ(ConversionOutcome::kCancelled, ConvertBook(request, reporter));
  EXPECT_EQ(1u, reporter.steps.size());
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ("the user's own file", ReadBytes(dir_ / "out.html"));
  EXPECT_EQ(before, ListFolder(dir_.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Books, ProgressTest,
    ::testing::Values(SampleBook{"PageChain", "chain", "cover.html", false, 0},
                      SampleBook{"Package", "package", "book.opf", false, 3},
                      SampleBook{"CompletePageChain", "chain", "cover.html",
                                 true, 0},
                      SampleBook{"CompletePackage", "package", "book.opf",
                                 true, 3}),
    [](const ::testing::TestParamInfo<SampleBook>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace leafwright

namespace leafwright {
namespace {

// Runs hook once, at the conversion's first progress step.
class FirstStepReporter : public RecordingReporter {
 public:
  explicit FirstStepReporter(std::function<void()> hook)
      : hook_(std::move(hook)) {}
  void Progress(std::size_t, std::size_t, std::uint64_t) override {
    if (!hook_) return;
    std::function<void()> hook = std::move(hook_);
    hook_ = nullptr;
    hook();
  }

 private:
  std::function<void()> hook_;
};

// Two conversions, each in a process of its own as in two windows, join
// their books into one name that was free when each began; the second
// finishes while the first is still at its first document.  Whether the
// temporaries are unnamed (false) or named (true).
class OutputRaceTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { SetNamedTemporariesOnly(GetParam()); }
  void TearDown() override { SetNamedTemporariesOnly(false); }

  ConversionRequest Request(const std::string& folder, const std::string& title) {
    std::filesystem::copy(std::string(LEAFWRIGHT_SOURCE_DIR) + "/examples/package",
                          dir_ / folder, std::filesystem::copy_options::recursive);
    ConversionRequest request;
    request.input_file_name = dir_ / (folder + "/book.opf");
    request.title = title;
    request.output_name_chosen = true;
    request.save_dialog_file_name = dir_ / "same.html";
    request.replace = ReplaceRule::NoFile();
    return request;
  }

  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputRaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Named" : "Unnamed";
                         });

TEST_P(OutputRaceTest, TheLaterBookNeverReplacesTheEarlierUnasked) {
  ConversionRequest first = Request("large", "First");
  const ConversionRequest second = Request("small", "Second");
  int go[2];
  ASSERT_EQ(0, pipe(go));
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    close(go[1]);
    char start = 0;
    if (read(go[0], &start, 1) != 1) _exit(100);
    RecordingReporter reporter;
    ConversionOutcome outcome = ConversionOutcome::kFatalStop;
    try {
      outcome = ConvertBook(second, reporter);
    } catch (...) {
    }
    _exit(static_cast<int>(outcome));
  }
  close(go[0]);
  int other_status = -1;
  FirstStepReporter reporter([&] {
    EXPECT_EQ(1, write(go[1], "g", 1));
    waitpid(other, &other_status, 0);
  });
  EXPECT_EQ(ConversionOutcome::kOutputNameTaken, ConvertBook(first, reporter));
  close(go[1]);
  ASSERT_TRUE(WIFEXITED(other_status));
  EXPECT_EQ(static_cast<int>(ConversionOutcome::kSucceeded),
            WEXITSTATUS(other_status));
  // The second book stands there, whole; the first said nothing and left
  // nothing behind.
  const std::string output = second.save_dialog_file_name;
  EXPECT_NE(std::string::npos,
            ReadBytes(output).find("<title>Second</title>"));
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ((std::vector<std::string>{"large", "same.html", "small"}),
            ListFolder(dir_.path()));

  // Agreed to replace the book that came, the first replaces that one.
  FileIdentity came;
  ASSERT_TRUE(IdentifyFile(output, &came));
  first.replace = ReplaceRule::ThisFile(came);
  RecordingReporter again;
  EXPECT_EQ(ConversionOutcome::kSucceeded, ConvertBook(first, again));
  EXPECT_NE(std::string::npos, ReadBytes(output).find("<title>First</title>"));
}

// A file that stands at the name when the conversion starts, and that the
// request may not replace, is found before anything is read or written.
TEST_P(OutputRaceTest, ANameTakenAtTheStartEndsAtOnce) {
  ConversionRequest request = Request("book", "Title");
  WriteBytes(request.save_dialog_file_name, "the user's own file");
  FirstStepReporter reporter([] { ADD_FAILURE() << "the book was joined"; });
  EXPECT_EQ(ConversionOutcome::kOutputNameTaken, ConvertBook(request, reporter));
  EXPECT_EQ("the user's own file", ReadBytes(request.save_dialog_file_name));
  EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace leafwright
