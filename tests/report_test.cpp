/*
 * Checks the strings built for messages: error text, a title made from a program's path, a count
 * of pages and a line for a missing page. Helpers that turn an input into a string are tested with
 * examples whose results are compared exactly. A fatal stop travels as a thrown FatalStopRequest
 * instead, whose one message string holds both the first line and the reason. SplitReason takes
 * the two apart again.
 */
#include "conversion/files/report.h"

#include <gtest/gtest.h>

namespace leafwright {
namespace {

// Only the last byte counts: '-' (45) and '!' (33) are below '.' (46) and leave the text alone,
// while '/' (47) gets a period. The byte 0xA9 sorts after '.' only when compared as unsigned,
// since as a signed char it is negative.
TEST(ErrorBoxTextTest, AddsAPeriodOnlyAfterACharacterSortingAfterIt) {
  struct {
    const char* message;
    const char* shown;
  } cases[] = {
      {"File not found", "File not found."},
      {"I/O error 32", "I/O error 32."},
      {"ends.", "ends."},
      {"ends-", "ends-"},  // '-' sorts before '.'
      {"ends!", "ends!"},
      {"ends/", "ends/."},  // '/' sorts after '.'
      {"", ""},
      {"caf\xc3\xa9", "caf\xc3\xa9."},  // bytes above 127 sort after '.'
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, ErrorBoxText(c.message));
}

// The folders go first, so the period in /opt/x.y/ does not cut the title. The first letter keeps
// its case: leafwright is not raised to Leafwright.
TEST(ApplicationTitleTest, FileNameCutAtItsFirstPeriodWithTheRestLowered) {
  struct {
    const char* program;
    const char* title;
  } cases[] = {
      {"/usr/bin/leafwright", "leafwright"},
      {"build/LeafWright", "Leafwright"},
      {"/opt/x.y/LEAFWRIGHT.EXE", "Leafwright"},
      {"my.tool.bin", "my"},
      {"Leafwright", "Leafwright"},
      {"/a/.hidden", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.title, ApplicationTitle(c.program));
#ifdef _WIN32
  // Windows names the program with '\' between its folders.
  EXPECT_EQ("Leafwright",
            ApplicationTitle("C:\\Program Files\\Leaf.1\\LeafWright.exe"));
#endif
}

TEST(RaiseFatalStopTest, CarriesItsMessage) {
  try {
    RaiseFatalStop("Fatal error! Unable to open file: /x");
    // Reached only if the call returns; without it a call that throws nothing would pass.
    FAIL();
  } catch (const FatalStopRequest& stop) {
    EXPECT_EQ("Fatal error! Unable to open file: /x", stop.message);
  }
}

TEST(RaiseFatalStopTest, ReasonFollowsOnASecondLineAfterTheCut) {
  std::string long_name(2 * kFatalMessageLimit, 'x');
  try {
    RaiseFatalStop("Fatal error! Unable to open file: " + long_name,
                   "File name too long");
    FAIL();
  } catch (const FatalStopRequest& stop) {
    MessageLines lines = SplitReason(stop.message);
    // The cut keeps kFatalMessageLimit bytes and adds three for the dots. The reason is outside
    // that count, so a long file name cannot push it out.
    EXPECT_EQ(kFatalMessageLimit + 3, lines.first.size());
    EXPECT_EQ("...", lines.first.substr(lines.first.size() - 3));
    EXPECT_EQ("File name too long", lines.reason);
  }
}

TEST(MessageReasonTest, SplitsAtTheFirstLineEnd) {
  struct Case {
    std::string message, first, reason;
  } cases[] = {
      {"Selected file have wrong format!", "Selected file have wrong format!", ""},
      {WithReason("Selected file have wrong format!", "not a zip archive"),
       "Selected file have wrong format!", "not a zip archive"},
      {WithReason("a", ""), "a", ""},
      {"a\nb\nc", "a", "b\nc"},
  };
  for (const Case& c : cases) {
    MessageLines lines = SplitReason(c.message);
    // The message is printed on failure because the loop would not otherwise tell which case
    // broke.
    EXPECT_EQ(c.first, lines.first) << c.message;
    EXPECT_EQ(c.reason, lines.reason) << c.message;
  }
}

TEST(PagesFoundTextTest, SeparatesThousandsWithCommas) {
  struct {
    std::size_t found;
    const char* text;
  } cases[] = {
      {0, "Reading pages: 0 found"},
      {999, "Reading pages: 999 found"},
      {1000, "Reading pages: 1,000 found"},
      {12400, "Reading pages: 12,400 found"},
      {43081, "Reading pages: 43,081 found"},
      {1234567, "Reading pages: 1,234,567 found"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, PagesFoundText(c.found));
}

TEST(MissingPageLineTest, NamesThePageThatLinkedIt) {
  EXPECT_EQ("missing.html (linked from index.html)",
            MissingPageLine(MissingPage{"missing.html", "index.html"}));
  // With no linking page the whole parenthesis goes, not just the name in it.
  EXPECT_EQ("gone/page.htm", MissingPageLine(MissingPage{"gone/page.htm", ""}));
}

}  // namespace
}  // namespace leafwright
