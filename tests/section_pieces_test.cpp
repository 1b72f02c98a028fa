// Documents too large to be parsed whole are planned a piece at a time.
// Where the pieces are cut (never inside a tag, a comment or raw text, and
// with the elements left open reopened), and that a book joined in pieces,
// however small, is the book joined whole, byte for byte.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "conversion/complete/html/document_pieces.h"
#include "conversion/complete/section_pieces.h"
#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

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

// A book whose documents hold what the planning of a section looks at:
// style sheets in head and body, the attributes the section keeps, ids
// that earlier documents use (so they are renamed) with references to them
// before and after their elements, pictures, srcset, svg, tables, raw text,
// comments, XHTML self-closed elements, links, and a document without a
// <body> tag.
void WritePieceBook(const std::string& root) {
  WriteBytes(root + "s.css", "p { margin: 0 } .x { background: url(p.png) }\n");
  WriteBytes(root + "p.png", std::string("\x89PNG\r\n\x1a\n", 8) + "picture");
  WriteBytes(root + "a.html",
             "<html><head><title>A</title><link rel=\"stylesheet\" href=\"s.css\">"
             "<style>p{color:red}</style></head>\n"
             "<body class=\"k\" dir=\"rtl\" lang=\"ar\"><p id=\"later\">first later</p>"
             "<p id=\"fn1\">note</p><span id=\"g2\">g2</span>"
             "<a href=\"b.html#fn1\">to b</a><img src=\"p.png\"/></body></html>\n");
  WriteBytes(root + "b.html",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<html xmlns=\"http://www.w3.org/1999/xhtml\" class=\"h\"><head><title>B</title>"
             "<style>.y{background:url(p.png)}</style></head>\n"
             "<body style=\"margin:1em; background:url(p.png)\">\n"
             "<label for=\"later\">L</label> <input id=\"later\"/>\n"
             "<div aria-labelledby=\"fn1 none\" style=\"clip-path:url(#g2)\">x</div>\n"
             "<svg width=\"10\" height=\"10\"><rect fill=\"url(#g2)\" width=\"5\" height=\"5\"/>"
             "<use href=\"#fn1\"/><defs><linearGradient id=\"g2\"><stop offset=\"0\"/>"
             "</linearGradient></defs></svg>\n"
             "<p style=\"background:url(p.png)\">styled</p>\n"
             "<p id=\"fn1\">b note</p>\n"
             "<a id=\"x\"/>after self-closed\n"
             "<table><tr><td><img src=\"p.png\" srcset=\"p.png 1x, p.png 2x\"></td></tr></table>\n"
             "<!-- <img src=\"p.png\"> in a comment -->\n"
             "<script>var s = \"<img src='p.png'>\";</script>\n"
             "<link rel=\"stylesheet\" href=\"s.css\" media=\"print\">\n"
             "<a href=\"a.html#later\">back</a> <a href=\"#fn1\">own</a> "
             "<a href=\"c.html\">c</a> <a name=\"anchor\">named</a>\n"
             "</body></html>\n");
  WriteBytes(root + "c.html",
             "<title>C</title><p>c text <b>bold <i>both</b> italic</i></p>"
             "<div id=\"fn1\">c fn <a href=\"b.html#anchor\">anchor</a></div>\n");
}

TEST(SectionPiecesTest, ABookJoinedInPiecesIsTheBookJoinedWhole) {
  TempDir dir;
  std::string root = dir.path() + "/";
  WritePieceBook(root);
  std::vector<std::string> documents = {"a.html", "b.html", "c.html"};
  std::string whole = testing::JoinFolderBook(root, documents, "whole.html");
  // The references that follow renamed ids, before and after them.
  EXPECT_NE(std::string::npos, whole.find("<label for=\"doc-2-later\">"));
  EXPECT_NE(std::string::npos, whole.find("aria-labelledby=\"doc-2-fn1 none\""));
  EXPECT_NE(std::string::npos, whole.find("fill=\"url(&quot;#doc-2-g2&quot;)\""));
  for (std::size_t piece_bytes : {1, 3, 17, 64, 1000}) {
    PieceLimits limits;
    limits.largest_whole_parse = 0;
    limits.piece_bytes = piece_bytes;
    std::string pieces = testing::JoinFolderBook(root, documents, "pieces.html", limits);
    EXPECT_TRUE(SameBytes(whole, pieces)) << "pieces of " << piece_bytes << " bytes";
  }
}

TEST(SectionPiecesTest, TheSampleEpubJoinedInPiecesIsTheBookJoinedWhole) {
  TempDir whole_dir, pieces_dir;
  std::string whole = testing::JoinSampleEpub(whole_dir);
  for (std::size_t piece_bytes : {1, 50, 700}) {
    PieceLimits limits;
    limits.largest_whole_parse = 0;
    limits.piece_bytes = piece_bytes;
    EXPECT_TRUE(SameBytes(whole, testing::JoinSampleEpub(pieces_dir, limits)))
        << "pieces of " << piece_bytes << " bytes";
  }
}

}  // namespace
}  // namespace leafwright
