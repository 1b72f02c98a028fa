#include "conversion/files/report.h"

#include <gtest/gtest.h>

namespace leafwright {
namespace {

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
}

TEST(RaiseFatalStopTest, CarriesItsMessage) {
  try {
    RaiseFatalStop("Fatal error! Unable to open file: /x");
    FAIL();
  } catch (const FatalStopRequest& stop) {
    EXPECT_EQ("Fatal error! Unable to open file: /x", stop.message);
  }
}

}  // namespace
}  // namespace leafwright
