// The temporary output behind TextFile::OpenReplace: the file at the
// output's name keeps its bytes until the replacement is closed, and no
// temporary is left, whether the temporary is unnamed or named.

#include "conversion/files/temporary_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::FileExists;
using testing::ListFolder;
using testing::ReadBytes;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// The size of the blocks in which a TextFile writes.
constexpr std::size_t kBlock = TextFile::kBufferSize;

// Letters only, so that the one character a test puts in stands alone.
std::string Letters(std::size_t count) {
  // The letters run through the alphabet again every 26 places, so Letters(28) ends in "zab" and
  // Letters(0) is empty.
  std::string letters;
  for (std::size_t i = 0; i < count; ++i) letters += static_cast<char>('a' + i % 26);
  return letters;
}

class OutputFolderTest : public ::testing::Test {
 protected:
  // The framework builds a new fixture for every test, so each starts with an empty folder of its
  // own. The folder outlives the TextFiles a test body declares: they go first, then the folder
  // with whatever is left in it.
  TempDir dir_;
};

// A replacement leaves the named file alone until it is closed, whether its
// temporary is unnamed (false) or named (true).
class ReplaceTest : public OutputFolderTest,
                    public ::testing::WithParamInterface<bool> {
 protected:
  // The switch is set through a free function, not on one TextFile, so it has to be in place
  // before a test opens its output. TearDown sets it back to false even after a failed ASSERT;
  // otherwise the next test in the same process would inherit named temporaries.
  void SetUp() override { SetNamedTemporariesOnly(GetParam()); }
  void TearDown() override { SetNamedTemporariesOnly(false); }
};

// Bool() gives false and then true, so every TEST_P below runs twice and has to hold for both
// kinds of temporary. Where the two differ, the test asks GetParam().
INSTANTIATE_TEST_SUITE_P(Temporaries, ReplaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Named" : "Unnamed";
                         });

// Some megabytes, so that the file is written back to disk while it grows.
TEST_P(ReplaceTest, ALargeReplacementKeepsEveryByte) {
  std::string expected;
  // The lines grow from 0 to 699 letters and then start again, so their ends fall at ever
  // different places in the blocks, and a lost, doubled or moved block shows up in the comparison.
  for (int line = 0; expected.size() < 100 * kBlock; ++line) {
    expected += Letters(static_cast<std::size_t>(line % 700)) + "\r\n";
  }
  TextFile output(dir_ / "book.html");
  ASSERT_EQ(0, output.OpenReplace());
  // The pieces of 1000 bytes pay no heed to line ends, so a CR may be written in one call and its
  // LF in the next. The last piece is whatever remains, as substr stops at the end of the text.
  for (std::size_t at = 0; at < expected.size(); at += 1000) {
    output.WriteText(std::string_view(expected).substr(at, 1000));
  }
  output.CloseText();
  EXPECT_TRUE(SameBytes(expected, ReadBytes(dir_ / "book.html")));
}

TEST_P(ReplaceTest, ClosingMovesTheNewBytesInPlaceAndLeavesNoTemporary) {
  WriteBytes(dir_ / "book.html", "old");
  // The replacement has to take over the old file's mode. 0640 is neither the 0644 that a plain
  // create gives under the common umask 022 nor the 0600 usual for temporaries, so a mode that was
  // not carried over is noticed.
  chmod((dir_ / "book.html").c_str(), 0640);
  TextFile output(dir_ / "book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText(std::string(300, 'n'));
  EXPECT_EQ("old", ReadBytes(dir_ / "book.html"));
  output.CloseText();
  EXPECT_TRUE(SameBytes(std::string(300, 'n'), ReadBytes(dir_ / "book.html")));
  EXPECT_EQ(std::vector<std::string>{"book.html"}, ListFolder(dir_.path()));
  struct stat st;
  ASSERT_EQ(0, stat((dir_ / "book.html").c_str(), &st));
  // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(0640u, st.st_mode & 07777);
}

TEST_P(ReplaceTest, TheTemporaryHasANameOnlyWhereUnnamedOnesAreImpossible) {
  WriteBytes(dir_ / "book.html", "old");
  TextFile output(dir_ / "book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText(std::string(300, 'n'));
  std::vector<std::string> names = ListFolder(dir_.path());
  if (GetParam()) {
    // An ASSERT, since names[0] is read next. The list is sorted and '.' comes before 'b', so the
    // temporary is first and book.html second; find returning 0 means that the name begins with
    // the prefix.
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(0u, names[0].find(".leafwright-")) << names[0];
    EXPECT_EQ(1, RecordedTemporaryCount());
  } else {
    // An unnamed temporary has no entry in the folder, so there is nothing to list and nothing
    // recorded for removal.
    EXPECT_EQ(std::vector<std::string>{"book.html"}, names);
    EXPECT_EQ(0, RecordedTemporaryCount());
  }
  output.CloseText();
  EXPECT_EQ(std::vector<std::string>{"book.html"}, ListFolder(dir_.path()));
  EXPECT_EQ(0, RecordedTemporaryCount());
}

TEST_P(ReplaceTest, AnOutputThroughASymlinkReplacesItsTarget) {
  WriteBytes(dir_ / "real.html", "old");
  // The link's target is relative, so it is resolved from the folder that holds the link, not from
  // the test's working folder.
  ASSERT_EQ(0, symlink("real.html", (dir_ / "link.html").c_str()));
  TextFile output(dir_ / "link.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText("new");
  output.CloseText();
  EXPECT_EQ("new", ReadBytes(dir_ / "real.html"));
  struct stat st;
  // lstat looks at the link itself. With stat the check would see real.html, and a link replaced
  // by a plain file could not be told from one that was kept.
  ASSERT_EQ(0, lstat((dir_ / "link.html").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ((std::vector<std::string>{"link.html", "real.html"}),
            ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, AFolderRenamedBeforeCloseFailsAndKeepsNothingOfTheNew) {
  WriteBytes(dir_ / "out/book.html", "old");
  TextFile output(dir_ / "out/book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText(std::string(300, 'n'));
  // The open output goes on under a folder name that no longer exists. A named temporary moves
  // along with its folder, so the path it was made under no longer leads to it, yet the listing of
  // "moved" below must show that it is gone.
  ASSERT_EQ(0, rename((dir_ / "out").c_str(), (dir_ / "moved").c_str()));
  try {
    output.CloseText();
    FAIL() << "closing into a folder that has gone did not fail";
  } catch (const EInOutError& error) {
    EXPECT_EQ("File not found.", ErrorBoxText(error.what()));
  }
  EXPECT_FALSE(output.IsOpen());
  // Only "moved" may be here: the failed close must not make the folder "out" again.
  EXPECT_EQ(std::vector<std::string>{"moved"}, ListFolder(dir_.path()));
  EXPECT_EQ(std::vector<std::string>{"book.html"}, ListFolder(dir_ / "moved"));
  EXPECT_EQ("old", ReadBytes(dir_ / "moved/book.html"));
  EXPECT_EQ(0, RecordedTemporaryCount());
}

TEST_P(ReplaceTest, AFolderRemovedBeforeCloseFailsWithFileNotFound) {
  mkdir((dir_ / "out").c_str(), 0755);
  TextFile output(dir_ / "out/book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText("new");
  if (GetParam()) {
    // The named temporary stands in the folder: the folder cannot be removed
    // before the temporary is.
    EXPECT_NE(0, rmdir((dir_ / "out").c_str()));
    output.Discard();
  } else {
    // The unnamed temporary has no entry in the folder, so the folder counts as empty and can be
    // removed while the output is still open.
    ASSERT_EQ(0, rmdir((dir_ / "out").c_str()));
    try {
      output.CloseText();
      FAIL() << "closing into a removed folder did not fail";
    } catch (const EInOutError& error) {
      EXPECT_EQ(2, error.code());
    }
  }
  EXPECT_EQ(0, RecordedTemporaryCount());
  // This holds in both runs for different reasons: in the named one the folder still stands and is
  // empty, in the unnamed one it is gone, and ListFolder returns an empty list for a folder it
  // cannot open.
  EXPECT_TRUE(ListFolder(dir_ / "out").empty());
}

TEST_P(ReplaceTest, AbandonedReplacementLeavesTheOldFileAndNoTemporary) {
  WriteBytes(dir_ / "kept.html", "old");
  {
    // Nothing closes or discards this output: it is destroyed at the end of the block, and that
    // alone must drop the new bytes. The second one, absent, takes the other way, an explicit
    // Discard, at a name where no file stood, so none may appear there.
    TextFile output(dir_ / "kept.html");
    ASSERT_EQ(0, output.OpenReplace());
    output.WriteText(std::string(300, 'n'));
    TextFile absent(dir_ / "absent.html");
    ASSERT_EQ(0, absent.OpenReplace());
    absent.WriteText(std::string(300, 'n'));
    absent.Discard();
  }
  EXPECT_EQ("old", ReadBytes(dir_ / "kept.html"));
  EXPECT_EQ(std::vector<std::string>{"kept.html"}, ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, TheNameCountsAsOpenForWritingFromTheStart) {
  WriteBytes(dir_ / "existing.html", "old");
  TextFile existing(dir_ / "existing.html");
  TextFile fresh(dir_ / "fresh.html");
  ASSERT_EQ(0, existing.OpenReplace());
  ASSERT_EQ(0, fresh.OpenReplace());

  TextFile other(dir_ / "existing.html");
  EXPECT_EQ(kSharingConflict, other.OpenRead());
  EXPECT_EQ(kSharingConflict, other.OpenWrite());
  EXPECT_EQ(kSharingConflict, other.OpenReplace());
  // However the name is spelled.
  other.SetName(dir_.path() + "./fresh.html");
  EXPECT_EQ(kSharingConflict, other.OpenWrite());
  EXPECT_EQ(kSharingConflict, other.OpenReplace());
  // The refused OpenWrite must not have created the file in passing.
  EXPECT_FALSE(FileExists(dir_ / "fresh.html"));
  EXPECT_EQ("old", ReadBytes(dir_ / "existing.html"));

  existing.Discard();
  // Discarding gives the name up: the OpenWrite below, refused a moment ago, now succeeds.
  fresh.Discard();
  other.SetName(dir_ / "fresh.html");
  EXPECT_EQ(0, other.OpenWrite());
}

TEST_P(ReplaceTest, AFileOpenForReadingCannotBeReplaced) {
  WriteBytes(dir_ / "book.opf", "package");
  TextFile input(dir_ / "book.opf");
  ASSERT_EQ(0, input.OpenRead());
  TextFile output(dir_ / "book.opf");
  EXPECT_EQ(kSharingConflict, output.OpenReplace());
  EXPECT_EQ("package", ReadBytes(dir_ / "book.opf"));
  // A refused replacement must not leave a temporary behind either.
  EXPECT_EQ(std::vector<std::string>{"book.opf"}, ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, FailedReplacementsReturnTheCodesOfAFailedCreate) {
  mkdir((dir_ / "folder").c_str(), 0755);
  // The three ways to fail are a folder that is missing, a folder standing at the name itself, and
  // a name of 305 bytes, beyond the 255 that common file systems allow.
  struct {
    std::string name;
    int code;
  } cases[] = {
      {dir_ / "missing/book.html", 3},
      {dir_ / "folder", 5},
      {dir_ / (std::string(300, 'n') + ".html"), 206},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile output(c.name);
    EXPECT_EQ(c.code, output.OpenReplace());
    EXPECT_FALSE(output.IsOpen());
  }
  EXPECT_EQ(std::vector<std::string>{"folder"}, ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, AReadOnlyTargetOrFolderIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  WriteBytes(dir_ / "readonly.html", "old");
  chmod((dir_ / "readonly.html").c_str(), 0444);
  TextFile output(dir_ / "readonly.html");
  // A rename asks for write permission on the folder only, so the file's 0444 would not stop the
  // move. The refusal has to come from the open.
  EXPECT_EQ(5, output.OpenReplace());
  // A folder with mode 0555 can be searched but takes no new entries.
  mkdir((dir_ / "locked").c_str(), 0555);
  TextFile inside(dir_ / "locked/book.html");
  EXPECT_EQ(5, inside.OpenReplace());
  EXPECT_EQ("old", ReadBytes(dir_ / "readonly.html"));
}

TEST_P(ReplaceTest, ADeviceIsWrittenDirectlyAndItsFailuresAreRaised) {
  TextFile output("/dev/full");
  ASSERT_EQ(0, output.OpenReplace());
  // One byte short of a block, and outside the try, so this write must not fail. The next 100
  // bytes fill the block, which then goes to the device and is refused.
  output.WriteText(std::string(kBlock - 1, 'x'));
  try {
    output.WriteText(std::string(100, 'x'));
    FAIL() << "writing to a full device did not fail";
  } catch (const EInOutError& error) {
    EXPECT_EQ(101, error.code());
    EXPECT_EQ("Disk full.", ErrorBoxText(error.what()));
  }
  output.Discard();
  TextFile null_output("/dev/null");
  ASSERT_EQ(0, null_output.OpenReplace());
  null_output.WriteText("abc");
  null_output.CloseText();
}

// What a replacement's rule lets it take the place of: each row says what
// stands at the name when the replacement opens, what happens to the name
// while it is written, and the rule; and whether the open, or else the close,
// finds the name taken.  A taken name keeps what stands there.
TEST_P(ReplaceTest, TheRuleDecidesWhichFileMayBeReplaced) {
  enum class Before { kNothing, kOld, kOther };
  enum class Meanwhile { kNothing, kOtherArrives, kOldRemoved };
  enum class Rule { kAny, kNone, kOld };
  enum class Ends { kReplaced, kTakenAtOpen, kTakenAtClose };
  struct {
    const char* name;
    Before before;
    Meanwhile meanwhile;
    Rule rule;
    Ends ends;
  } rows[] = {
      {"free name, no rule", Before::kNothing, Meanwhile::kNothing, Rule::kNone,
       Ends::kReplaced},
      {"free name taken meanwhile", Before::kNothing, Meanwhile::kOtherArrives,
       Rule::kNone, Ends::kTakenAtClose},
      {"a file stands there", Before::kOld, Meanwhile::kNothing, Rule::kNone,
       Ends::kTakenAtOpen},
      {"the agreed file", Before::kOld, Meanwhile::kNothing, Rule::kOld,
       Ends::kReplaced},
      {"the agreed file replaced meanwhile", Before::kOld,
       Meanwhile::kOtherArrives, Rule::kOld, Ends::kTakenAtClose},
      {"the agreed file removed meanwhile", Before::kOld,
       Meanwhile::kOldRemoved, Rule::kOld, Ends::kReplaced},
      {"the agreed file gone before", Before::kNothing, Meanwhile::kNothing,
       Rule::kOld, Ends::kReplaced},
      {"another file than the agreed one", Before::kOther, Meanwhile::kNothing,
       Rule::kOld, Ends::kTakenAtOpen},
      {"as cp does", Before::kOld, Meanwhile::kOtherArrives, Rule::kAny,
       Ends::kReplaced},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string name = dir / "book.html";
    // The agreed file is known by its identity, whatever stands there.
    WriteBytes(dir / "agreed.html", "agreed");
    // The identity is taken before the file is moved to the output's name. A rename keeps the file
    // the same, so the identity still fits it there.
    FileIdentity agreed;
    ASSERT_TRUE(IdentifyFile(dir / "agreed.html", &agreed));
    if (row.before == Before::kOld) {
      ASSERT_EQ(0, rename((dir / "agreed.html").c_str(), name.c_str()));
    } else if (row.before == Before::kOther) {
      WriteBytes(name, "other");
    }
    ReplaceRule rule = row.rule == Rule::kAny    ? ReplaceRule::AnyFile()
                       : row.rule == Rule::kNone ? ReplaceRule::NoFile()
                                                 : ReplaceRule::ThisFile(agreed);
    TextFile output(name);
    // For example, "the agreed file replaced meanwhile" opens with 0, since the agreed file stands
    // at the name; then other.tmp is moved over it, CloseText throws kNameTaken, and the name
    // reads "other".
    const int opened = output.OpenReplace(rule);
    if (row.ends == Ends::kTakenAtOpen) {
      EXPECT_EQ(kNameTaken, opened);
      EXPECT_FALSE(output.IsOpen());
      // Two rows end here: the agreed file under the rule kNone, and another file under kOld. What
      // stood at the name must be unchanged.
      EXPECT_EQ(row.before == Before::kOld ? "agreed" : "other",
                ReadBytes(name));
      continue;
    }
    ASSERT_EQ(0, opened);
    output.WriteText("new");
    if (row.meanwhile == Meanwhile::kOtherArrives) {
      // Another program puts its own file there (as a rename does).
      WriteBytes(dir / "other.tmp", "other");
      // Writing into book.html in place would leave it the same file, and the rule for the agreed
      // file could not notice. Moving a second file over it changes which file stands at the name.
      ASSERT_EQ(0, rename((dir / "other.tmp").c_str(), name.c_str()));
    } else if (row.meanwhile == Meanwhile::kOldRemoved) {
      ASSERT_EQ(0, unlink(name.c_str()));
    }
    if (row.ends == Ends::kTakenAtClose) {
      try {
        output.CloseText();
        FAIL() << "the close did not find the name taken";
      } catch (const EInOutError& error) {
        EXPECT_EQ(kNameTaken, error.code());
      }
      EXPECT_FALSE(output.IsOpen());
      EXPECT_EQ("other", ReadBytes(name));
    } else {
      output.CloseText();
      EXPECT_EQ("new", ReadBytes(name));
    }
    std::vector<std::string> left = ListFolder(dir.path());
    EXPECT_EQ(0, RecordedTemporaryCount());
    for (const std::string& file : left) {
      // agreed.html remains in the rows that did not move it to the name. Anything else, such as a
      // temporary, is a leftover.
      EXPECT_TRUE(file == "book.html" || file == "agreed.html") << file;
    }
  }
}

// A device takes the book only when the rule lets it replace the device.
TEST_P(ReplaceTest, ADeviceIsWrittenOnlyWhereTheRuleAllows) {
  FileIdentity null_device;
  ASSERT_TRUE(IdentifyFile("/dev/null", &null_device));
  TextFile refused("/dev/null");
  EXPECT_EQ(kNameTaken, refused.OpenReplace(ReplaceRule::NoFile()));
  TextFile allowed("/dev/null");
  // The same device is accepted once the rule names its identity; NoFile refused it above because
  // something stands at the name.
  ASSERT_EQ(0, allowed.OpenReplace(ReplaceRule::ThisFile(null_device)));
  allowed.WriteText("abc");
  allowed.CloseText();
}


}  // namespace
}  // namespace leafwright
