// TextFile with the paths a user of either system has: long ones, ones with
// letters beyond ASCII, and outputs that another open holds.  Files are
// made through the file layer itself, so the test runs as it is on Windows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conversion/files/path_rules.h"
#include "conversion/files/text_file.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::TempDir;

bool OnWindows() { return PreferredSeparator() == '\\'; }

void MakeFolder(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::u8path(path));
}

void WriteThrough(const std::string& path, const std::string& bytes) {
  TextFile file(path);
  ASSERT_EQ(0, file.OpenWrite()) << path;
  file.WriteText(bytes);
  file.CloseText();
}

// "Книги" and "日本.html".
const char kBooks[] = "\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB8";
const char kJapaneseName[] = "\xE6\x97\xA5\xE6\x9C\xAC.html";

TEST(TextFilePathsTest, LongNonAsciiPathsAreWrittenReplacedAndRead) {
  TempDir dir;
  std::string folder = dir / kBooks;
  for (char letter = 'a'; letter < 'g'; ++letter) {
    folder += std::string(1, PreferredSeparator()) + std::string(50, letter);
  }
  MakeFolder(folder);
  const std::string path = folder + "/" + kJapaneseName;
  ASSERT_GT(path.size(), 300u);
  WriteThrough(path, "first");
  EXPECT_EQ("first", ReadAllBytes(path));

  TextFile replacement(path);
  ASSERT_EQ(0, replacement.OpenReplace());
  replacement.WriteText("second");
  // On Windows the old output is held with no sharing until it is replaced.
  if (!OnWindows()) {
    EXPECT_EQ("first", ReadAllBytes(path));
  }
  replacement.CloseText();
  EXPECT_EQ("second", ReadAllBytes(path));
}

TEST(TextFilePathsTest, AnOutputOpenElsewhereIsRefusedAndKeepsItsBytes) {
  TempDir dir;
  const std::string path = dir / "out.html";
  WriteThrough(path, "old");
  TextFile reader(path);
  ASSERT_EQ(0, reader.OpenRead());
  TextFile output(path);
  EXPECT_EQ(kSharingConflict, output.OpenReplace());
  EXPECT_EQ("the file is in use", output.failure_reason());
  reader.CloseText();
  EXPECT_EQ("old", ReadAllBytes(path));
}

TEST(TextFilePathsTest, TheOutputIsClaimedUnderEverySpellingOfItsName) {
  TempDir dir;
  TextFile output(dir / "Out.html");
  ASSERT_EQ(0, output.OpenReplace());
  TextFile same(dir / "Out.html");
  EXPECT_EQ(kSharingConflict, same.OpenWrite());
  TextFile other_case(dir / "OUT.HTML");
  EXPECT_EQ(OnWindows() ? kSharingConflict : 0, other_case.OpenWrite());
  other_case.Discard();
  output.Discard();
}

}  // namespace
}  // namespace leafwright
