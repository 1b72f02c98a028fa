// The plan of a section, seen in the complete book: each document is read
// as its source means it: <a name> targets, ids followed by every reference
// to them, every kind of picture and media carried inside, <base> honoured
// and dropped, self-closed XHTML elements closed, and style sheets kept to
// the documents that use them.  Each book is written by the test and its
// joined book compared byte for byte.

#include "conversion/complete/section_plan.h"

#include <string>
#include <utility>
#include <vector>

#include "conversion/complete/html/attribute_vocabulary.h"
#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::FolderBook;
using testing::JoinCompletePackage;
using testing::JoinFolderBook;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// A signature alone is enough here, as the picture is carried as bytes and not decoded. Its eight
// bytes make two full base64 groups and two bytes over, hence the single '=' at the end of the 12
// characters.
const char kPng[] = "\x89PNG\r\n\x1a\n";  // "iVBORw0KGgo=" in base64
const char kPngUri[] = "data:image/png;base64,iVBORw0KGgo=";
// Six bytes make exactly two base64 groups, so this one has no padding; together the two constants
// cover both endings.
const char kGif[] = "GIF89a";             // "R0lGODlh" in base64
const char kGifUri[] = "data:image/gif;base64,R0lGODlh";

// One small book and the output expected from it. The files are written to an empty folder, the
// documents are joined in the order given, and the styles and sections are handed to FolderBook to
// build the expected bytes.
struct ReadingCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  // Path within the test's folder, then the bytes. Sheets, pictures and media are listed here too,
  // but not in documents. A file that a document names and this list lacks, such as i/missing.png,
  // tests a reference that cannot be followed.
  std::vector<std::pair<std::string, std::string>> files;
  // The order numbers the sections from doc-1 and decides who keeps an id. When a.html and b.html
  // both have n, a.html keeps it and b.html's becomes doc-2-n; the m that a.html has is likewise
  // doc-2-m in b.html. An id that no earlier document uses, like y in ReferencesFollowRenamedIds,
  // stays as it is.
  std::vector<std::string> documents;
  // The expected style blocks, empty when the documents bring no sheet. A sheet used by every
  // document keeps its selectors, as s.css does in ACoverStyleStaysWithTheCover. One used by only
  // some is limited by a class: the cover's own style is the second sheet met, so its body rule
  // becomes :where(.lw-s2) and the cover's section gets the class lw-s2. Since :where adds no
  // specificity, the limit does not change which rule wins.
  std::string styles;
  // The expected sections, in reading order. References change only where their id did:
  // aria-labelledby with x, g and y becomes doc-2-x, doc-2-g and y, with the double space between
  // the first two kept, and url(#none) is left alone because nothing has that id.
  std::string sections;
};

class CompleteBookReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(CompleteBookReadingTest, WritesTheBookByteForByte) {
  const ReadingCase& c = GetParam();
  TempDir dir;
  // Each case has its own TempDir, so a file left by one case cannot satisfy a reference that
  // another expects to be missing.
  for (const auto& [name, bytes] : c.files) WriteBytes(dir / name, bytes);
  EXPECT_TRUE(SameBytes(FolderBook(c.styles, c.sections),
                        JoinFolderBook(dir.path(), c.documents)));
}

// Some results are easy to misread. In the media case a missing file, or a name with a query such
// as q.gif?a&amp;b, stays as written. In the base case only the first base counts: the later one
// pointing to ../i/ is dropped too, yet the background still comes from other/p.png. In the import
// cases the imported sheet is written ahead of the one that imports it, though numbered after it:
// s.css is lw-s1 and more.css lw-s2. The import rule itself is removed, which leaves an empty line
// or an empty style block.
INSTANTIATE_TEST_SUITE_P(
    Table, CompleteBookReadingTest,
    ::testing::Values(
        ReadingCase{
            "NamedAnchorsAreTargetsRenamedLikeIds",
            {{"a.html", "<body><a name=\"n\">A</a><a href=\"#n\">to n</a>"
                        "<a id=\"m\" name=\"m\"></a></body>"},
             {"b.html", "<body><a name=\"n\">B</a><a href=\"#n\">to n</a>"
                        "<a href=\"a.html#n\">a</a><a name=\"m\" id=\"m\"></a>"
                        "<a href=\"#m\">m</a><a href=\"c.html#n\">c</a></body>"},
             {"c.html", "<body><p>C</p><A NAME=n>c</A></body>"}},
            {"a.html", "b.html", "c.html"},
            "",
            "<section id=\"doc-1\"><a name=\"n\">A</a><a href=\"#n\">to n</a>"
            "<a id=\"m\" name=\"m\"></a></section>\n"
            "<section id=\"doc-2\"><a name=\"doc-2-n\">B</a><a href=\"#doc-2-n\">to n</a>"
            "<a href=\"#n\">a</a><a name=\"doc-2-m\" id=\"doc-2-m\"></a>"
            "<a href=\"#doc-2-m\">m</a><a href=\"#doc-3-n\">c</a></section>\n"
            "<section id=\"doc-3\"><p>C</p><A NAME=\"doc-3-n\">c</A></section>\n"},
        ReadingCase{
            "ReferencesFollowRenamedIds",
            {{"a.html", "<body><p id=\"g\">a</p><p id=\"x\">x</p></body>"},
             {"b.html",
              "<head><style>rect{fill:url(#g)} p{background:url('#x')}</style></head>"
              "<body><svg><defs><linearGradient id=\"g\"/></defs>"
              "<rect fill=\"url(#g) blue\" style=\"stroke:url(#g)\" clip-path=\"url(#none)\"/>"
              "<use href=\"#g\"/><use xlink:href=\"#g\"/><use href=\"#none\"/></svg>"
              "<label for=\"g\">l</label><p aria-labelledby=\"x  g y\" "
              "aria-describedby=\"y\">t</p><p id=\"x\">x</p><p id=\"y\">y</p></body>"}},
            {"a.html", "b.html"},
            "<style>\nrect:where(.lw-s1 *){fill:url(\"#doc-2-g\")} "
            "p:where(.lw-s1 *){background:url(\"#doc-2-x\")}\n</style>\n",
            "<section id=\"doc-1\"><p id=\"g\">a</p><p id=\"x\">x</p></section>\n"
            "<section id=\"doc-2\" class=\"lw-s1\"><svg><defs>"
            "<linearGradient id=\"doc-2-g\"/></defs>"
            "<rect fill=\"url(&quot;#doc-2-g&quot;) blue\" "
            "style=\"stroke:url(&quot;#doc-2-g&quot;)\" clip-path=\"url(#none)\"/>"
            "<use href=\"#doc-2-g\"/><use xlink:href=\"#doc-2-g\"/><use href=\"#none\"/>"
            "</svg><label for=\"doc-2-g\">l</label>"
            "<p aria-labelledby=\"doc-2-x  doc-2-g y\" aria-describedby=\"y\">t</p>"
            "<p id=\"doc-2-x\">x</p><p id=\"y\">y</p></section>\n"},
        ReadingCase{
            "EveryPictureAndMediaSourceIsCarried",
            {{"t/a.html",
              "<body><img src=\"../i/p.png\" srcset=\"../i/p.png 1x, ../i/q.gif 2x,"
              "../i/missing.png 3x\"><picture><source srcset=\"../i/q.gif 100w\" "
              "media=\"(min-width: 1px)\"><img src=\"../i/p.png\"></picture>"
              "<img srcset='../i/q.gif'><img srcset=\"../i/q.gif?a&amp;b\">"
              "<video src=\"../i/v.mp4\" poster=\"../i/p.png\">"
              "<source src=\"../i/v.mp4\" type=\"video/mp4\"><track src=\"../i/t.vtt\">"
              "</video><audio src=\"../i/missing.mp3\"></audio>"
              "<object data=\"../i/q.gif\"></object><embed src=\"../i/q.gif\"></body>"},
             {"i/p.png", kPng},
             {"i/q.gif", kGif},
             {"i/v.mp4", "MP4"},
             {"i/t.vtt", "WEBVTT"}},
            {"t/a.html"},
            "",
            std::string("<section id=\"doc-1\"><img src=\"") + kPngUri +
                "\" srcset=\"" + kPngUri + " 1x, " + kGifUri +
                " 2x,../i/missing.png 3x\"><picture><source srcset=\"" + kGifUri +
                " 100w\" media=\"(min-width: 1px)\"><img src=\"" + kPngUri +
                "\"></picture><img srcset='" + kGifUri +
                "'><img srcset=\"../i/q.gif?a&amp;b\">"
                "<video src=\"data:video/mp4;base64,TVA0\" poster=\"" + kPngUri +
                "\"><source src=\"data:video/mp4;base64,TVA0\" type=\"video/mp4\">"
                "<track src=\"data:application/octet-stream;base64,V0VCVlRU\">"
                "</video><audio src=\"../i/missing.mp3\"></audio>"
                "<object data=\"" + kGifUri + "\"></object><embed src=\"" + kGifUri +
                "\"></section>\n"},
        ReadingCase{
            "BaseIsFollowedAndDropped",
            {{"t/a.html", "<head><base href=\"../other/\"></head><body>"
                          "<img src=\"p.png\"><a href=\"#x\" id=\"x\">x</a>"
                          "<a href=\"b.html#y\">b</a><base href=\"../i/\">"
                          "<div style=\"background:url(p.png)\"></div></body>"},
             {"other/p.png", kPng},
             {"other/b.html", "<body><p id=\"y\">b</p></body>"}},
            {"t/a.html", "other/b.html"},
            "",
            std::string("<section id=\"doc-1\"><img src=\"") + kPngUri +
                "\"><a href=\"#x\" id=\"x\">x</a><a href=\"#y\">b</a>"
                "<div style=\"background:url(&quot;" + kPngUri +
                "&quot;)\"></div></section>\n"
                "<section id=\"doc-2\"><p id=\"y\">b</p></section>\n"},
        ReadingCase{
            "ACoverStyleStaysWithTheCover",
            {{"cover.html", "<head><link rel=\"stylesheet\" href=\"s.css\">"
                            "<style>body{text-align:center;margin:0}</style></head>"
                            "<body><p>Cover</p></body>"},
             {"c2.html", "<head><link rel=\"stylesheet\" href=\"s.css\"></head>"
                         "<body class=\"c\"><p>Two</p></body>"},
             {"s.css", "p{color:green}"}},
            {"cover.html", "c2.html"},
            "<style>\np{color:green}\n</style>\n"
            "<style>\n:where(.lw-s2){text-align:center;margin:0}\n</style>\n",
            "<section id=\"doc-1\" class=\"lw-s2\"><p>Cover</p></section>\n"
            "<section id=\"doc-2\" class=\"c\"><p>Two</p></section>\n"},
        ReadingCase{
            "AnImportedSheetGoesOnceUnderItsConditions",
            {{"a.html", "<head><link rel=\"stylesheet\" href=\"s.css\"></head><body>a</body>"},
             {"b.html", "<head><style>@import 'more.css' print;</style></head><body>b</body>"},
             {"s.css", "@import 'more.css' print;\np{}"},
             {"more.css", "b{}"}},
            {"a.html", "b.html"},
            "<style>\n@media print{b{}}\n</style>\n"
            "<style>\n\np:where(.lw-s1 *){}\n</style>\n"
            "<style>\n\n</style>\n",
            "<section id=\"doc-1\" class=\"lw-s1\">a</section>\n"
            "<section id=\"doc-2\" class=\"lw-s3\">b</section>\n"},
        ReadingCase{
            "ImportsOfAScopedSheetAreScopedToo",
            {{"a.html", "<head><link rel=\"stylesheet\" href=\"s.css\"></head><body>a</body>"},
             {"b.html", "<body>b</body>"},
             {"s.css", "@import 'more.css';"},
             {"more.css", "b{}"}},
            {"a.html", "b.html"},
            "<style>\nb:where(.lw-s2 *){}\n</style>\n<style>\n\n</style>\n",
            "<section id=\"doc-1\" class=\"lw-s1 lw-s2\">a</section>\n"
            "<section id=\"doc-2\">b</section>\n"}),
    [](const ::testing::TestParamInfo<ReadingCase>& info) { return info.param.name; });

// A media file over the limit stays named as it was.
TEST(CompleteBookReadingTest, MediaOverTheLimitStayAsWritten) {
  TempDir dir;
  // One byte over kLargestMedia, the smallest size that must be refused, so the test follows the
  // constant if it changes.
  WriteBytes(dir / "big.mp4", std::string(kLargestMedia + 1, 'v'));
  WriteBytes(dir / "a.html", "<body><video src=\"big.mp4\"></video></body>");
  // The src keeps its file name and no data URI appears; the join still succeeds.
  EXPECT_TRUE(SameBytes(
      FolderBook("", "<section id=\"doc-1\"><video src=\"big.mp4\"></video></section>\n"),
      JoinFolderBook(dir.path(), {"a.html"})));
}

// Each element that HTML would keep open, self-closed in the head or the
// body of an XHTML document: the chapter's text arrives after it.
struct SelfClosedCase {
  const char* name;
  // Markup placed inside head. It must be well-formed XML, as must body, or the document would be
  // read as HTML and the case would test something else.
  std::string head;
  std::string body;
  std::string section_start;  // what the body gives before the text
  std::string styles;         // what the head gives
};

class SelfClosedXhtmlTest : public ::testing::TestWithParam<SelfClosedCase> {};

// Builds one document around the case and joins it twice, since XHTML can be recognised in two
// ways. Both joins must give the same bytes.
TEST_P(SelfClosedXhtmlTest, TheChaptersTextArrives) {
  const SelfClosedCase& c = GetParam();
  std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + c.head +
      "</head><body>" + c.body + "<p>The chapter's text.</p></body></html>";
  // The paragraph after section_start is the point of the check: HTML ignores the slash on these
  // elements, so an unclosed one would swallow the text that follows.
  std::string expected = FolderBook(
      c.styles, "<section id=\"doc-1\">" + c.section_start +
              "<p>The chapter's text.</p></section>\n");
  TempDir dir;
  // By its name ...
  WriteBytes(dir / "c.xhtml", document);
  EXPECT_TRUE(SameBytes(expected, JoinFolderBook(dir.path(), {"c.xhtml"})));
  // ... and by its media type.
  WriteBytes(dir / "c.html", document);
  // Here the name says HTML and only the manifest's media type says XHTML. The c.xhtml written
  // above is still in the folder, but the manifest does not list it.
  WriteBytes(dir / "book.opf",
             "<package><manifest><item id=\"c\" href=\"c.html\" "
             "media-type=\"application/xhtml+xml\"/></manifest>"
             "<spine><itemref idref=\"c\"/></spine></package>");
  EXPECT_TRUE(SameBytes(expected, JoinCompletePackage(dir.path())));
}

// In the body the slash stays and an end tag is added, so <textarea/> gives
// <textarea/></textarea>. In the head, title and script leave nothing behind, while the empty
// style still gives an empty style block.
INSTANTIATE_TEST_SUITE_P(
    Table, SelfClosedXhtmlTest,
    ::testing::Values(
        SelfClosedCase{"TitleInTheHead", "<title/>", "", "", ""},
        SelfClosedCase{"ScriptInTheHead", "<script src=\"x.js\"/>", "", "", ""},
        SelfClosedCase{"StyleInTheHead", "<style/>", "", "", "<style>\n\n</style>\n"},
        SelfClosedCase{"IframeInTheBody", "", "<iframe src=\"x.html\"/>",
                       "<iframe src=\"x.html\"/></iframe>", ""},
        SelfClosedCase{"TextareaInTheBody", "", "<textarea/>",
                       "<textarea/></textarea>", ""},
        SelfClosedCase{"ScriptInTheBody", "", "<script/>", "<script/></script>", ""}),
    [](const ::testing::TestParamInfo<SelfClosedCase>& info) {
      return info.param.name;
    });

// A document that is not well-formed is read as HTML, as before: its
// <textarea/> holds the rest, up to the end of the document.
TEST(SelfClosedXhtmlTest, ADocumentThatIsNotXmlIsReadAsHtml) {
  TempDir dir;
  // The br that is never closed is what breaks the XML; the .xhtml name alone does not make the
  // document XHTML.
  WriteBytes(dir / "c.xhtml", "<body><textarea/><p>text<br></body>");
  EXPECT_TRUE(SameBytes(
      FolderBook("", "<section id=\"doc-1\"><textarea/></textarea><p>text<br>"
                     "</body></section>\n"),
      JoinFolderBook(dir.path(), {"c.xhtml"})));
}

}  // namespace
}  // namespace leafwright
