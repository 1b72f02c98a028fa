// The output's replacement rule on Windows, where the old file is held with
// no sharing until the move: a free name is taken only by a move that does
// not replace, and one agreed file only while it is the file that stands
// there.  (The POSIX side has its own table in temporary_output_test.cpp.)

#include "conversion/files/temporary_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/text_file.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ListFolder;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(TemporaryOutputWindowsTest, EachRuleReplacesOnlyWhatItAllows) {
  enum class Before { kNothing, kAgreed, kOther };
  enum class Rule { kAny, kNone, kAgreed };
  enum class Ends { kWritten, kTakenAtOpen, kTakenAtClose };
  struct {
    const char* name;
    Before before;
    bool other_arrives;  // at the free name, while the book is written
    Rule rule;
    Ends ends;
  } rows[] = {
      {"free name", Before::kNothing, false, Rule::kNone, Ends::kWritten},
      {"free name taken meanwhile", Before::kNothing, true, Rule::kNone,
       Ends::kTakenAtClose},
      {"a file stands there", Before::kOther, false, Rule::kNone,
       Ends::kTakenAtOpen},
      {"the agreed file", Before::kAgreed, false, Rule::kAgreed, Ends::kWritten},
      {"another file than the agreed one", Before::kOther, false, Rule::kAgreed,
       Ends::kTakenAtOpen},
      {"the agreed file gone before", Before::kNothing, false, Rule::kAgreed,
       Ends::kWritten},
      {"the agreed file gone, another arrives", Before::kNothing, true,
       Rule::kAgreed, Ends::kTakenAtClose},
      {"any file", Before::kOther, false, Rule::kAny, Ends::kWritten},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string name = dir / "book.html";
    WriteBytes(dir / "agreed.html", "agreed");
    FileIdentity agreed;
    ASSERT_TRUE(IdentifyFile(dir / "agreed.html", &agreed));
    if (row.before == Before::kAgreed) {
      std::filesystem::rename(dir / "agreed.html", name);
    } else if (row.before == Before::kOther) {
      WriteBytes(name, "other");
    }
    ReplaceRule rule = row.rule == Rule::kAny    ? ReplaceRule::AnyFile()
                       : row.rule == Rule::kNone ? ReplaceRule::NoFile()
                                                 : ReplaceRule::ThisFile(agreed);
    TextFile output(name);
    const int opened = output.OpenReplace(rule);
    if (row.ends == Ends::kTakenAtOpen) {
      EXPECT_EQ(kNameTaken, opened);
      EXPECT_FALSE(output.IsOpen());
      EXPECT_EQ("other", ReadBytes(name));
      continue;
    }
    ASSERT_EQ(0, opened);
    output.WriteText("new");
    if (row.other_arrives) {
      WriteBytes(dir / "other.tmp", "other");
      std::filesystem::rename(dir / "other.tmp", name);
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
    EXPECT_EQ(0, RecordedTemporaryCount());
    for (const std::string& file : ListFolder(dir.path())) {
      EXPECT_TRUE(file == "book.html" || file == "agreed.html") << file;
    }
  }
}

}  // namespace
}  // namespace leafwright
