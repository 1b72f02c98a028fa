// The page chain's reader: what it gives for each cell, when it says a page
// is done, and what a book of the wrong format lacks.

#include "conversion/book/page_chain_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// Twelve lines, then the link line: the 64th character after the twelfth LF
// is 'a' for a link, and the next page's name starts at the 174th.
std::string Page(const std::string& next, const std::string& cells) {
  std::string page;
  for (int i = 0; i < 12; ++i) page += "<tr>\r\n";
  std::string link(63, ' ');
  link += next.empty() ? 'p' : 'a';
  link.resize(173, ' ');
  return page + link + (next.empty() ? "x" : next) + "\">next</a>\r\n" + cells;
}

std::string TextCell(const std::string& text) {
  return "  <td><font size=\"2\">" + text + "</font></td>\r\n";
}

std::string PictureCell(const std::string& picture) {
  std::string line = "  <td align=\"center\">";
  line.resize(73, ' ');
  return line + picture + "</font></td>\r\n";
}

// Records what the reader gives: the text, with "#N" where page N was done.
class RecordedCells : public PageChainCells {
 public:
  void Write(std::string_view text) override { given.append(text); }
  void PageDone(std::size_t pages) override { given += "#" + std::to_string(pages); }
  std::string given;
};

TEST(PageChainReaderTest, GivesEachCellAndEachPageDone) {
  TempDir dir;
  WriteBytes(dir / "cover.html",
             Page("p2.html", TextCell("one <b>bold</b>") +
                                 PictureCell("<img src=\"a.png\">") + "<tr>\r\n"));
  // the last cell is cut off by the page's end: it has no closing piece
  WriteBytes(dir / "p2.html", Page("", TextCell("two") + "  <td><font>cut off"));
  TextFile input(dir / "cover.html");
  RecordedCells cells;
  EXPECT_EQ(std::nullopt, ReadPageChain(input, dir.path() + "/", cells));
  EXPECT_EQ(
      "one <b>bold</b></p>\n<p><center><img src=\"a.png\"></center></p>\n<p>#1"
      "two</p>\n<p>cut off#2",
      cells.given);
}

TEST(PageChainReaderTest, SaysWhatABookOfTheWrongFormatLacks) {
  TempDir dir;
  struct {
    std::string cover;
    std::string reason;
  } cases[] = {
      {"<tr>\r\n<tr>\r\n", "a page ends before its twelfth line"},
      {Page("", TextCell("alone")), "no link to a next page"},
      {Page("next.html", "").substr(0, 12 * 6 + 180), "a page ends inside its link name"},
  };
  for (const auto& c : cases) {
    WriteBytes(dir / "cover.html", c.cover);
    TextFile input(dir / "cover.html");
    RecordedCells cells;
    EXPECT_EQ(c.reason, ReadPageChain(input, dir.path() + "/", cells).value_or("read"));
    if (input.IsOpen()) input.CloseText();
  }
}

}  // namespace
}  // namespace leafwright
