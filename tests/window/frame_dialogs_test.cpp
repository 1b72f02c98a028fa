// The boxes' caption, made from the program file's name.

#include "window/frame_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/files/path_rules.h"

namespace leafwright {
namespace {

TEST(BoxCaptionTest, ProgramNameWithACapital) {
  const struct {
    const char* program_path;
    const char* caption;
  } cases[] = {
      {"/opt/tools/LeafWright.bin", "Leafwright"},
      {"leafwright", "Leafwright"},
      {"/usr/bin/leafwright_window_harness", "Leafwright_window_harness"},
      {"./9lives.exe", "9lives"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoxCaption(c.program_path), c.caption) << c.program_path;
  }
  if (PreferredSeparator() == '\\') {
    EXPECT_EQ(BoxCaption("C:\\Program Files\\Leafwright\\leafwright.exe"),
              "Leafwright");
  }
}

}  // namespace
}  // namespace leafwright
