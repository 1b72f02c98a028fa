// HTML manuals joined through the driver and the command line, written by
// the tests into a temporary folder: the whole book byte for byte, missing
// pages counted on the message's second line, the root kept, and a
// contents link followed in headless Chromium.

#include "conversion/complete/manual.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ReadBytes;
using testing::RunProgram;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// Pages in the root share these bytes, while sub/ch3.html writes the bar with ../ before both
// targets. The expected book drops that one as well, so a repeated bar cannot be recognised by its
// raw bytes alone.
const std::string kBar =
    "<div class=\"bar\"><a href=\"index.html\">Home</a> <a href=\"search.html\">Search</a></div>\n";

// A manual of four pages: the entry page lists the chapters (one of them
// twice, under a copy's name, and one that is missing); the next links run
// index, ch1, ch2 and back; sub/ch3.html is only in the contents.  Every
// page has the same bar, whose search page is missing too.
void WriteSmallManual(const TempDir& dir) {
  // The bar comes before the list, so search.html is met before gone.html; the tests of the
  // missing pages expect them in that order.
  WriteBytes(dir / "index.html",
             "<html><head><title>Small Manual</title><meta name=\"author\" content=\"Ann Writer\">\n"
             "<link rel=\"next\" href=\"ch1.html\"></head>\n<body>" + kBar +
             "<h1>Small Manual</h1><ul><li><a href=\"ch1.html\">One</a><li><a href=\"copy.html\">"
             "One again</a><li><a href=\"sub/ch3.html\">Three</a><li><a href=\"gone.html\">Gone</a>"
             "</ul></body></html>\n");
  // Written to two names below. Equal bytes are what make copy.html a copy, so a change to one of
  // them alone would turn it into a fifth section.
  const std::string one =
      "<html><head><title>One</title><link rel=\"next\" href=\"ch2.html\"></head>\n<body>" +
      kBar + "<h1>One</h1><p>See <a href=\"sub/ch3.html#deep\">three</a> and "
             "<img src=\"dot.gif\" alt=\"dot\">.</p></body></html>\n";
  WriteBytes(dir / "ch1.html", one);
  WriteBytes(dir / "copy.html", one);
  // The id "top" is used here and in sub/ch3.html, so the joined book has to rename one of them.
  // The next link back to index.html must end the chain instead of starting it again.
  WriteBytes(dir / "ch2.html",
             "<html><head><title>Two</title><link rel=\"next\" href=\"index.html\"></head>\n<body>" +
                 kBar + "<h1 id=\"top\">Two</h1><p>Back to <a href=\"index.html\">the start</a>."
                        "</p></body></html>\n");
  // Lies one folder down, so its links have to be resolved against sub/ and not against the root.
  // "deep" is the target of a link in ch1.html, and "../ch2.html#top" is the link that must follow
  // the renamed id.
  WriteBytes(dir / "sub/ch3.html",
             "<html><head><title>Three</title><link rel=\"up\" href=\"../index.html\"></head>\n"
             "<body><div class=\"bar\"><a href=\"../index.html\">Home</a> <a href=\"../search.html\">"
             "Search</a></div>\n<h1 id=\"top\">Three</h1><p id=\"deep\">Deep, see "
             "<a href=\"../ch2.html#top\">two</a>.</p></body></html>\n");
  // The length is given because the bytes contain zeros: without it the string would end at the
  // first one, after 7 bytes. The count is 6 for the signature, 4 for the two sizes, 3 zeros and
  // the semicolon, 14 in all, which makes 20 base64 characters in the expected book.
  WriteBytes(dir / "dot.gif", std::string("GIF89a\x01\0\x01\0\0\0\0;", 14));
}

// Sections are numbered in reading order: index.html, ch1.html, sub/ch3.html, then ch2.html, which
// the contents do not list. The first holder of an id keeps it, so "top" stays with doc-3 and the
// one in ch2.html becomes "doc-4-top", along with the link to it. Links to the two missing pages
// keep their text and lose their href. The link to copy.html leads to doc-2, and the bar is left
// in the first section only. Two tests compare against this text byte for byte, so any change in
// the writer's output shows up here.
const char kSmallManualBook[] =
    "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
    "img-src data:; media-src data:; font-src data:; style-src data: 'unsafe-inline'; "
    "script-src 'none'\">\n"
    "<title>Ann Writer - Small Manual</title>\n</head>\n<body>\n"
    "<h2 align=center>Ann Writer</h2>\n<h3 align=center>Small Manual</h3>\n"
    "<section id=\"doc-1\"><div class=\"bar\"><a href=\"#doc-1\">Home</a> "
    "<a>Search</a></div>\n"
    "<h1>Small Manual</h1><ul><li><a href=\"#doc-2\">One</a><li><a href=\"#doc-2\">One again</a>"
    "<li><a href=\"#doc-3\">Three</a><li><a>Gone</a></ul></section>\n"
    "<section id=\"doc-2\">\n"
    "<h1>One</h1><p>See <a href=\"#deep\">three</a> and "
    "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAADs=\" alt=\"dot\">.</p></section>\n"
    "<section id=\"doc-3\">\n"
    "<h1 id=\"top\">Three</h1><p id=\"deep\">Deep, see <a href=\"#doc-4-top\">two</a>.</p>"
    "</section>\n"
    "<section id=\"doc-4\">\n"
    "<h1 id=\"doc-4-top\">Two</h1><p>Back to <a href=\"#doc-1\">the start</a>.</p></section>\n"
    "</body>\n</html>\n";

// Author and title are the same for every manual converted through this helper, so they appear in
// the book even where the pages name neither.
ConversionRequest ManualRequest(const std::string& entry, const std::string& output) {
  ConversionRequest request;
  request.input_file_name = entry;
  request.author = "Ann Writer";
  request.title = "Small Manual";
  // Goes together with the file name below: the book is written to the path the test chose, not to
  // a name made from author and title as in the command line test.
  request.output_name_chosen = true;
  request.save_dialog_file_name = output;
  return request;
}

// Covers the driver's whole path, from the request to the file and the two lines of the report.
TEST(ManualTest, JoinsTheSmallManualInItsReadingOrderWithItsBarOnce) {
  TempDir dir;
  WriteSmallManual(dir);
  RecordingReporter reporter;
  EXPECT_EQ(ConversionOutcome::kSucceeded,
            ConvertBook(ManualRequest(dir / "index.html", dir / "out.html"), reporter));
  EXPECT_TRUE(SameBytes(kSmallManualBook, ReadBytes(dir / "out.html")));
  EXPECT_EQ(std::vector<std::string>{"Successfully make file " + (dir / "out.html")},
            reporter.messages);
  // The two are gone.html and search.html. The bar names search.html on every page, yet it counts
  // once, and copy.html was found, so it does not count at all.
  EXPECT_EQ(std::vector<std::string>{"2 pages were missing"}, reporter.reasons);
}

// The book joined from dir/index.html into dir/out.html; empty when the
// manual was not joined.
std::string JoinedBook(const TempDir& dir, Reporter& reporter) {
  ConversionOutcome outcome =
      ConvertBook(ManualRequest(dir / "index.html", dir / "out.html"), reporter);
  // This has to be a non-fatal check, because GoogleTest's fatal ones need a function that returns
  // void. It also matters to the callers: a failed join gives an empty string, in which a test for
  // the absence of some text would hold, so the failure shows here.
  EXPECT_EQ(ConversionOutcome::kSucceeded, outcome);
  return outcome == ConversionOutcome::kSucceeded ? ReadBytes(dir / "out.html") : std::string();
}

// Keeps the missing pages it hears of.
class MissingPagesReporter : public RecordingReporter {
 public:
  // Flattens each entry to "page <- page that links to it", so that a test can compare names and
  // sources in one go.
  void MissingPages(const std::vector<MissingPage>& missing) override {
    for (const MissingPage& page : missing) {
      lists.push_back(page.name + " <- " + page.linked_from);
    }
    // Counted once per call and outside the loop, so that a second report, or one with an empty
    // list, would be noticed too.
    ++calls;
  }
  std::vector<std::string> lists;
  int calls = 0;
};

TEST(ManualTest, TheMissingPagesAreNamedBeforeTheSuccess) {
  TempDir dir;
  WriteSmallManual(dir);
  MissingPagesReporter reporter;
  JoinedBook(dir, reporter);
  EXPECT_EQ(1, reporter.calls);
  // ch1.html and sub/ch3.html link to search.html as well; only index.html, the first page to name
  // it, is given as the source.
  EXPECT_EQ((std::vector<std::string>{(dir / "search.html") + " <- " + (dir / "index.html"),
                                      (dir / "gone.html") + " <- " + (dir / "index.html")}),
            reporter.lists);
}

// The entry page holds one link of each kind. genindex.html and notes.txt exist on disk but are no
// part of the book, gone.html does not exist, and ../dir/index.html leaves the root before coming
// back to it. These lose their href, since it would lead nowhere from the single joined file.
TEST(ManualTest, LinksToFilesBesideTheBookBecomePlainText) {
  TempDir dir;
  WriteBytes(dir / "index.html",
             "<html><head><link rel=\"next\" href=\"ch1.html\"></head><body>"
             "<a href=\"genindex.html\">Index</a> <a class=\"r\" href=\"notes.txt\" title=\"t\">Notes</a> "
             "<a href=\"ch1.html#s\">One</a> <a href=\"https://example.org/\">Web</a> "
             "<a href=\"#here\" id=\"here\">Here</a> <a href=\"guide/\">Guide</a> "
             "<area href=\"gone.html\" alt=\"g\"> <a href=\"../dir/index.html\">Dir</a> "
             "<a href=\"/usr/share/doc/x/index.html\">X</a></body></html>");
  WriteBytes(dir / "ch1.html",
             "<html><head><link rel=\"next\" href=\"guide/index.html\"></head><body>"
             "<p id=\"s\">One</p></body></html>");
  WriteBytes(dir / "guide/index.html", "<html><body><p>Guide</p></body></html>");
  WriteBytes(dir / "genindex.html",
             "<html><head><title>Index</title></head><body><a href=\"ch1.html\">One</a></body></html>");
  WriteBytes(dir / "notes.txt", "notes");
  RecordingReporter reporter;
  std::string book = JoinedBook(dir, reporter);
  // Only the href goes: class, title and alt stay. Web addresses, absolute paths and links within
  // the page are kept as written, and "guide/" finds guide/index.html, the third page of the next
  // chain and so doc-3.
  EXPECT_NE(std::string::npos,
            book.find("<a>Index</a> <a class=\"r\" title=\"t\">Notes</a> "
                      "<a href=\"#s\">One</a> <a href=\"https://example.org/\">Web</a> "
                      "<a href=\"#here\" id=\"here\">Here</a> <a href=\"#doc-3\">Guide</a> "
                      "<area alt=\"g\"> <a>Dir</a> <a href=\"/usr/share/doc/x/index.html\">X</a>"))
      << book;
  // Only gone.html counts: genindex.html was there but not joined, notes.txt is no page, and the
  // link through ../dir is not followed.
  EXPECT_EQ(std::vector<std::string>{"1 page was missing"}, reporter.reasons);
}

// DocBook XSL's XHTML, written as .html: heading anchors are <a id="..."/>.
TEST(ManualTest, XhtmlPagesWrittenAsHtmlKeepTheirLinks) {
  TempDir dir;
  // Ends before </head>, so that a page can add its next link and close the head itself.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title>";
  WriteBytes(dir / "index.html",
             head + "<link rel=\"next\" href=\"ch01.ja.html\"/></head><body>"
                    "<h1><a id=\"top\"/>Top</h1><p>The top page, which tells the reader "
                    "where to go: <a href=\"ch02.ja.html#s2\">Two</a>.</p></body></html>");
  WriteBytes(dir / "ch01.ja.html",
             head + "<link rel=\"next\" href=\"ch02.ja.html\"/></head><body>"
                    "<h2><a id=\"s1\"/>One</h2><p>The first chapter, which goes on to "
                    "<a href=\"ch02.ja.html#s2\">Two</a> and back to <a href=\"index.html#top\">"
                    "Top</a> at length.</p></body></html>");
  WriteBytes(dir / "ch02.ja.html",
             head + "</head><body><h2><a id=\"s2\"/>Two</h2><p>The second chapter, which "
                    "leads back to <a href=\"ch01.ja.html#s1\">One</a> at its end.</p></body></html>");
  RecordingReporter reporter;
  std::string book = JoinedBook(dir, reporter);
  // The page names end in .ja.html, so a single link left as it was shows up anywhere in the book.
  EXPECT_EQ(std::string::npos, book.find(".ja.html")) << book;
  // The ids s1, s2 and top occur once each in the three pages, so the links need no section
  // prefix.
  EXPECT_NE(std::string::npos, book.find("<a href=\"#s2\">Two</a> and back to <a href=\"#top\">"))
      << book;
  // HTML ignores the slash in <a id="s2"/>, so the anchor would stay open and take in the heading
  // and what follows. The end tag added right after it keeps the anchor empty.
  EXPECT_NE(std::string::npos, book.find("<h2><a id=\"s2\"/></a>Two</h2>")) << book;
  EXPECT_NE(std::string::npos, book.find("<a href=\"#s1\">One</a> at its end.")) << book;
}

// PostgreSQL's glossary terms nest a link in a link's <em>: the parser
// closes the first link and opens the <em> again around the second, whose
// link leads inside the book too.
TEST(ManualTest, ALinkInsideAnElementOpenedAgainLeadsInsideTheBook) {
  // Both links must be rewritten in the source text, which still nests them, although in the
  // parsed tree they stand side by side.
  TempDir dir;
  WriteBytes(dir / "index.html",
             "<html><head><link rel=\"next\" href=\"glossary.html\"></head><body>"
             "<p>Times are in <a class=\"t\" href=\"glossary.html#UTC\"><em>"
             "<a class=\"t\" href=\"glossary.html#UTC\">Universal Time</a></em></a>.</p>"
             "</body></html>");
  WriteBytes(dir / "glossary.html",
             "<html><body><dl><dt id=\"UTC\">UTC</dt><dd>The time.</dd></dl></body></html>");
  RecordingReporter reporter;
  std::string book = JoinedBook(dir, reporter);
  // Rewriting just the outer link would leave the file name in the inner one, so this catches a
  // half-done job.
  EXPECT_EQ(std::string::npos, book.find("glossary.html")) << book;
  EXPECT_NE(std::string::npos,
            book.find("<a class=\"t\" href=\"#UTC\"><em><a class=\"t\" href=\"#UTC\">"
                      "Universal Time</a></em></a>"))
      << book;
}

// Following such a refresh would lose the page, as its target cannot be joined. The text has to
// appear in the book instead.
TEST(ManualTest, ARefreshToOutsideTheBookLeavesThePageAsItIs) {
  TempDir dir;
  WriteBytes(dir / "index.html",
             "<html><head><link rel=\"next\" href=\"moved.html\"></head><body><p>Start</p></body></html>");
  WriteBytes(dir / "moved.html",
             "<html><head><meta http-equiv=\"refresh\" content=\"5; url=https://example.org/new\">"
             "</head><body><p>This page moved, but says what it said.</p></body></html>");
  RecordingReporter reporter;
  EXPECT_NE(std::string::npos,
            JoinedBook(dir, reporter).find("<p>This page moved, but says what it said.</p>"));
}

// A page of a hundred thousand nested elements joins, its text whole (the
// time it takes is a figure of the benchmark).
TEST(ManualTest, ADeeplyNestedPageJoinsWithAllItsText) {
  TempDir dir;
  // Deep enough that handling which calls itself once per level would need a hundred thousand
  // nested calls.
  const std::size_t depth = 100000;
  std::string deep = "<html><body><p>Deep start</p>";
  for (std::size_t i = 0; i < depth; ++i) deep += "<div>";
  deep += "deepest";
  for (std::size_t i = 0; i < depth; ++i) deep += "</div>";
  deep += "<p>Deep end</p></body></html>";
  WriteBytes(dir / "index.html",
             "<html><head><link rel=\"next\" href=\"deep.html\"></head><body>Start</body></html>");
  WriteBytes(dir / "deep.html", deep);
  RecordingReporter reporter;
  std::string book = JoinedBook(dir, reporter);
  // The three texts stand before, at the bottom of and after the nesting, so a page cut off at
  // some depth or not closed properly loses at least one of them.
  EXPECT_NE(std::string::npos, book.find("<p>Deep start</p>"));
  EXPECT_NE(std::string::npos, book.find("deepest"));
  EXPECT_NE(std::string::npos, book.find("<p>Deep end</p>"));
}

TEST(ManualTest, TheCommandLineNamesTheBookFromItsEntryPage) {
  TempDir dir;
  WriteSmallManual(dir);
  // No output name is passed, so the tool makes one from the author and title it finds in
  // index.html and writes the book beside the entry page.
  testing::ProgramResult result = RunProgram({testing::ConvertToolPath(), dir / "index.html"});
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ("Successfully make file " + (dir / "Ann Writer - Small Manual.html") +
                "\n2 pages were missing\n",
            result.standard_output);
  // The list goes to standard error, which leaves standard output with just the message and its
  // second line.
  EXPECT_EQ("  " + (dir / "search.html") + " (linked from " + (dir / "index.html") +
                ")\n  " + (dir / "gone.html") + " (linked from " + (dir / "index.html") + ")\n",
            result.standard_error);
  // The same bytes as from the driver, where the request supplied author and title; here they had
  // to come from the entry page.
  EXPECT_TRUE(SameBytes(kSmallManualBook, ReadBytes(dir / "Ann Writer - Small Manual.html")));
}

TEST(ManualTest, ASymbolicLinkJoinsAsItsPageAndOneOutOfTheRootNotAtAll) {
  TempDir outside;
  WriteBytes(outside / "secret.html", "<html><body><h1>SECRET</h1></body></html>");
  TempDir dir;
  WriteBytes(dir / "index.html",
             "<html><body><a href=\"a.html\">A</a> <a href=\"also-a.html\">A</a> "
             "<a href=\"secret.html\">S</a></body></html>");
  WriteBytes(dir / "a.html", "<html><body><p>A page</p></body></html>");
#ifdef _WIN32
  // GTEST_SKIP returns from the test, so the checks below the #endif are compiled on Windows but
  // not run.
  GTEST_SKIP() << "symbolic links need POSIX";
#else
  // A relative target is resolved from the link's own folder, so this one stays within the root.
  ASSERT_EQ(0, symlink("a.html", (dir / "also-a.html").c_str()));
  // An absolute path into the other temporary folder: the name lies inside the root, the file
  // behind it does not.
  ASSERT_EQ(0, symlink((outside / "secret.html").c_str(), (dir / "secret.html").c_str()));
#endif
  RecordingReporter reporter;
  EXPECT_EQ(ConversionOutcome::kSucceeded,
            ConvertBook(ManualRequest(dir / "index.html", dir / "out.html"), reporter));
  std::string book = ReadBytes(dir / "out.html");
  EXPECT_EQ(std::string::npos, book.find("SECRET"));
  // Both names of the same page lead to doc-2, and the link out of the root becomes plain text.
  EXPECT_NE(std::string::npos,
            book.find("<a href=\"#doc-2\">A</a> <a href=\"#doc-2\">A</a> "
                      "<a>S</a>"));
  EXPECT_EQ(std::string::npos, book.find("doc-3"));
  // A single, empty reason: a page that lies outside the root is not reported as missing.
  EXPECT_EQ(std::vector<std::string>{""}, reporter.reasons);
}

TEST(ManualTest, AnEntryPageThatLeadsToNoPageIsOfTheWrongFormat) {
  TempDir dir;
  WriteBytes(dir / "frames.htm",
             "<html><frameset><frame src=\"gone.html\"></frameset></html>");
  // Stands for a book from an earlier run, which a conversion that fails must leave alone.
  WriteBytes(dir / "out.html", "earlier");
  RecordingReporter reporter;
  EXPECT_EQ(ConversionOutcome::kWrongFormat,
            ConvertBook(ManualRequest(dir / "frames.htm", dir / "out.html"), reporter));
  EXPECT_EQ(std::vector<std::string>{kWrongFormatMessage}, reporter.messages);
  // The message gives the general failure and the reason tells the reader that the manual had no
  // page to join.
  EXPECT_EQ(std::vector<std::string>{kNoManualPage}, reporter.reasons);
  EXPECT_EQ("earlier", ReadBytes(dir / "out.html"));
}

TEST(ManualTest, MetadataComesFromTheEntryPage) {
  TempDir dir;
  WriteSmallManual(dir);
  BookMetadata metadata = ReadBookMetadata(dir / "index.html");
  EXPECT_EQ("Ann Writer", metadata.creator);
  EXPECT_EQ("Small Manual", metadata.title);
  // An upper-case extension, no title element and no author. The title then comes from the first
  // heading in the page, the h2, although an h1 follows, and its runs of spaces and the line end
  // shrink to single spaces: "A heading".
  WriteBytes(dir / "plain.HTM", "<body><h2>  A   heading\n</h2><h1>Later</h1>");
  metadata = ReadBookMetadata(dir / "plain.HTM");
  EXPECT_EQ("", metadata.creator);
  EXPECT_EQ("A heading", metadata.title);
}

// The text has up to three parts, joined by "; ", and a part whose count is zero or whose flag is
// false is left out. With nothing to tell the result is empty, which is the reason the symbolic
// link test expects.
TEST(ManualTest, MissingPagesAreCountedOnTheSecondLine) {
  EXPECT_EQ("", ManualSuccessReason(0, false));
  EXPECT_EQ("1 page was missing", ManualSuccessReason(1, false));
  EXPECT_EQ("12 pages were missing", ManualSuccessReason(12, false));
  EXPECT_EQ("2 pages were missing; only the first 50000 pages were read",
            ManualSuccessReason(2, true));
  EXPECT_EQ("only the first 50000 pages were read", ManualSuccessReason(0, true));
  // The third argument, the number of pages not joined, can be left out, as in the calls above,
  // and then adds nothing.
  EXPECT_EQ("1 page was not joined", ManualSuccessReason(0, false, 1));
  EXPECT_EQ("3 pages were missing; 2 pages were not joined",
            ManualSuccessReason(3, false, 2));
}

// Opened in Chromium, the joined manual's contents link "Three" leads to
// the third chapter's section.
const char kFollowContentsLink[] = R"(
<script>
window.addEventListener('load', function () {
  var link = Array.from(document.querySelectorAll('a')).find(function (a) {
    return a.textContent === 'Three';
  });
  link.click();
  var target = document.querySelector(':target');
  var report = document.createElement('pre');
  report.id = 'leafwright-report';
  report.textContent = 'REPORT hash=' + location.hash + ' target=' +
      (target ? target.tagName + ' ' + target.querySelector('h1').textContent : 'none') +
      ' END';
  document.body.appendChild(report);
});
</script>
)";

// Checks what the byte comparison cannot: that a browser really finds the section behind the
// rewritten link. The script takes the first link whose text is exactly "Three", the one in the
// contents, as the link in ch1.html is spelled in lower case.
TEST(ManualTest, AContentsLinkLeadsToItsChapterInABrowser) {
#ifdef _WIN32
  // Returns from the test at once, so on Windows no manual is written and no browser is started.
  GTEST_SKIP() << "drives Linux's Chromium, which no Windows program can start";
#endif
  TempDir dir;
  WriteSmallManual(dir);
  RecordingReporter reporter;
  ASSERT_EQ(ConversionOutcome::kSucceeded,
            ConvertBook(ManualRequest(dir / "index.html", dir / "out.html"), reporter));
  // doc-3 is sub/ch3.html's section, and its h1 reads "Three". The element name is in capitals
  // because tagName gives it so in an HTML document; with no matching id the report would say
  // "none".
  EXPECT_EQ("REPORT hash=#doc-3 target=SECTION Three END",
            testing::BrowserReport(ReadBytes(dir / "out.html"), kFollowContentsLink));
}

}  // namespace
}  // namespace leafwright
