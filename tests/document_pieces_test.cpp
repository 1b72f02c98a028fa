// Where the pieces of a document too large to be parsed whole are cut:
// never inside a tag, a comment or raw text, with the elements left open
// reopened; and where a document's body starts and ends.

#include "conversion/complete/html/document_pieces.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace leafwright {
namespace {

// Every piece of html cut at piece_bytes: its start -> the start tags that
// reopen what is open there.  The pieces must cover the text in order.
std::map<std::size_t, std::string> CutPieces(std::string_view html,
                                             std::size_t piece_bytes) {
  std::map<std::size_t, std::string> pieces;
  DocumentPieces cutter(html, 0, html.size(), piece_bytes);
  std::size_t begin = 0, end = 0, expected_begin = 0;
  std::string reopen;
  while (cutter.Next(&begin, &end, &reopen)) {
    EXPECT_EQ(expected_begin, begin);
    EXPECT_LT(begin, end);
    pieces[begin] = reopen;
    expected_begin = end;
  }
  EXPECT_EQ(html.size(), expected_begin);
  return pieces;
}

struct CutCase {
  const char* name;
  const char* html;
  // Where no piece may start: each occurrence of this text.
  const char* never_at;
  // A place where a piece starts (the first occurrence of this text), and
  // what reopens there; empty for no such check.
  const char* starts_at;
  const char* reopen;
};

class DocumentPiecesTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(DocumentPiecesTest, CutsOnlyBetweenTagsAndReopensWhatIsOpen) {
  const CutCase& c = GetParam();
  std::string html = c.html;
  std::map<std::size_t, std::string> pieces = CutPieces(html, 1);
  if (*c.never_at != '\0') {
    for (std::size_t at = html.find(c.never_at); at != std::string::npos;
         at = html.find(c.never_at, at + 1)) {
      EXPECT_EQ(0u, pieces.count(at)) << "a piece starts at " << at;
    }
  }
  if (*c.starts_at != '\0') {
    std::size_t at = html.find(c.starts_at);
    ASSERT_EQ(1u, pieces.count(at)) << "no piece starts at " << at;
    EXPECT_EQ(c.reopen, pieces[at]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentPiecesTest,
    ::testing::Values(
        CutCase{"NestedElementsReopen", "<div><section><b>x</b><i>y</i></section></div>",
                "", "<i>", "<div><section>"},
        CutCase{"ParagraphsAndVoidsAreNotReopened", "<div><p>a<br><img src=x><p>b<em>c",
                "", "<em>", "<div>"},
        CutCase{"Comments", "<p>a<!-- <b>not a tag</b> --><i>b</i>", "<b>", "<i>", ""},
        CutCase{"ScriptText", "<script>if (a<b) w(\"<i>x</i>\")</script><b>y</b>",
                "<i>", "<b>y", ""},
        CutCase{"OnlyItsOwnEndTagEndsRawText",
                "<textarea></textareax><b></textarea><u>z", "<b>", "<u>", ""},
        CutCase{"PlaintextRunsToTheEnd", "<plaintext></plaintext><b>x", "<b>", "", ""},
        CutCase{"QuotedGreaterThan", "<p title=\"a>b <i>\">x<b>y", "<i>", "<b>", ""},
        CutCase{"EndTagThatIsNoTag", "a</ x <b>y><i>z", "<b>", "<i>", ""},
        CutCase{"CdataSection", "<svg><![CDATA[ <b> ]]><g>x", "<b>", "<g>", "<svg>"},
        CutCase{"InsideSvg", "<div><svg><g><rect/><text>t</text></g></svg></div>",
                "", "<text>", "<div><svg><g>"},
        CutCase{"SelfClosedSvgHoldsNothing", "<svg/><b>x</b>", "", "<b>", ""},
        CutCase{"HtmlBreaksOutOfSvg", "<div><svg><g><p>x<b>y", "", "<b>", "<div>"},
        CutCase{"HtmlInsideForeignObjectStaysOpen",
                "<svg><foreignObject><div/><b>x", "", "<b>",
                "<svg><foreignobject><div>"}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return info.param.name; });

TEST(DocumentPiecesTest, PiecesAreAboutTheirSizeAndStartAtTags) {
  std::string html;
  for (int i = 0; i < 2000; ++i) html += "<p class=\"c\">paragraph " + std::to_string(i) + "</p>\n";
  std::map<std::size_t, std::string> pieces = CutPieces(html, 4096);
  EXPECT_GT(pieces.size(), html.size() / 4096 - 1);
  std::size_t previous = 0;
  for (const auto& [begin, reopen] : pieces) {
    EXPECT_EQ('<', html[begin]);
    if (begin > 0) {
      EXPECT_LT(begin - previous, 4096u + 40u);
    }
    previous = begin;
  }
}

TEST(DocumentLayoutTest, FindsTheBodysStartTagAndItsLastEndTag) {
  std::string html =
      "<html><head><!-- <body> --><script>'<body>'</script></head>"
      "<BODY class=\"k\">a</body>b</body>c</html>";
  DocumentLayout layout = FindDocumentLayout(html);
  EXPECT_EQ(html.find("a</body>"), layout.body_tag_end);
  EXPECT_EQ(html.rfind("</body>"), layout.body_end);
  DocumentLayout none = FindDocumentLayout("<title>t</title><p>x</p></html>z");
  EXPECT_EQ(std::string_view::npos, none.body_tag_end);
  EXPECT_EQ(std::string("<title>t</title><p>x</p>").size(), none.body_end);
}

}  // namespace
}  // namespace leafwright
