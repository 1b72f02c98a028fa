// Inputs that the fuzz targets (fuzz/) found to break a rule that holds for
// every book, each turned into a small book of its own.

#include <string>
#include <vector>

#include "conversion/driver.h"
#include "conversion/files/text_file.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ReadBytes;
using testing::RecordingReporter;
using testing::TempDir;
using testing::WriteBytes;

// The complete book read its documents and style sheets whole, so a byte 26
// in one reached the output.  Like every text, they end at their first byte
// 26.
TEST(FuzzRegressionTest, ByteTwentySixEndsTheTextsOfTheCompleteBook) {
  TempDir dir;
  WriteBytes(dir / "book.opf",
             "<package><manifest>"
             "<item id=\"c1\" href=\"c1.xhtml\"/>"
             "</manifest><spine><itemref idref=\"c1\"/></spine></package>");
  WriteBytes(dir / "c1.xhtml",
             "<html><head><link rel=\"stylesheet\" href=\"style.css\"/>"
             "</head><body><p>Kept</p><p>Also kept\x1a</p><p>Gone</p>"
             "</body></html>");
  WriteBytes(dir / "style.css", "p { margin: 0; }\x1a p { color: red; }");
  ConversionRequest request;
  request.input_file_name = dir / "book.opf";
  request.output_name_chosen = true;
  request.save_dialog_file_name = dir / "out.html";
  request.author = "A";
  request.title = "T";
  request.complete = true;
  RecordingReporter reporter;
  ASSERT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  std::string book = ReadBytes(dir / "out.html");
  EXPECT_EQ(std::string::npos, book.find(kEndMarker));
  EXPECT_NE(std::string::npos, book.find("<p>Kept</p><p>Also kept"));
  EXPECT_EQ(std::string::npos, book.find("Gone"));
  EXPECT_NE(std::string::npos, book.find("margin: 0"));
  EXPECT_EQ(std::string::npos, book.find("color: red"));
}

}  // namespace
}  // namespace leafwright
