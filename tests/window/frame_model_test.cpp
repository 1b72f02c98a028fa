// The window's rules without any window: FrameModel over a recording view,
// scripted dialogs and stand-in converters.  The books under /books/ are
// imagined (their author and title come from the test); the replace rules
// use real files in a temporary folder.

#include "window/frame_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "conversion/driver.h"
#include "conversion/files/file_system.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/text_file.h"
#include "tests/test_support.h"
#include "tests/window/model_fakes.h"
#include "window/frame_layout.h"
#include "window/window_reporter.h"

namespace leafwright {
namespace testing {
namespace {

using std::chrono::milliseconds;

class FrameModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model = std::make_unique<FrameModel>(view, dialogs, reporter);
    model->SetBookCheck([](const std::string& path) {
      return path.rfind("/books/", 0) == 0 ? std::string() : WhyNotABook(path);
    });
    model->SetMetadataReader([this](const std::string& path) {
      const auto book = books.find(path);
      return book == books.end() ? BookMetadata() : book->second;
    });
    model->Start();
  }

  void Select(const std::string& path) {
    dialogs.open_answers.push_back(Confirm(path));
    model->OpenClicked();
  }

  void ChooseOutput(const std::string& path, int filter_index = -1) {
    dialogs.save_answers.push_back(Confirm(path, filter_index));
    model->SaveAsClicked();
  }

  // Presses Convert and lets the window's events run until the conversion
  // has ended.
  void Convert() {
    model->ConvertClicked();
    ASSERT_TRUE(view.RunUntil([this] { return !model->IsConverting(); }));
  }

  // The requests that the conversions after this are given; each ends as
  // outcome.
  void RecordRequests(
      ConversionOutcome outcome = ConversionOutcome::kSucceeded) {
    model->SetConverter(
        [this, outcome](const ConversionRequest& request, Reporter&) {
          requests.push_back(request);
          return outcome;
        });
  }

  // A converter that reports progress, then runs until it is cancelled.
  void ConvertUntilCancelled(std::size_t done, std::size_t total,
                             std::uint64_t bytes) {
    model->SetConverter([=](const ConversionRequest&, Reporter& reporter) {
      reporter.Progress(done, total, bytes);
      while (!reporter.CancelRequested()) {
        std::this_thread::sleep_for(milliseconds(1));
      }
      return ConversionOutcome::kCancelled;
    });
  }

  std::string Sep() const { return std::string(1, PreferredSeparator()); }

  FakeView view;
  ScriptedDialogs dialogs;
  WindowReporter reporter{dialogs};
  std::map<std::string, BookMetadata> books;
  std::vector<ConversionRequest> requests;
  std::unique_ptr<FrameModel> model;
};

TEST_F(FrameModelTest, StartsWithNoBook) {
  EXPECT_EQ(view.selected, (PathText{"", kNoFileSelected, ""}));
  EXPECT_EQ(view.saved_as, (PathText{"", kNoBookText, ""}));
  EXPECT_TRUE(view.convert_enabled);
  EXPECT_EQ(model->InputFileName, "");
  EXPECT_FALSE(model->OutputNameChosen);
  // Convert without a book lets the converter say so, at once.
  model->SetConverter(ConvertBook);
  model->ConvertClicked();
  EXPECT_FALSE(model->IsConverting());
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{"You must select input file!"});
}

// Each book starts fresh: the output goes back to the book's default, the
// boxes hold what the book names and nothing of the book before.
TEST_F(FrameModelTest, EachBookStartsFresh) {
  books["/books/first/book.opf"] = {"Frank Herbert", "Dune"};
  books["/books/second/cover.html"] = {"", "Emma"};
  Select("/books/first/book.opf");
  EXPECT_EQ(view.author, "Frank Herbert");
  EXPECT_EQ(view.title, "Dune");
  model->AuthorEdited("Someone Else");
  ChooseOutput("/out/joined.html", FrameModel::kCompleteBookFilter);
  EXPECT_EQ(model->CurrentRequest().save_dialog_file_name, "/out/joined.html");

  Select("/books/second/cover.html");
  EXPECT_EQ(view.author, "");
  EXPECT_EQ(view.title, "Emma");
  const ConversionRequest request = model->CurrentRequest();
  EXPECT_EQ(request.input_file_name, "/books/second/cover.html");
  EXPECT_EQ(request.author, "");
  EXPECT_EQ(request.title, "Emma");
  EXPECT_FALSE(request.output_name_chosen);
  EXPECT_EQ(model->SaveDialog1.file_name, "");
  EXPECT_EQ(view.saved_as.path, "/books/second/Emma.html");
  EXPECT_EQ(view.selected, (PathText{"/books/second/cover.html", "",
                                     "/books/second/cover.html"}));
  // The kind of book chosen in the save dialog stays.
  EXPECT_TRUE(request.complete);
}

// The boxes' hints are shown by the view as placeholders; the model never
// takes them for an author or a title.
TEST_F(FrameModelTest, PlaceholdersAreNeverText) {
  EXPECT_EQ(FrameControl(ControlId::kEdit1).placeholder, kInitialAuthor);
  EXPECT_EQ(FrameControl(ControlId::kEdit2).placeholder, kInitialTitle);
  Select("/books/Dune/cover.html");
  const ConversionRequest request = model->CurrentRequest();
  EXPECT_EQ(request.author, "");
  EXPECT_EQ(request.title, "");
  EXPECT_EQ(view.author, "");
  EXPECT_EQ(view.title, "");
  // No title: the book's name, its folder's.
  EXPECT_EQ(view.saved_as.path, "/books/Dune/Dune.html");
}

struct SavedAsCase {
  const char* input;
  const char* author;
  const char* title;
  int filter_index;  // -1: no name chosen in the save dialog
  const char* path;
  const std::string* kind;
};

// "Book will be saved as": the path Convert writes, and its kind of book.
TEST_F(FrameModelTest, SavedAsShowsPathAndKind) {
  const SavedAsCase cases[] = {
      {"/books/a/cover.html", "A", "T", -1, "/books/a/A - T.html", &kPlainKind},
      {"/books/a/cover.html", "", "T", -1, "/books/a/T.html", &kPlainKind},
      {"/books/a/book.opf", "A", "T", FrameModel::kCompleteBookFilter,
       "/out/x.html", &kCompleteKind},
      {"/books/a/book.opf", "A", "T", 0, "/out/x.html", &kPlainKind},
      {"/books/a/Emma.EPUB", "", "", -1, "/books/a/Emma.html", &kCompleteKind},
      {"/books/a/help.chm", "A", "", -1, "/books/a/A - help.html",
       &kCompleteKind},
      {"/books/a/index.html", "", "Manual", -1, "/books/a/Manual.html",
       &kManualKind},
      {"/books/a/cover.html", "", "Either/Or", -1, "/books/a/Either-Or.html",
       &kPlainKind},
  };
  for (const SavedAsCase& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.author + " " + c.title);
    model->SelectBook(c.input);
    model->AuthorEdited(c.author);
    model->TitleEdited(c.title);
    if (c.filter_index >= 0) ChooseOutput("/out/x.html", c.filter_index);
    EXPECT_EQ(view.saved_as, (PathText{c.path, *c.kind, c.path}));
    EXPECT_EQ(OutputFileName(model->CurrentRequest()), c.path);
    EXPECT_TRUE(view.convert_enabled);
  }
}

// Save as opens in the book's folder with the default name; its second
// filter asks for the complete book; cancel keeps what was chosen.
TEST_F(FrameModelTest, SaveAsFiltersAndCompleteKind) {
  books["/books/dune/book.opf"] = {"Frank Herbert", "Dune"};
  Select("/books/dune/book.opf");
  ChooseOutput("/out/dune.html", FrameModel::kCompleteBookFilter);
  ASSERT_EQ(dialogs.save_shown.size(), 1u);
  const FileDialogState& shown = dialogs.save_shown[0];
  EXPECT_EQ(shown.file_name, "Frank Herbert - Dune.html");
  EXPECT_EQ(shown.directory, "/books/dune/");
  ASSERT_EQ(shown.filters.size(), 2u);
  EXPECT_EQ(shown.filters[0].description, "Only HTML files (*.htm, *.html)");
  EXPECT_EQ(shown.filters[1].description, "Web page, complete (*.html)");
  EXPECT_TRUE(shown.confirm_overwrite);
  EXPECT_EQ(shown.default_suffix, "html");
  EXPECT_TRUE(model->OutputNameChosen);
  EXPECT_TRUE(model->CurrentRequest().complete);
  EXPECT_EQ(view.saved_as,
            (PathText{"/out/dune.html", kCompleteKind, "/out/dune.html"}));

  dialogs.save_answers.push_back(Cancel());
  model->SaveAsClicked();
  EXPECT_EQ(model->SaveDialog1.file_name, "/out/dune.html");
  EXPECT_TRUE(model->CurrentRequest().complete);

  ChooseOutput("/out/plain.html", 0);
  EXPECT_FALSE(model->CurrentRequest().complete);
  EXPECT_EQ(view.saved_as.below, kPlainKind);

  // The open dialog: E-books of every kind first, and only a file that
  // exists.
  const FileDialogState& open = model->OpenFileDialog;
  EXPECT_EQ(open.filters.front().description,
            "E-books: page chain (...cover.html), package (*.opf), EPUB "
            "(*.epub), HTML manual (*.html, *.htm, *.xhtml, *.xht), CHM "
            "(*.chm)");

  EXPECT_EQ(open.filters.back().description, "All files");
  EXPECT_TRUE(open.must_exist);
  EXPECT_TRUE(open.match_case);
}

class ReplaceTest : public FrameModelTest {
 protected:
  void SetUp() override {
    FrameModelTest::SetUp();
    // The book is imagined; its output lands in a real folder.
    model->SetBookCheck([](const std::string&) { return std::string(); });
    book = folder / "cover.html";
    books[book] = {"A", "T"};
    output = folder / "A - T.html";
    Select(book);
  }

  FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    EXPECT_TRUE(IdentifyFile(path, &identity)) << path;
    return identity;
  }

  TempDir folder;
  std::string book;
  std::string output;
};

TEST_F(ReplaceTest, FreeNameIsTakenOnlyWhileFree) {
  RecordRequests();
  Convert();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].replace.kind, ReplaceRule::Kind::kNoFile);
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(ReplaceTest, ExistingFileIsAskedAbout) {
  WriteBytes(output, "old");
  RecordRequests();
  dialogs.ask_answers = {false, true};
  Convert();
  EXPECT_TRUE(requests.empty());
  Convert();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].replace.kind, ReplaceRule::Kind::kThisFile);
  EXPECT_TRUE(requests[0].replace.file == IdentityOf(output));
  const std::string question =
      "Replace \"A - T.html\"? | A file of that name already stands at " +
      output + ". Converting replaces it.";
  EXPECT_EQ(dialogs.questions, (std::vector<std::string>{question, question}));
}

// The save dialog asked before it took an existing file: Convert does not
// ask again, while that very file stands there.
TEST_F(ReplaceTest, FileAgreedInSaveDialogIsNotAskedAgain) {
  const std::string chosen = folder / "chosen.html";
  WriteBytes(chosen, "old");
  ChooseOutput(chosen);
  RecordRequests();
  Convert();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].replace.file == IdentityOf(chosen));
  EXPECT_TRUE(dialogs.questions.empty());

  // Another file now stands at the name: that one is asked about.
  ASSERT_EQ(Files().Remove(chosen).code, 0);
  WriteBytes(chosen, "newer");
  dialogs.ask_answers = {true};
  Convert();
  EXPECT_EQ(dialogs.questions.size(), 1u);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[1].replace.file == IdentityOf(chosen));
}

// A folder at the output's name, or the book's own file, is left to the
// conversion, which refuses it with its reason.
TEST_F(ReplaceTest, FolderAtTheNameIsNotAskedAbout) {
  WriteBytes(folder / "A - T.html/inside", "");
  RecordRequests();
  Convert();
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(requests.size(), 1u);
}

// While the book was joined another file came to its name: nothing was
// replaced, and Convert asks again; Yes converts again, replacing that file.
TEST_F(ReplaceTest, NameTakenMeanwhileIsAskedAgain) {
  int runs = 0;
  model->SetConverter([&](const ConversionRequest& request, Reporter&) {
    requests.push_back(request);
    if (++runs == 1) {
      WriteBytes(output, "another window's book");
      return ConversionOutcome::kOutputNameTaken;
    }
    return ConversionOutcome::kSucceeded;
  });
  dialogs.ask_answers = {true};
  Convert();
  ASSERT_TRUE(
      view.RunUntil([&] { return runs == 2 && !model->IsConverting(); }));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].replace.kind, ReplaceRule::Kind::kNoFile);
  EXPECT_EQ(requests[1].replace.kind, ReplaceRule::Kind::kThisFile);
  EXPECT_TRUE(requests[1].replace.file == IdentityOf(output));
  EXPECT_EQ(dialogs.questions,
            std::vector<std::string>{
                "Replace \"A - T.html\"? | While the book was converted, "
                "another file came to " +
                output +
                "; nothing of it was replaced. Converting again replaces "
                "it."});
  EXPECT_EQ(ReadBytes(output), "another window's book");
}

TEST_F(ReplaceTest, NameTakenMeanwhileAndAnsweredNoStops) {
  RecordRequests(ConversionOutcome::kOutputNameTaken);
  WriteBytes(output, "old");
  dialogs.ask_answers = {true, false};
  Convert();
  ASSERT_TRUE(view.RunUntil([&] { return !model->IsConverting(); }));
  EXPECT_EQ(requests.size(), 1u);
  EXPECT_EQ(dialogs.questions.size(), 2u);
}

// A name that is free again when asked is taken once more without a
// question, but a name that keeps being taken and freed is said instead.
TEST_F(ReplaceTest, NameThatKeepsComingAndGoingIsSaid) {
  RecordRequests(ConversionOutcome::kOutputNameTaken);
  Convert();
  ASSERT_TRUE(view.RunUntil([&] {
    return !model->IsConverting() && !dialogs.fatal_messages.empty();
  }));
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_TRUE(dialogs.questions.empty());
  EXPECT_EQ(dialogs.fatal_messages,
            std::vector<std::string>{"Fatal error! Unable to create file: " +
                                     output});
  EXPECT_EQ(dialogs.reasons,
            std::vector<std::string>{"other files keep coming to that name"});
}

TEST_F(FrameModelTest, ProgressAndCancel) {
  Select("/books/big/book.opf");
  ConvertUntilCancelled(2, 5, 2048);
  model->ConvertClicked();
  EXPECT_TRUE(model->IsConverting());
  EXPECT_TRUE(view.converting);
  EXPECT_TRUE(view.busy);
  ASSERT_FALSE(view.progress.empty());
  EXPECT_EQ(view.progress.front().text, "Starting...");
  EXPECT_EQ(view.progress.front().total, 0u);  // busy until figures come
  ASSERT_TRUE(view.RunUntil([&] { return view.progress.size() >= 2; }));
  const ProgressShown& figures = view.progress[1];
  EXPECT_EQ(figures.text, "2 of 5 documents, " + view.DataSize(2048));
  EXPECT_EQ(figures.done, 2u);
  EXPECT_EQ(figures.total, 5u);
  EXPECT_TRUE(figures.can_cancel);
  EXPECT_EQ(view.caption, "Leafwright - " + figures.text);

  model->CancelClicked();
  EXPECT_EQ(view.progress.back().text, "Cancelling...");
  EXPECT_FALSE(view.progress.back().can_cancel);
  ASSERT_TRUE(view.RunUntil([&] { return !model->IsConverting(); }));
  EXPECT_FALSE(view.converting);
  EXPECT_FALSE(view.busy);
  EXPECT_EQ(view.caption, kWindowCaption);
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(dialogs.error_boxes.empty());
  // The cancel is said where the output is, until another book is chosen.
  EXPECT_EQ(view.saved_as.below, kCancelledLine);
  Select("/books/next/cover.html");
  EXPECT_EQ(view.saved_as.below, kPlainKind);
}

TEST_F(FrameModelTest, ProgressTexts) {
  EXPECT_EQ(model->ProgressText(3, 10, 100), "3 of 10 documents, 100 bytes");
  EXPECT_EQ(model->ProgressText(1, 0, 5), "1 page, 5 bytes");
  EXPECT_EQ(model->ProgressText(7, 0, 1536), "7 pages, 1.5 kB");
  EXPECT_EQ(view.DataSize(0), "0 bytes");
  EXPECT_EQ(view.DataSize(3 * 1024 * 1024), "3.0 MB");
}

// While a conversion runs the choices wait: no dialog opens, no book is
// selected, Convert does not start a second one.
TEST_F(FrameModelTest, ChoicesWaitWhileConverting) {
  Select("/books/big/book.opf");
  ConvertUntilCancelled(0, 0, 0);
  model->ConvertClicked();
  model->OpenClicked();
  model->SaveAsClicked();
  model->BookDropped("/books/other/book.opf");
  model->ConvertClicked();
  EXPECT_EQ(model->InputFileName, "/books/big/book.opf");
  EXPECT_TRUE(dialogs.open_shown.size() == 1 && dialogs.save_shown.empty());
  model->CancelClicked();
  ASSERT_TRUE(view.RunUntil([&] { return !model->IsConverting(); }));
}

TEST_F(FrameModelTest, CloseWithoutConversionClosesAtOnce) {
  EXPECT_TRUE(model->CloseRequested());
  EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(FrameModelTest, CloseDuringConversionAsks) {
  Select("/books/big/book.opf");
  ConvertUntilCancelled(0, 0, 0);
  model->ConvertClicked();
  dialogs.ask_answers = {false};
  EXPECT_FALSE(model->CloseRequested());
  EXPECT_TRUE(model->IsConverting());
  EXPECT_EQ(dialogs.questions,
            std::vector<std::string>{
                "A book is being converted. Stop it and close the window? | "
                "Nothing of it is written; a file it would have replaced "
                "keeps its bytes."});

  dialogs.ask_answers = {true};
  EXPECT_FALSE(model->CloseRequested());
  EXPECT_EQ(view.progress.back().text, "Cancelling...");
  // Asked again while it stops: no second question.
  EXPECT_FALSE(model->CloseRequested());
  EXPECT_EQ(view.closed, 0);
  ASSERT_TRUE(view.RunUntil([&] { return !model->IsConverting(); }));
  EXPECT_EQ(view.closed, 1);
  EXPECT_EQ(dialogs.questions.size(), 2u);
}

// The conversion ended while the question was open: Yes closes at once.
TEST_F(FrameModelTest, CloseQuestionOutlivesTheConversion) {
  Select("/books/small/book.opf");
  std::atomic<bool> go{false};
  model->SetConverter([&](const ConversionRequest&, Reporter&) {
    while (!go) std::this_thread::sleep_for(milliseconds(1));
    return ConversionOutcome::kSucceeded;
  });
  model->ConvertClicked();
  dialogs.ask_answers = {true};
  dialogs.while_shown = [&] {
    go = true;
    EXPECT_TRUE(view.RunUntil([&] { return !model->IsConverting(); }));
  };
  EXPECT_TRUE(model->CloseRequested());
  EXPECT_EQ(view.closed, 0);
}

// What the conversion says reaches the dialogs on the window's thread, with
// its reason as detail, and the conversion waits until the box is closed.
TEST_F(FrameModelTest, MessagesKeepTheirReasonAndTheirMoment) {
  Select("/books/any/book.opf");
  const std::thread::id window_thread = std::this_thread::get_id();
  std::vector<std::thread::id> shown_on;
  std::atomic<int> boxes_closed{0};
  dialogs.while_shown = [&] { shown_on.push_back(std::this_thread::get_id()); };
  model->SetConverter([&](const ConversionRequest&, Reporter& conversion) {
    conversion.ReportMessage("Selected file have wrong format!\nno spine");
    boxes_closed = static_cast<int>(dialogs.messages.size());
    conversion.FatalStop("Fatal error! Unable to open file: x\nNo such file");
    return ConversionOutcome::kFatalStop;
  });
  Convert();
  EXPECT_EQ(boxes_closed, 1);
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{"Selected file have wrong format!",
                                      "Fatal error! Unable to open file: x"}));
  EXPECT_EQ(dialogs.reasons,
            (std::vector<std::string>{"no spine", "No such file"}));
  EXPECT_EQ(dialogs.fatal_messages.size(), 1u);
  EXPECT_EQ(shown_on, std::vector<std::thread::id>{window_thread});
  // After a fatal message the window goes on with its book.
  EXPECT_EQ(model->InputFileName, "/books/any/book.opf");
  EXPECT_TRUE(view.convert_enabled);
}

TEST_F(FrameModelTest, SuccessOffersTheBook) {
  Select("/books/any/book.opf");
  model->SetConverter([](const ConversionRequest&, Reporter& conversion) {
    conversion.ReportSuccess("/books/any/T.html", "2 pages were missing");
    return ConversionOutcome::kSucceeded;
  });
  Convert();
  EXPECT_EQ(dialogs.messages,
            std::vector<std::string>{"Successfully make file /books/any/T.html"
                                     "\n2 pages were missing"});
  EXPECT_EQ(dialogs.successes, std::vector<std::string>{"/books/any/T.html"});
}

TEST_F(FrameModelTest, FileFailureShowsErrorBox) {
  Select("/books/any/book.opf");
  model->SetConverter(
      [](const ConversionRequest&, Reporter&) -> ConversionOutcome {
        throw EInOutError(101);
      });
  Convert();
  ASSERT_EQ(dialogs.error_boxes.size(), 1u);
  EXPECT_EQ(dialogs.error_boxes[0], ErrorBoxText(EInOutError(101).what()));
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_FALSE(view.busy);
}

// Progress passes the latest figures only: many pages do not flood the
// window, and the last figures are shown, before a message that follows
// them.
TEST_F(FrameModelTest, ProgressPassesTheLatestFigures) {
  Select("/books/many/cover.html");
  const std::size_t pages = 20000;
  std::uint64_t shown_with_message = 0;
  dialogs.while_shown = [&] { shown_with_message = view.progress.back().done; };
  model->SetConverter([&](const ConversionRequest&, Reporter& conversion) {
    for (std::size_t page = 1; page <= pages; ++page) {
      conversion.Progress(page, 0, page);
    }
    // Waits until the window has shown the last figures.
    conversion.ReportMessage("done");
    return ConversionOutcome::kSucceeded;
  });
  Convert();
  ASSERT_GE(view.progress.size(), 2u);
  EXPECT_LT(view.progress.size(), pages);
  EXPECT_EQ(view.progress.back().done, pages);
  EXPECT_EQ(shown_with_message, pages);
}

// While a book's pages are found, before any figures, the window says how
// many, with the bar busy; the figures follow.  Many calls pass the latest
// number only.
TEST_F(FrameModelTest, PagesFoundShowBeforeTheFigures) {
  Select("/books/manual/index.html");
  // What the window shows while each message is open.
  std::vector<std::string> shown_with_message;
  std::function<void()> note_shown = [&] {
    shown_with_message.push_back(view.progress.back().text + " | " +
                                 view.caption);
    dialogs.while_shown = note_shown;
  };
  dialogs.while_shown = note_shown;
  model->SetConverter([](const ConversionRequest&, Reporter& conversion) {
    for (std::size_t found = 1; found <= 12400; ++found) {
      conversion.PagesFound(found);
    }
    conversion.ReportMessage("found");
    conversion.Progress(1, 12400, 2048);
    conversion.ReportMessage("counted");
    return ConversionOutcome::kSucceeded;
  });
  Convert();
  ASSERT_EQ(shown_with_message.size(), 2u);
  // Each box opens with the bar and the caption's figures put away; the
  // figures last shown are the ones given before it.
  EXPECT_EQ(shown_with_message[0], "Reading pages: 12,400 found | Leafwright");
  EXPECT_EQ(shown_with_message[1],
            "1 of 12400 documents, " + view.DataSize(2048) + " | Leafwright");
  // Starting, some pages found (not each), then the figures.
  ASSERT_GE(view.progress.size(), 3u);
  EXPECT_LT(view.progress.size(), 12400u);
  EXPECT_EQ(view.progress.front().text, "Starting...");
  for (std::size_t i = 1; i + 1 < view.progress.size(); ++i) {
    EXPECT_EQ(view.progress[i].text.rfind("Reading pages: ", 0), 0u);
    EXPECT_EQ(view.progress[i].total, 0u);  // the bar is busy
    EXPECT_TRUE(view.progress[i].can_cancel);
  }
}

// Cancel works while pages are being found.
TEST_F(FrameModelTest, CancelWhilePagesAreFound) {
  Select("/books/manual/index.html");
  model->SetConverter([](const ConversionRequest&, Reporter& conversion) {
    for (std::size_t found = 1;; ++found) {
      try {
        ReportPagesFound(conversion, found);
      } catch (const CancelRequest&) {
        return ConversionOutcome::kCancelled;
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
  });
  model->ConvertClicked();
  ASSERT_TRUE(view.RunUntil([&] {
    return view.progress.back().text.rfind("Reading pages: ", 0) == 0;
  }));
  model->CancelClicked();
  EXPECT_EQ(view.progress.back().text, "Cancelling...");
  ASSERT_TRUE(view.RunUntil([&] { return !model->IsConverting(); }));
  EXPECT_EQ(view.progress.back().text, "Cancelling...");
  EXPECT_TRUE(dialogs.messages.empty());
}

// The success box lists the pages that were missing as its details: at most
// 50, then how many more.  A conversion that ends otherwise leaves none for
// the next success.
TEST_F(FrameModelTest, SuccessListsTheMissingPages) {
  Select("/books/manual/index.html");
  std::size_t missing_count = 0;
  bool succeed = true;
  model->SetConverter([&](const ConversionRequest&, Reporter& conversion) {
    std::vector<MissingPage> missing;
    for (std::size_t i = 1; i <= missing_count; ++i) {
      missing.push_back({"gone" + std::to_string(i) + ".html",
                         i % 2 ? "index.html" : ""});
    }
    if (!missing.empty()) conversion.MissingPages(missing);
    if (!succeed) return ConversionOutcome::kCancelled;
    conversion.ReportSuccess("/books/manual/M.html",
                             std::to_string(missing_count) +
                                 " pages were missing");
    return ConversionOutcome::kSucceeded;
  });
  const std::map<std::size_t, std::string> lists = {
      {0, ""},
      {2, "gone1.html (linked from index.html)\ngone2.html"},
  };
  for (const auto& [count, details] : lists) {
    missing_count = count;
    Convert();
    ASSERT_FALSE(dialogs.success_details.empty());
    EXPECT_EQ(dialogs.success_details.back(), details) << count;
  }

  missing_count = 56;
  Convert();
  std::string expected;
  for (std::size_t i = 1; i <= 50; ++i) {
    expected += "gone" + std::to_string(i) + ".html" +
                (i % 2 ? " (linked from index.html)" : "") + "\n";
  }
  EXPECT_EQ(dialogs.success_details.back(), expected + "and 6 more");

  // Missing pages, then a cancel; the next success has none.
  succeed = false;
  Convert();
  succeed = true;
  missing_count = 0;
  Convert();
  EXPECT_EQ(dialogs.success_details.back(), "");
  EXPECT_EQ(dialogs.success_details.size(), 4u);
}

TEST(MissingPagesDetailsTest, FiftyLinesAtMost) {
  std::vector<MissingPage> missing(50, MissingPage{"a.html", "b.html"});
  std::string fifty;
  for (int i = 0; i < 50; ++i) {
    fifty += std::string(i ? "\n" : "") + "a.html (linked from b.html)";
  }
  EXPECT_EQ(MissingPagesDetails(missing), fifty);
  missing.push_back(MissingPage{"c.html", ""});
  EXPECT_EQ(MissingPagesDetails(missing), fifty + "\nand 1 more");
  EXPECT_EQ(MissingPagesDetails({}), "");
}

// A failure that is no file failure (memory that ran out) still ends in an
// error box, with plain words.
TEST_F(FrameModelTest, MemoryThatRanOutShowsErrorBox) {
  Select("/books/any/book.opf");
  model->SetConverter(
      [](const ConversionRequest&, Reporter&) -> ConversionOutcome {
        throw std::bad_alloc();
      });
  Convert();
  EXPECT_EQ(dialogs.error_boxes,
            std::vector<std::string>{"Not enough memory to join the book."});
  EXPECT_FALSE(model->IsConverting());
}

// The folders of the dialogs (only folders that exist) and the kind of book
// are kept in the settings, and taken from them by the next window.  The
// save dialog's folder is kept once a book was written there.
TEST_F(FrameModelTest, RemembersFoldersAndKind) {
  TempDir folder;
  MemorySettings settings;
  model->UseSettings(&settings);
  WriteBytes(folder / "first/cover.html", "");
  WriteBytes(folder / "out/keep", "");
  WriteBytes(folder / "other/keep", "");
  WriteBytes(folder / "notes.txt", "");
  const std::string first = folder / "first";
  const std::string out = folder / "out";
  Select(first + Sep() + "cover.html");
  ChooseOutput(out + Sep() + "joined.html", FrameModel::kCompleteBookFilter);
  EXPECT_EQ(settings.values.count(kSaveFolderKey), 0u);
  RecordRequests(ConversionOutcome::kSucceeded);
  Convert();
  EXPECT_EQ(settings.values[kSaveFolderKey], out);
  // A folder chosen where no book was written (cancelled, failed, or not
  // converted at all) is not kept.
  for (ConversionOutcome outcome :
       {ConversionOutcome::kCancelled, ConversionOutcome::kFatalStop,
        ConversionOutcome::kWrongFormat}) {
    ChooseOutput(folder / "other/joined.html", FrameModel::kCompleteBookFilter);
    RecordRequests(outcome);
    Convert();
    EXPECT_EQ(settings.values[kSaveFolderKey], out);
  }
  // A name under a plain file, or in a folder that is not there, is no
  // folder to remember.
  RecordRequests(ConversionOutcome::kSucceeded);
  ChooseOutput(folder / "notes.txt/joined.html",
               FrameModel::kCompleteBookFilter);
  Convert();
  ChooseOutput(folder / "gone/joined.html", FrameModel::kCompleteBookFilter);
  Convert();
  EXPECT_EQ(settings.values[kSaveFolderKey], out);
  EXPECT_EQ(settings.values[kCompleteKey], "true");

  FakeView next_view;
  ScriptedDialogs next_dialogs;
  WindowReporter next_reporter(next_dialogs);
  FrameModel next(next_view, next_dialogs, next_reporter);
  next.Start();
  next.UseSettings(&settings);
  EXPECT_EQ(next.OpenFileDialog.directory, first);
  EXPECT_EQ(next.SaveDialog1.directory, out);
  EXPECT_EQ(next.SaveDialog1.filter_index, FrameModel::kCompleteBookFilter);

  ChooseOutput(out + Sep() + "plain.html", 0);
  EXPECT_EQ(settings.values[kCompleteKey], "false");
}

// "leafwright BOOK": the book is selected at start, made absolute from the
// current folder; a drop selects as the open dialog does.
TEST_F(FrameModelTest, BookGivenAtStartOrDropped) {
  books["/books/dropped/book.opf"] = {"A", "T"};
  model->BookDropped("/books/dropped/book.opf");
  EXPECT_EQ(model->InputFileName, "/books/dropped/book.opf");
  EXPECT_EQ(view.author, "A");

  std::string current;
  ASSERT_TRUE(Files().CurrentFolder(&current).ok());
  model->StartWith("book/./x/../cover.html");
  EXPECT_EQ(model->InputFileName,
            current + Sep() + "book" + Sep() + "cover.html");
  model->StartWith("");
  EXPECT_EQ(model->InputFileName,
            current + Sep() + "book" + Sep() + "cover.html");
}

// The first open dialog opens in the folder of the book named at start or
// dropped; once a file was confirmed in it, it opens where that file is.
TEST_F(FrameModelTest, OpenDialogStartsWhereTheBookNamedAtStartIs) {
  TempDir folder;
  MemorySettings settings;
  settings.values[kOpenFolderKey] = folder.path();
  model->UseSettings(&settings);
  WriteBytes(folder / "shelf/cover.html", "");
  WriteBytes(folder / "dropped/book.opf", "");
  model->StartWith(folder / "shelf/cover.html");
  const std::string& named = model->InputFileName;
  dialogs.open_answers.push_back(Cancel());
  model->OpenClicked();
  ASSERT_EQ(dialogs.open_shown.size(), 1u);
  EXPECT_EQ(dialogs.open_shown[0].directory,
            named.substr(0, LastComponentStart(named) - 1));
  EXPECT_EQ(dialogs.open_shown[0].file_name, "");

  model->BookDropped(folder / "dropped/book.opf");
  dialogs.open_answers.push_back(Confirm(folder / "shelf/cover.html"));
  model->OpenClicked();
  EXPECT_EQ(dialogs.open_shown.back().directory, folder / "dropped");
  // The file confirmed last is where the dialog opens next.
  model->BookDropped(folder / "dropped/book.opf");
  EXPECT_EQ(model->OpenFileDialog.file_name, folder / "shelf/cover.html");
}

// When the work ends, the progress and Cancel go away before its message
// shows; a cancel is said on Memo1 until the user chooses anew.
TEST_F(FrameModelTest, ProgressGoesWhenTheWorkEnds) {
  struct Ending {
    const char* name;
    std::function<ConversionOutcome(Reporter&)> run;
    bool says_something;
  };
  const Ending endings[] = {
      {"success",
       [](Reporter& reporter) {
         reporter.ReportSuccess("/books/out.html", "");
         return ConversionOutcome::kSucceeded;
       },
       true},
      {"wrong format",
       [](Reporter& reporter) {
         reporter.ReportMessage("Selected file have wrong format!");
         return ConversionOutcome::kWrongFormat;
       },
       true},
      {"fatal",
       [](Reporter& reporter) {
         reporter.FatalStop("Fatal error! Unable to open file: /books/x");
         return ConversionOutcome::kFatalStop;
       },
       true},
      {"cancelled",
       [](Reporter&) { return ConversionOutcome::kCancelled; },
       false},
  };
  Select("/books/ending/cover.html");
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    model->SetConverter([&ending](const ConversionRequest&, Reporter& reporter) {
      reporter.Progress(3, 10, 1000);
      return ending.run(reporter);
    });
    bool converting_while_shown = true;
    bool busy_while_shown = true;
    dialogs.while_shown = [&] {
      converting_while_shown = view.converting;
      busy_while_shown = view.busy;
    };
    Convert();
    dialogs.while_shown = nullptr;
    if (ending.says_something) {
      EXPECT_FALSE(converting_while_shown);
      EXPECT_FALSE(busy_while_shown);
    }
    EXPECT_FALSE(view.converting);
    EXPECT_EQ(view.caption, kWindowCaption);
    EXPECT_EQ(view.saved_as.below,
              ending.says_something ? kPlainKind : kCancelledLine);
  }
  // The cancel is said until the user chooses anew.
  model->AuthorEdited("Someone");
  EXPECT_EQ(view.saved_as.below, kPlainKind);
}

// A file that can never be a book is said so at once, with the reason, and
// Convert waits for a book.
TEST_F(FrameModelTest, FileThatIsNoBook) {
  TempDir folder;
  const std::string notes = folder / "notes.txt";
  WriteBytes(notes, "text");
  Select(notes);
  const std::string reason = WhyNotABook(notes);
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(view.saved_as, (PathText{"", kNoBookLine + "\n" + reason, reason}));
  EXPECT_EQ(view.selected, (PathText{notes, "", notes}));
  EXPECT_FALSE(view.convert_enabled);
  RecordRequests();
  model->ConvertClicked();
  EXPECT_FALSE(model->IsConverting());
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(dialogs.messages.empty());

  const std::string missing = folder / "missing/cover.html";
  model->SelectBook(missing);
  EXPECT_EQ(view.saved_as.tooltip, WhyNotABook(missing));
  EXPECT_FALSE(view.convert_enabled);

  Select("/books/real/cover.html");
  EXPECT_TRUE(view.convert_enabled);
  EXPECT_EQ(view.saved_as.below, kPlainKind);
}

}  // namespace
}  // namespace testing
}  // namespace leafwright
