/*
 * Converts page chains in temporary folders through ConvertBook and compares the written books
 * byte for byte. The plain joined book is the yardstick: Join makes it first, CompleteOf derives
 * from it what the complete book must be, and a second Join with the complete flag has to match
 * that. Two tests first swell the last page, so that a picture lost or text changed between two
 * pieces would show. The last test gives a chain that is refused.
 */
#include "conversion/complete/complete_page_chain.h"

#include <string>
#include <vector>

#include "conversion/complete/complete_book.h"
#include "conversion/complete/data_uri.h"
#include "conversion/driver.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ListFolder;
using testing::ReadBytes;
using testing::RecordingReporter;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// Each row has 12 bytes, so a name may have at most 11 characters before its terminating zero;
// these have 10.
const char kChainPages[][12] = {"cover.html", "page2.html", "page3.html"};

std::string SampleChainFile(const std::string& name) {
  return ReadBytes(std::string(LEAFWRIGHT_SOURCE_DIR) + "/examples/chain/" + name);
}

void CopySampleChain(const TempDir& dir) {
  for (const char* name : kChainPages) WriteBytes(dir / name, SampleChainFile(name));
  WriteBytes(dir / "leaf.svg", SampleChainFile("leaf.svg"));
}

// Joins the chain in `book` into `out` / name, plain or complete; expects
// success and returns the joined book.
std::string Join(const TempDir& book, const TempDir& out, const std::string& name,
                 bool complete) {
  ConversionRequest request;
  request.input_file_name = book / "cover.html";
  request.author = "Ada Quill";
  request.title = "The Lantern Keeper";
  request.output_name_chosen = true;
  request.save_dialog_file_name = out / name;
  request.complete = complete;
  RecordingReporter reporter;
  // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void. After a
  // failure the output file is therefore still read.
  EXPECT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  EXPECT_EQ(std::vector<std::string>{"Successfully make file " + (out / name)},
            reporter.messages);
  return ReadBytes(out / name);
}

std::string ReplaceAll(std::string text, const std::string& from,
                       const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty: it would match everywhere and the
  // loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The complete book of the sample chain, from its plain joined book: the
// leaf picture embedded, and the content policy opening the head.
std::string CompleteOf(const std::string& plain) {
  std::string leaf = DataUri("image/svg+xml", SampleChainFile("leaf.svg"));
  std::string complete =
      ReplaceAll(plain, "src=\"leaf.svg\"", "src=\"" + leaf + "\"");
  // 7 is the length of the head tag with its newline, so the row becomes the first thing inside
  // the head. The plain book must contain exactly that line.
  complete.insert(complete.find("<head>\n") + 7, kContentPolicyRow);
  return complete;
}

TEST(CompletePageChainTest, PicturesAreEmbeddedAndNothingElseChanges) {
  TempDir book;
  TempDir out;
  CopySampleChain(book);
  std::string plain = Join(book, out, "plain.html", false);
  std::string complete = Join(book, out, "complete.html", true);
  EXPECT_TRUE(SameBytes(CompleteOf(plain), complete));
  EXPECT_NE(plain, complete);
  // The listings are exact: no working file may remain beside the two books, and the source folder
  // may gain nothing.
  EXPECT_EQ((std::vector<std::string>{"complete.html", "plain.html"}),
            ListFolder(out.path()));
  EXPECT_EQ((std::vector<std::string>{"cover.html", "leaf.svg", "page2.html",
                                      "page3.html"}),
            ListFolder(book.path()));
}

TEST(CompletePageChainTest, ALongChainIsEmbeddedPieceByPiece) {
  TempDir book;
  TempDir out;
  CopySampleChain(book);
  // The last page gets megabytes of text cells, with a picture cell
  // (the cover's) after every thousand of them.
  std::string cover = SampleChainFile("cover.html");
  // The + 1 steps over the matched newline, so the copied line starts at its indentation; the
  // length below takes in the line's own closing newline.
  std::size_t picture_start = cover.find("\n  <td align") + 1;
  std::string picture_line =
      cover.substr(picture_start, cover.find('\n', picture_start) + 1 - picture_start);
  std::string cells;
  for (int i = 0; i < 30000; ++i) {
    // A row takes 102 to 106 bytes, so 30000 rows make about 3.2 million, twice the 1572864 asked
    // for below. The picture row follows rows 999, 1999 and so on, 30 times.
    cells += "<tr>\n  <td><font size=\"3\">Line " + std::to_string(i) +
             " of a long last page, with enough words to fill it.</font></td>\n</tr>\n";
    if (i % 1000 == 999) cells += "<tr>\n" + picture_line + "</tr>\n";
  }
  std::string last = SampleChainFile("page3.html");
  last.insert(last.rfind("</table>"), cells);
  WriteBytes(book / "page3.html", last);
  std::string plain = Join(book, out, "plain.html", false);
  ASSERT_GT(plain.size(), 3u << 19);  // 1.5 MB: more than one piece
  std::string complete = Join(book, out, "complete.html", true);
  EXPECT_TRUE(SameBytes(CompleteOf(plain), complete));
}

TEST(CompletePageChainTest, ALongCellIsEmbeddedPieceByPieceBetweenTags) {
  TempDir book;
  TempDir out;
  CopySampleChain(book);
  // One cell of megabytes of small elements, with a picture every
  // thousand of them: no cell ends where a piece could.
  std::string cell = "<tr>\n  <td><font size=\"3\">";
  for (int i = 0; i < 200000; ++i) {
    // At 9 bytes a turn this gives 1.8 million, enough for the 1572864 asked for below. The src
    // must be spelled just as CompleteOf searches for it.
    cell += "<i>x</i> ";
    if (i % 1000 == 999) cell += "<img src=\"leaf.svg\" alt=\"leaf\"> ";
  }
  cell += "</font></td>\n</tr>\n";
  std::string last = SampleChainFile("page3.html");
  last.insert(last.rfind("</table>"), cell);
  WriteBytes(book / "page3.html", last);
  std::string plain = Join(book, out, "plain.html", false);
  ASSERT_GT(plain.size(), 3u << 19);  // 1.5 MB in one cell: many pieces
  std::string complete = Join(book, out, "complete.html", true);
  EXPECT_TRUE(SameBytes(CompleteOf(plain), complete));
}

TEST(CompletePageChainTest, AWrongFormatChainSaysSoAndLeavesNothing) {
  TempDir book;
  TempDir out;
  WriteBytes(book / "cover.html", "<html>\n<body>too short</body>\n</html>\n");
  ConversionRequest request;
  request.input_file_name = book / "cover.html";
  request.author = "A";
  request.title = "T";
  request.output_name_chosen = true;
  request.save_dialog_file_name = out / "book.html";
  request.complete = true;
  RecordingReporter reporter;
  EXPECT_EQ(ConversionOutcome::kWrongFormat, ConvertBook(request, reporter));
  EXPECT_EQ(std::vector<std::string>{"Selected file have wrong format!"},
            reporter.messages);
  // A refused chain must leave no output at all, not even a partial book.
  EXPECT_EQ(std::vector<std::string>{}, ListFolder(out.path()));
  EXPECT_EQ(std::vector<std::string>{"cover.html"}, ListFolder(book.path()));
}

}  // namespace
}  // namespace leafwright
