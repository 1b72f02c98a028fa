// What a path and a file name may be: on Linux only '/' is special; on
// Windows the names that Windows cannot hold never reach the file system;
// a made-up name holds only what every system can.

#include "conversion/files/path_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/book/book_kind.h"
#include "conversion/driver.h"

namespace leafwright {
namespace {

bool OnWindows() { return PreferredSeparator() == '\\'; }

struct NameCase {
  const char* author;
  const char* title;
  const char* on_linux;
  const char* on_windows;
};

TEST(PathRulesTest, TheDefaultOutputNameHoldsOnlyWhatTheSystemCanHold) {
  const NameCase cases[] = {
      {"", "Dune: Messiah", "Dune- Messiah.html", "Dune- Messiah.html"},
      {"A/B", "C\\D", "A-B - C-D.html", "A-B - C-D.html"},
      {"", "<Why?> \"Q\" | *", "Why-- -Q.html", "Why-- -Q.html"},
      {"", "tab\there", "tab here.html", "tab here.html"},
      {"", "bell\ahere", "bell-here.html", "bell-here.html"},
      {"", "CON", "CON.html", "CON_.html"},
      {"", "nul", "nul.html", "nul_.html"},
      {"", "com1", "com1.html", "com1_.html"},
      {"", "LPT9", "LPT9.html", "LPT9_.html"},
      {"", "COM10", "COM10.html", "COM10.html"},
      {"", "Console", "Console.html", "Console.html"},
      {"", "..", "book.html", "book.html"},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(OnWindows() ? c.on_windows : c.on_linux,
              DefaultOutputName(c.author, c.title))
        << c.author << " / " << c.title;
  }
}

// The default name travels: the same on every system, whatever the title
// holds, for a card or a Windows drive to take it.
TEST(PathRulesTest, TheDefaultOutputNameTravels) {
  const struct {
    const char* author;
    const char* title;
    const char* name;
  } cases[] = {
      {"", "\"(LCL) Lazarus Component Library\"",
       "(LCL) Lazarus Component Library.html"},
      // An em dash inside the title stays.
      {"", "Welcome to Flask \xE2\x80\x94 Flask Documentation (2.2.x)",
       "Welcome to Flask \xE2\x80\x94 Flask Documentation (2.2.x).html"},
      // A colon, and a no-break space among other spaces.
      {"", "DocBook XSL:\xC2\xA0 The Complete Guide",
       "DocBook XSL- The Complete Guide.html"},
      {"", "  Two\t\tspaced\r\nlines\xE2\x80\x83\xE3\x80\x80" "end ",
       "Two spaced lines end.html"},
      // Typographic quotes and dashes at the ends go; inner ones stay.
      {"\xE2\x80\x9C" "Ann\xE2\x80\x9D",
       "\xC2\xAB Le \xE2\x80\x98petit\xE2\x80\x99 prince \xC2\xBB",
       "Ann - Le \xE2\x80\x98petit\xE2\x80\x99 prince.html"},
      {"-- Ann --", "'Title' \xE2\x80\x93", "Ann - Title.html"},
      {"", "?*|", "book.html"},
      {"\xE2\x80\x94", "T", "T.html"},
      {"", "a<b>c\\d|e", "a-b-c-d-e.html"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.name, DefaultOutputName(c.author, c.title))
        << c.author << " / " << c.title;
  }
}

TEST(PathRulesTest, ACutNameEndsInNeitherASpaceNorADash) {
  // The cut at 250 bytes falls just after " -" and a space.
  const std::string title = std::string(247, 't') + " - tail";
  EXPECT_EQ(std::string(247, 't') + ".html", DefaultOutputName("", title));
}

TEST(PathRulesTest, DeviceNamesWithAnyExtensionGetAnUnderscore) {
  if (!OnWindows()) {
    EXPECT_EQ("aux.tar.gz", HoldableFileName("aux.tar.gz"));
    return;
  }
  EXPECT_EQ("aux_.tar.gz", HoldableFileName("aux.tar.gz"));
  EXPECT_EQ("PRN_.txt", HoldableFileName("PRN.txt"));
  EXPECT_EQ("Title", HoldableFileName("Title. . "));
}

TEST(PathRulesTest, TheBookFolderEndsAtTheLastSeparator) {
  EXPECT_EQ("/books/one/", BookFolder("/books/one/cover.html"));
  EXPECT_EQ("", BookFolder("cover.html"));
  EXPECT_EQ(OnWindows() ? "C:\\Books\\One\\" : "",
            BookFolder("C:\\Books\\One\\cover.html"));
  EXPECT_EQ(OnWindows() ? "\\\\server\\share\\b/" : "\\\\server\\share\\b/",
            BookFolder("\\\\server\\share\\b/cover.html"));
  EXPECT_EQ(OnWindows() ? "C:/x\\" : "C:/", BookFolder("C:/x\\cover.html"));
}

TEST(PathRulesTest, FileNamesCompareAsTheSystemComparesThem) {
  EXPECT_EQ(FileNameKey("Ch1.xhtml"), FileNameKey("Ch1.xhtml"));
  EXPECT_EQ(OnWindows(), FileNameKey("Ch1.xhtml") == FileNameKey("ch1.XHTML"));
  EXPECT_EQ(OnWindows(), FileNameKey("\xD0\x9A\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB8") ==
                             FileNameKey("\xD0\xBA\xD0\xBD\xD0\x98\xD0\xB3\xD0\xB8"));
}

TEST(PathRulesTest, AbsolutePaths) {
  EXPECT_TRUE(IsAbsolutePath("/books"));
  EXPECT_FALSE(IsAbsolutePath("books/one"));
  EXPECT_FALSE(IsAbsolutePath(""));
  EXPECT_EQ(OnWindows(), IsAbsolutePath("C:\\books"));
  EXPECT_EQ(OnWindows(), IsAbsolutePath("d:/books"));
  EXPECT_EQ(OnWindows(), IsAbsolutePath("\\\\server\\share"));
  EXPECT_FALSE(IsAbsolutePath("C:books"));
}

}  // namespace
}  // namespace leafwright
