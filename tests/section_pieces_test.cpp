// Documents too large to be parsed whole are planned a piece at a time: a
// book joined in pieces, however small, is the book joined whole, byte for
// byte.

#include "conversion/complete/section_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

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
