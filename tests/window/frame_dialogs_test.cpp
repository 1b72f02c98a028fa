// The boxes' caption, made from the program file's name, and the name a
// save dialog gave back, with the extension the user typed.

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

TEST(NameAsTypedTest, ATypedHtmlExtensionIsKept) {
  const struct {
    const char* returned;
    const char* typed;
    const char* kept;
  } cases[] = {
      // The dialog added its filter's extension to a name that had one.
      {"/books/garden.html.htm", "garden.html", "/books/garden.html"},
      {"/books/Ivy Lattice - The Garden Gate Handbook.html.htm",
       "Ivy Lattice - The Garden Gate Handbook.html",
       "/books/Ivy Lattice - The Garden Gate Handbook.html"},
      {"/books/garden.htm.html", "garden.htm", "/books/garden.htm"},
      {"/books/GARDEN.HTML.htm", "GARDEN.HTML", "/books/GARDEN.HTML"},
      {"/books/garden.Htm.html", "/books/garden.Htm", "/books/garden.Htm"},
      {"/books/sub/garden.html.htm", "sub/garden.html",
       "/books/sub/garden.html"},
      // What the dialog gave as typed, or made of a name without an HTML
      // extension, stays as it is.
      {"/books/garden.html", "garden.html", "/books/garden.html"},
      {"/books/garden.html.htm", "garden.html.htm", "/books/garden.html.htm"},
      {"/books/garden.html", "garden", "/books/garden.html"},
      {"/books/garden.txt.html", "garden.txt", "/books/garden.txt.html"},
      {"/books/other.html", "garden.html", "/books/other.html"},
      {"/books/garden.html.x.htm", "garden.html", "/books/garden.html.x.htm"},
      {"/books/garden.html.htm", "", "/books/garden.html.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameAsTyped(c.returned, c.typed), c.kept)
        << c.returned << " typed as " << c.typed;
  }
  if (PreferredSeparator() == '\\') {
    EXPECT_EQ(NameAsTyped("C:\\Books\\garden.html.htm", "garden.html"),
              "C:\\Books\\garden.html");
    EXPECT_EQ(
        NameAsTyped("C:\\Books\\garden.HTML.htm", "D:\\x\\garden.HTML"),
        "C:\\Books\\garden.HTML");
  }
}

}  // namespace
}  // namespace leafwright
