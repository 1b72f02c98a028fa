/*
 * Checks that a table of contents is read from an XHTML navigation document or an NCX file and
 * written out as nested HTML lists. Both readers give the same flat list of entries in document
 * order, where a depth stands for the nesting. The writer turns those depths back into lists.
 */
#include "conversion/complete/table_of_contents.h"

#include <string>

#include <gtest/gtest.h>

namespace leafwright {
namespace {

// Prints one entry a line as depth, label in brackets and href, so a stray space in a label shows
// and an entry without a link ends after the bracket.
std::string Entries(const TableOfContents& table) {
  std::string out;
  for (const TocEntry& entry : table.entries) {
    out += std::to_string(entry.depth) + " [" + entry.label + "] " + entry.href + "\n";
  }
  return out;
}

// The landmarks nav comes first and must be passed over. A label is the text across inner markup,
// with entities decoded and white space collapsed; the span Part has no link, so its href is
// empty.
TEST(ReadNavigationDocumentTest, TakesTheTocNavWithItsNesting) {
  TableOfContents table = ReadNavigationDocument(
      "<html><body><nav epub:type=\"landmarks\"><ol><li><a href=\"x\">no</a></li>"
      "</ol></nav><nav epub:type=\"toc\" id=\"t\"><h1>Inhalt</h1><ol>"
      "<li><a href=\"a.xhtml\">One <em>&amp;</em>\n  two</a></li>"
      "<li><span>Part</span><ol><li><a href=\"b.xhtml#s\">B</a>"
      "<ol><li><a href=\"c.xhtml\">C</a></li></ol></li></ol></li>"
      "<li><a href=\"d.xhtml\">D</a></li></ol></nav></body></html>");
  EXPECT_EQ("Inhalt", table.heading);
  EXPECT_EQ("0 [One & two] a.xhtml\n0 [Part] \n1 [B] b.xhtml#s\n2 [C] c.xhtml\n"
            "0 [D] d.xhtml\n",
            Entries(table));
}

TEST(ReadNavigationDocumentTest, NoTocNavGivesNoEntries) {
  EXPECT_TRUE(ReadNavigationDocument("<nav><ol><li><a href=a>x</a></li></ol></nav>")
                  .entries.empty());
}

// Depth comes from navPoint inside navPoint, and the pageList, though built from the same labels,
// adds nothing.
TEST(ReadNcxTest, TakesTheNavMapWithItsNesting) {
  TableOfContents table = ReadNcx(
      "<?xml version=\"1.0\"?><ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\">"
      "<docTitle><text>Book</text></docTitle><navMap>"
      "<navPoint id=\"1\"><navLabel><text> One\n</text></navLabel><content src=\"a.html\"/>"
      "<navPoint id=\"2\"><navLabel><text>Two &lt;2&gt;</text></navLabel>"
      "<content src=\"a.html#two\"/></navPoint></navPoint>"
      "<navPoint id=\"3\"><navLabel><text>Three</text></navLabel>"
      "<content src=\"b.html\"/></navPoint></navMap>"
      "<pageList><pageTarget><navLabel><text>p1</text></navLabel>"
      "<content src=\"b.html#p1\"/></pageTarget></pageList></ncx>");
  EXPECT_EQ("0 [One] a.html\n1 [Two <2>] a.html#two\n0 [Three] b.html\n",
            Entries(table));
  // Input that breaks off gives an empty table.
  EXPECT_TRUE(ReadNcx("<ncx><navMap>").entries.empty());
}

TEST(WriteTableOfContentsTest, NestsTheListsAndEscapesTheLabels) {
  TableOfContents table;
  table.heading = "A & B";
  table.entries = {{0, "One", "a"}, {1, "<Two>", "b"}, {2, "Three", "c"},
                   {0, "Four", ""}};
  std::string out;
  // The second callback runs while the a tag is still open, so what it appends lands before the
  // '>'. Both append to the same string, which makes the order of calls visible.
  WriteTableOfContents(
      table, [&](std::string_view bytes) { out += bytes; },
      [&](const TocEntry& entry) {
        if (!entry.href.empty()) out += " href=\"#" + entry.href + "\"";
      });
  // Going from depth 2 to 0 closes two lists before Four, whose empty href leaves a bare a tag.
  EXPECT_EQ("<nav role=\"doc-toc\">\n<h2>A &amp; B</h2>\n"
            "\n<ol>\n<li><a href=\"#a\">One</a>"
            "\n<ol>\n<li><a href=\"#b\">&lt;Two&gt;</a>"
            "\n<ol>\n<li><a href=\"#c\">Three</a></li>\n</ol></li>\n</ol></li>\n"
            "<li><a>Four</a></li>\n</ol>\n</nav>\n",
            out);
}

}  // namespace
}  // namespace leafwright
