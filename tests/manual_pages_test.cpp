// The reading order of small manuals held in memory: chains, contents
// trees, frames, loops, copies, missing pages and pages left out.

#include "conversion/book/manual_pages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace leafwright {
namespace {

// A manual held in memory; a name it does not hold is missing.
class MemoryManual : public BookSource {
 public:
  // The map comes in by value and is moved into place, so a manual owns its pages and building one
  // from a const table row leaves that row unchanged.
  explicit MemoryManual(std::map<std::string, std::string> files)
      : files_(std::move(files)) {}
  // Gives back 0 with the bytes filled in, 2 for a name the map does not hold, and 5 for a page
  // whose content is the word REFUSED. On the two failures *bytes is left untouched. The tests
  // depend on the two codes being told apart: a name answered with 2 counts as missing, one
  // answered with 5 does not.
  int ReadWhole(const std::string& name, std::string* bytes) override {
    // Counted before the lookup, so failed reads are included; the cancel test compares this
    // figure with the number of pages opened.
    ++reads;
    auto file = files_.find(name);
    if (file == files_.end()) return 2;
    if (file->second == "REFUSED") return 5;
    *bytes = file->second;
    return 0;
  }
  // The prefix makes a display name differ from the book's own name for the page, so a test can
  // tell which of the two ended up in a result.
  std::string DisplayName(const std::string& name) const override {
    return "/m/" + name;
  }
  std::size_t reads = 0;

 private:
  std::map<std::string, std::string> files_;
};

// A page with a head (links, title) and a body.  Pages of the same bytes
// are one page: the cases give each page its own.
std::string Page(const std::string& head, const std::string& body) {
  // Head and body go in verbatim, without escaping, so a case can choose its own quoting, letter
  // case and order of links.
  return "<html><head>" + head + "</head><body>" + body + "</body></html>";
}

// Belongs in the head argument of Page. The cases that need a next link in the body spell out an
// <a rel=next> by hand instead.
std::string Next(const std::string& name) {
  return "<link rel=\"next\" href=\"" + name + "\">";
}

// Names the parent page. The order tests use it to place a page under a chapter whose own text
// does not list it.
std::string Up(const std::string& name) {
  return "<link rel=\"up\" href=\"" + name + "\">";
}

// The name is both target and link text, fragment included. The trailing space keeps the texts of
// successive links apart.
std::string A(const std::string& name) {
  return "<a href=\"" + name + "\">" + name + "</a> ";
}

// Copies the pages into a plain vector, so that EXPECT_EQ can compare the whole order at once and
// print both sides when they differ.
std::vector<std::string> Names(const BookDocuments& pages) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < pages.size(); ++i) names.push_back(pages[i]);
  return names;
}

// One row of the order table. The files may include pages that must stay out, and the order lists
// just those that must join, first to last.
struct OrderCase {
  const char* what;
  std::map<std::string, std::string> files;
  std::vector<std::string> order;
  // Counts distinct absent names, not links: a page named by a next link, a plain link and a link
  // with a fragment adds 1.
  std::size_t missing;
};

// The sibling case shows how the kinds of link combine. index.html lists ch1 and ch2, and ch1's
// next is ch2, yet s11 and s12 come between them because ch1 lists them and they name it as their
// parent. s121 follows s12 for the same reason. s11 also links to ch2, but ch2's up link names
// index.html, so it is not drawn in under s11. The result is index, ch1, s11, s12, s121, ch2, s21.
TEST(ManualPagesTest, ReadingOrderFollowsTheManualsOwnNavigation) {
  // In the texinfo case, the procedure index names p3 before p1 and p2. Their up links put all
  // three under ch2, and their next links p1, p2, p3 decide the order among them, so they land
  // between ch2 and the index page although ch2's next leads straight to that index. In the
  // frameset case the entry page itself is absent from the order, which starts with its first
  // frame, toc.html.
  const OrderCase cases[] = {
      {"a chain of next links",
       {{"index.html", Page(Next("b.html"), "")},
        {"b.html", Page(Next("c.html"), "")},
        {"c.html", Page("", "")}},
       {"index.html", "b.html", "c.html"}, 0},
      {"<a rel=next> when the head has none; the head's link comes first",
       {{"index.html", Page("", "<a rel=\"Prev Next\" href=\"b.html\">n</a>")},
        {"b.html", Page(Next("c.html"), "<a rel=\"next\" href=\"d.html\">n</a>")},
        {"c.html", Page("", "")},
        {"d.html", Page("", "")}},
       {"index.html", "b.html", "c.html"}, 0},
      {"a page with two next links takes the first",
       {{"index.html", Page("", "<a rel=next href=b.html>1</a><a rel=next href=c.html>2</a>")},
        {"b.html", Page("", "")},
        {"c.html", Page("", "")}},
       {"index.html", "b.html"}, 0},
      {"a last page that leads back to the first ends the chain",
       {{"index.html", Page(Next("b.html"), "")},
        {"b.html", Page(Next("index.html"), "")}},
       {"index.html", "b.html"}, 0},
      {"a chain that ends on a missing page goes on with the contents",
       {{"index.html", Page(Next("b.html"), A("b.html") + A("c.html") + A("d.html"))},
        {"b.html", Page(Next("gone.html"), "")},
        {"c.html", Page(Next("d.html"), "")},
        {"d.html", Page("", "")}},
       {"index.html", "b.html", "c.html", "d.html"}, 1},
      {"no next at all: the index page is the contents",
       {{"index.html", Page("", "<ul><li>" + A("two.html") + "<li>" + A("one.html") + "</ul>")},
        {"one.html", Page("", "")},
        {"two.html", Page("", A("one.html"))}},
       {"index.html", "two.html", "one.html"}, 0},
      {"next leads to the next sibling only: each chapter's sections follow it",
       {{"index.html", Page(Next("ch1.html"), A("ch1.html") + A("ch2.html"))},
        {"ch1.html", Page(Next("ch2.html") + Up("index.html"), A("s11.html") + A("s12.html"))},
        {"s11.html", Page(Next("s12.html") + Up("ch1.html"), A("ch2.html"))},
        {"s12.html", Page(Up("ch1.html"), A("s121.html"))},
        {"s121.html", Page(Up("s12.html"), "")},
        {"ch2.html", Page(Up("index.html"), A("s21.html"))},
        {"s21.html", Page(Up("ch2.html"), "")}},
       {"index.html", "ch1.html", "s11.html", "s12.html", "s121.html", "ch2.html", "s21.html"}, 0},
      {"a page only a cross reference leads to joins at the end",
       {{"index.html", Page("", A("a.html") + A("b.html"))},
        {"a.html", Page(Up("index.html"), A("x.html"))},
        {"b.html", Page(Up("index.html"), "B")},
        {"x.html", Page(Up("elsewhere.html"), "")}},
       {"index.html", "a.html", "b.html", "x.html"}, 1},
      {"entry lists a, d and e; e's next is f, whose next is g",
       {{"index.html", Page("", A("a.html") + A("d.html") + A("e.html"))},
        {"a.html", Page("", "A")},
        {"d.html", Page("", "D")},
        {"e.html", Page(Next("f.html"), "E")},
        {"f.html", Page(Next("g.html"), "F")},
        {"g.html", Page("", "G")}},
       {"index.html", "a.html", "d.html", "e.html", "f.html", "g.html"}, 0},
      {"texinfo: node pages that only an index and their neighbours link to",
       {{"index.html", Page(Next("ch1.html"), A("ch1.html") + A("ch2.html") + A("Procedure-Index.html"))},
        {"ch1.html", Page(Next("ch2.html") + Up("index.html"), "One")},
        {"ch2.html", Page(Next("Procedure-Index.html") + Up("index.html"), "Two, no menu")},
        // Found in an order of their own: their siblings' next order wins.
        {"p3.html", Page(Up("ch2.html"), "P3")},
        {"p1.html", Page(Next("p2.html") + Up("ch2.html"), "P1")},
        {"p2.html", Page(Next("p3.html") + Up("ch2.html"), "P2")},
        {"Procedure-Index.html",
         Page(Up("index.html") + "<title>Procedure Index</title>",
              "<h2>Procedure Index</h2>" + A("p3.html#x") + A("p1.html#x") + A("p2.html#x") +
                  A("p3.html#y") + A("p1.html#y") + A("p2.html#y") + A("p3.html#z") +
                  A("p1.html#z") + A("p2.html#z") + A("p1.html#w") + A("p2.html#w"))}},
       {"index.html", "ch1.html", "ch2.html", "p1.html", "p2.html", "p3.html",
        "Procedure-Index.html"}, 0},
      {"index chapters on the chain join, whatever their name",
       {{"index.html", Page(Next("ch1.html"), A("genindex.html") + A("ch1.html"))},
        {"ch1.html", Page(Next("ix01.html"), "One")},
        {"ix01.html", Page(Next("api-index-full.html") + "<title>Index</title>",
                           "<h1>Index</h1>" + A("ch1.html#a") + A("ch1.html#b") +
                               A("ch1.html#c") + A("ch1.html#d") + A("ch1.html#e") +
                               A("ch1.html#f") + A("ch1.html#g") + A("ch1.html#h") +
                               A("ch1.html#i") + A("ch1.html#j"))},
        {"api-index-full.html", Page(Next("IndexPage.html"), "API index")},
        {"IndexPage.html", Page("", "Halibut's index")},
        {"genindex.html", Page("", "Sphinx's index, off the chain")}},
       {"index.html", "ch1.html", "ix01.html", "api-index-full.html", "IndexPage.html"}, 0},
      {"the page that rel=contents names lists contents too",
       {{"index.html", Page("<link rel=\"Contents\" href=\"toc.html\">", "")},
        {"toc.html", Page("", A("a.html") + A("b.html"))},
        {"a.html", Page("", "A")},
        {"b.html", Page("", "B")}},
       {"index.html", "toc.html", "a.html", "b.html"}, 0},
      {"a frameset joins its frames, the contents frame listing the rest",
       {{"index.html", "<html><head><title>F</title></head><frameset cols=\"20%,80%\">"
                       "<frame src=\"toc.html\"><frameset rows=\"*\"><frame src=\"intro.html\">"
                       "</frameset></frameset></html>"},
        {"toc.html", Page("", A("intro.html") + A("one.html") + A("two.html"))},
        {"intro.html", Page(Next("one.html"), "")},
        {"one.html", Page("", "1")},
        {"two.html", Page("", "2")}},
       {"toc.html", "intro.html", "one.html", "two.html"}, 0},
      {"the same page under two names, and a copy of a chapter, join once",
       {{"index.html", Page(Next("b.html"), A("b.html") + A("B.htm") + A("./sub/../b.html"))},
        {"b.html", Page("", "<p>B</p>")},
        {"B.htm", Page("", "<p>B</p>")}},
       {"index.html", "b.html"}, 0},
      {"a redirect joins as the page it leads to",
       {{"index.html", Page("", A("old.html") + A("new.html"))},
        {"old.html", Page("<meta http-equiv=\"Refresh\" content=\"0; URL='new.html'\">", "")},
        {"new.html", Page("", "")}},
       {"index.html", "new.html"}, 0},
      {"search, generated indexes, print-all pages and source views off the order stay out",
       {{"index.html", Page(Next("a.html"),
                            A("search.html") + A("py-modindex.html") + A("print.html") +
                            A("_sources/a.txt.html") + A("_modules/m.html") +
                            A("foo_8c_source.html") + A("src/x/lib.rs.html") + A("a.html") +
                            A("ix.html") + A("find.html") + A("utility_source.html") +
                            A("annotation.js.html") + A("searchadapters.html"))},
        {"search.html", Page("<title>Search</title>", "<form><input name=q></form>")},
        {"py-modindex.html", Page("", "modules")},
        {"print.html", Page("", "everything")},
        {"_modules/m.html", Page("", "source")},
        {"a.html", Page("", "")},
        // Listed in the contents, an index is a chapter.
        {"ix.html", Page("<title>Index</title>",
                         "<h1>Index</h1>" + A("a.html#1") + A("a.html#2") + A("a.html#3") +
                         A("a.html#4") + A("a.html#5") + A("b.html#6") + A("b.html#7") +
                         A("b.html#8") + A("b.html#9") + A("b.html#10"))},
        {"b.html", Page("", "B")},
        {"find.html", Page("<title>Search the manual</title>", "<form><input name=q></form>")},
        {"utility_source.html", Page("", "a command")},
        {"annotation.js.html", Page("", "a parameter")},
        {"searchadapters.html",
         Page("<title>Search adapters</title>",
              "<form><input name=q></form><p>" + std::string(1200, 'x') + "</p>")}},
       {"index.html", "a.html", "ix.html", "utility_source.html", "annotation.js.html",
        "searchadapters.html", "b.html"}, 0},

      {"nothing outside the root; a refused page is not missing",
       {{"index.html", Page(Next("../up.html"), A("/etc/passwd.html") + A("http://x.org/a.html") +
                                               A("locked.html") + A("a.html"))},
        {"locked.html", "REFUSED"},
        {"a.html", Page("", "")}},
       {"index.html", "a.html"}, 0},
      {"a link to a folder names its index.html; other files are no pages",
       {{"index.html", Page("", A("guide/") + A("notes.txt") + A("pic.png"))},
        {"guide/index.html", Page("", A("../index.html"))}},
       {"index.html", "guide/index.html"}, 0},
      {"each missing page is counted once",
       {{"index.html", Page(Next("gone.html"), A("gone.html") + A("lost/x.html") + A("gone.html#a"))}},
       {"index.html"}, 2},
  };
  // Every row gets a fresh manual, so no page or read count carries over from one row to the next.
  for (const OrderCase& c : cases) {
    MemoryManual manual(c.files);
    // The reporter argument is left out here; the cancel and progress tests pass one.
    ManualOrder order = ReadManualOrder(manual, "index.html");
    // The comparison covers the whole sequence, so a page that joins wrongly fails a row just as a
    // misplaced one does. For example, find.html, titled as a search page with little besides a
    // form, must be absent, while searchadapters.html has a form too but 1200 characters of text,
    // and must be present.
    EXPECT_EQ(c.order, Names(order.pages)) << c.what;
    // An up link counts as well: the 1 in the cross reference case is elsewhere.html, which only
    // x.html's up link names. Names that are left out by their form do not count: the manual with
    // search and source pages holds no _sources/a.txt.html, foo_8c_source.html or
    // src/x/lib.rs.html, yet its figure is 0. Names outside the root add nothing either.
    EXPECT_EQ(c.missing, order.missing) << c.what;
    // These manuals are far too small to reach the page limit; the test with the endless manual
    // covers the opposite value.
    EXPECT_FALSE(order.bounded) << c.what;
  }
}

// Three ways a name can stand for another page meet here: index.html is only a frameset and stands
// for its first frame, copy.html has the same bytes as a.html, and old.html refreshes to it. None
// of the three takes a place in the order, but links to them still need a page to lead to.
TEST(ManualPagesTest, OtherNamesOfAJoinedPageAreItsAliases) {
  MemoryManual manual({
      {"index.html", "<html><frameset><frame src=\"toc.html\"></frameset></html>"},
      {"toc.html", Page("", A("a.html") + A("copy.html") + A("old.html"))},
      {"a.html", Page("", "A")},
      {"copy.html", Page("", "A")},
      {"old.html", Page("<meta http-equiv=refresh content=\"1;url=a.html\">", "")},
  });
  ManualOrder order = ReadManualOrder(manual, "index.html");
  EXPECT_EQ((std::vector<std::string>{"toc.html", "a.html"}), Names(order.pages));
  // Put into a map so that the check does not depend on the order in which the aliases were found.
  std::map<std::string, std::string> aliases(order.aliases.begin(), order.aliases.end());
  EXPECT_EQ((std::map<std::string, std::string>{{"index.html", "toc.html"},
                                                {"copy.html", "a.html"},
                                                {"old.html", "a.html"}}),
            aliases);
}

// A reporter that asks to stop once the first page has been read.
class CancellingReporter : public RecordingReporter {
 public:
  // Answers no to the first question and yes from the second on, as asked goes from 0 to 1 and
  // then to 2.
  bool CancelRequested() override { return ++asked > 1; }
  int asked = 0;
};

TEST(ManualPagesTest, ACancelStopsTheReadingBetweenTwoPages) {
  MemoryManual manual(std::map<std::string, std::string>{
      {"index.html", Page(Next("a.html"), "")}, {"a.html", Page("", "A")}});
  CancellingReporter reporter;
  // Cancelling leaves by exception, so the caller receives no partly filled order.
  EXPECT_THROW(ReadManualOrder(manual, "index.html", &reporter), CancelRequest);
  // One read means that index.html was opened and a.html was not: the second question has to come
  // before the second page is read.
  EXPECT_EQ(1u, manual.reads);
}

// In the order table a linked print.html stays out because of its name. The rule must not apply to
// the entry page, or this manual would lose its start and the next link that leads to a.html.
TEST(ManualPagesTest, ThePageTheReaderChoseJoinsWhateverItsName) {
  MemoryManual manual(std::map<std::string, std::string>{
      {"print.html", Page(Next("a.html"), "all")}, {"a.html", Page("", "A")}});
  EXPECT_EQ((std::vector<std::string>{"print.html", "a.html"}),
            Names(ReadManualOrder(manual, "print.html").pages));
}

// Both ways of having no entry page end in an empty order rather than an exception: the name
// itself is not there, or it is a frameset whose only frame is not there.
TEST(ManualPagesTest, AnEntryPageThatCannotBeReadGivesNoPage) {
  MemoryManual manual(std::map<std::string, std::string>{
      {"frames.html", "<frameset><frame src=gone.html></frameset>"}});
  EXPECT_TRUE(ReadManualOrder(manual, "missing.html").pages.empty());
  ManualOrder order = ReadManualOrder(manual, "frames.html");
  EXPECT_TRUE(order.pages.empty());
  // The frameset could be read, so the one missing page is the frame, gone.html.
  EXPECT_EQ(1u, order.missing);
}

// The rows share one manual and vary only the refresh target. When the refresh is followed,
// old.html drops out and new.html takes its place; when it is not, old.html joins with its own
// text, ahead of new.html as in the contents. A refresh to a missing page must not be followed, or
// the old text would be lost with nothing in its stead.
TEST(ManualPagesTest, ARefreshMakesARedirectOnlyToAnotherPageOfTheBook) {
  struct RefreshCase {
    const char* what;
    // Inserted as it is into the content attribute, after "url=".
    std::string url;
    std::vector<std::string> order;
  };
  const RefreshCase cases[] = {
      {"to another page", "new.html", {"index.html", "new.html"}},
      {"to itself", "old.html", {"index.html", "old.html", "new.html"}},
      {"outside the book", "https://example.org/new.html", {"index.html", "old.html", "new.html"}},
      {"to a file: URL", "file:///usr/share/doc/new.html", {"index.html", "old.html", "new.html"}},
      {"to a missing page", "gone.html", {"index.html", "old.html", "new.html"}},
  };
  for (const RefreshCase& c : cases) {
    MemoryManual manual({
        {"index.html", Page("", A("old.html") + A("new.html"))},
        {"old.html", Page("<meta http-equiv=\"refresh\" content=\"0; url=" + c.url + "\">",
                          "<p>Old text</p>")},
        {"new.html", Page("", "<p>New</p>")},
    });
    EXPECT_EQ(c.order, Names(ReadManualOrder(manual, "index.html").pages)) << c.what;
  }
}

// gone.html is named by both joined pages and is credited to index.html, which comes first in the
// reading order. lost.html is listed without its fragment. search.html exists but stays out, so
// never.html, which it alone names, is not reported.
TEST(ManualPagesTest, MissingPagesAreListedWithThePageThatNamedThemFirst) {
  MemoryManual manual({
      {"index.html", Page(Next("a.html"), A("a.html") + A("search.html") + A("gone.html") +
                                              A("lost.html#x"))},
      {"a.html", Page(Next("_modules/code.html"), A("gone.html") + A("also-gone.html"))},
      {"_modules/code.html", Page("", "")},
      // Only a page that is not joined names it.
      {"search.html", Page("", A("never.html"))},
  });
  ManualOrder order = ReadManualOrder(manual, "index.html");
  EXPECT_EQ((std::vector<std::string>{"index.html", "a.html"}), Names(order.pages));
  // Fatal on purpose: the loop below indexes three entries and would run past the end of a shorter
  // list.
  ASSERT_EQ(3u, order.missing_pages.size());
  EXPECT_EQ(3u, order.missing);
  const std::pair<std::string, std::string> expected[] = {
      {"/m/gone.html", "/m/index.html"},
      {"/m/lost.html", "/m/index.html"},
      {"/m/also-gone.html", "/m/a.html"}};
  // The order matters too: index.html's missing pages come in the order of its links, then those
  // of a.html.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i].first, order.missing_pages[i].name);
    EXPECT_EQ(expected[i].second, order.missing_pages[i].linked_from);
  }
  // The source view that a.html's next names is not joined.
  EXPECT_EQ(1u, order.not_joined);
}

// Keeps how many pages it heard of, each time.
class FoundReporter : public RecordingReporter {
 public:
  // Stores every figure instead of the last one, so the test can check when the reports come as
  // well as their values.
  void PagesFound(std::size_t found) override { counts.push_back(found); }
  std::vector<std::size_t> counts;
};

TEST(ManualPagesTest, PagesFoundAreReportedBeforeEachPageIsRead) {
  MemoryManual manual({{"index.html", Page(Next("a.html"), A("b.html"))},
                       {"a.html", Page("", "A")},
                       {"b.html", Page("", "B")}});
  FoundReporter reporter;
  ReadManualOrder(manual, "index.html", &reporter);
  // One report precedes each of the three reads, with 0, 1 and 2 pages behind it. index.html names
  // both other pages, yet the second report says 1, so the figure grows with the pages read and
  // not with the links still waiting.
  EXPECT_EQ((std::vector<std::size_t>{0, 1, 2}), reporter.counts);
}

// Page n links to 2n and 2n+1 and its next is n+1, up to a million pages,
// made as they are read: the walk ends within its bounds.
class EndlessManual : public BookSource {
 public:
  // For "p7.html", substr(1) leaves "7.html" and stoul stops at the dot, giving 7; the page then
  // has next p8, up p3 (7 / 2 rounded down) and links to p14 and p15. No number is refused, so the
  // walk has to end by the reader's own limit. A name without digits after its first letter would
  // make stoul throw.
  int ReadWhole(const std::string& name, std::string* bytes) override {
    ++reads;
    std::size_t n = std::stoul(name.substr(1));
    auto page = [](std::size_t k) { return "p" + std::to_string(k) + ".html"; };
    *bytes = Page(Next(page(n + 1)) + Up(page(n / 2)),
                  A(page(2 * n)) + A(page(2 * n + 1)));
    return 0;
  }
  std::string DisplayName(const std::string& name) const override { return name; }
  std::size_t reads = 0;
};

TEST(ManualPagesTest, AMillionLinkedPagesEndWithinTheBounds) {
  EndlessManual manual;
  ManualOrder order = ReadManualOrder(manual, "p1.html");
  // Checks the work done and not only the result: a reader that read on and then cut its list
  // short would fail here.
  EXPECT_LE(manual.reads, kMostManualPages);
  // The lower bound rules out the opposite failure, where reaching the limit throws away the order
  // built so far.
  EXPECT_GT(order.pages.size(), 1000u);
  EXPECT_LE(order.pages.size(), kMostManualPages);
  EXPECT_EQ("p1.html", order.pages[0]);
  // p1's next link and its first contents link both name p2, so it comes second whichever of them
  // decides.
  EXPECT_EQ("p2.html", order.pages[1]);
  // Tells the caller that the order is cut short and the manual has more pages.
  EXPECT_TRUE(order.bounded);
}

}  // namespace
}  // namespace leafwright
