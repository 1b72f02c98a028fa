// Tests of the page-chain conversion: whole joined books compared byte for
// byte, the wrong-format and fatal exits, pages that are cut off, chains that
// lead back to a page already taken, and a large chain through the
// command-line tool.
//
// The conversions that could run without end if a wait missed the end of a
// page (cut-off pages, cycles, an unended link name) run as a child process of
// leafwright-convert with a time limit, so that a hang fails the test.

#include "conversion/plain/page_chain.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "conversion/driver.h"
#include "tests/encoded_documents.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::FirstLine;
using testing::BlockBoundaryOffsets;
using testing::ConvertToolPath;
using testing::FileExists;
using testing::ListFolder;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RecordingReporter;
using testing::RunProgram;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// ---------------------------------------------------------------------------
// Pages of the machine-made layout.

// The first `count` lines (at most twelve) that open every page.
std::string HeadLines(int count) {
  // Each line ends in exactly one LF, so HeadLines(n) adds n to the LFs that are counted to find
  // the link line. None of them gives any output: the only one starting with "  <td>" goes on with
  // "&nbsp;" and not with "<font". A count above twelve would read past the table.
  static const char* const kLines[12] = {
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n",
      "<html>\r\n",
      "<head>\r\n",
      "<meta http-equiv=\"Content-Type\" content=\"text/html\">\r\n",
      "<title>A page</title>\r\n",
      "</head>\r\n",
      "<body bgcolor=\"#FFFFFF\">\r\n",
      "<table width=\"100%\">\r\n",
      "<tr>\r\n",
      "  <td>&nbsp;</td>\r\n",
      "</tr>\r\n",
      "<table width=\"100%\" cellpadding=\"4\">\r\n",
  };
  std::string head;
  for (int i = 0; i < count; ++i) head += kLines[i];
  return head;
}

// The thirteenth line up to the link name: 173 characters whose 64th is
// `mark` ('a' for a link).
std::string LinkLinePrefix(char mark) {
  // The opening text is 24 characters, padded to 62, so '<' is the 63rd and the mark the 64th. The
  // attributes bring the line to 95 characters, the padding to 167, and the six of href=" to 173,
  // which puts the name at the 174th. Lengthening either piece past its resize would cut it off
  // instead of moving what follows.
  std::string line = "<div class=\"navigation\">";
  line.resize(62, ' ');
  line += '<';
  line += mark;
  line += " class=\"next\" title=\"Next page\"";
  line.resize(167, ' ');
  line += "href=\"";
  return line;
}

// The quote after the name is what ends it, so a name may hold anything but a quote, even a CR and
// LF. With another mark the line keeps its shape and name, and only the 64th character says that
// it is no link.
std::string LinkLine(const std::string& name, char mark = 'a') {
  return LinkLinePrefix(mark) + name + "\">Next page</a></div>\r\n";
}

// A page that links to `next` (an empty `next`: a page without a link),
// with `body` after its link line.
std::string Page(const std::string& next, const std::string& body) {
  // The page without a link still has a full link line, with 'p' as its mark and a file name in
  // the usual place. A reader that looked only at the name would try to open contents.html. An
  // empty link name can't be made here; a test that needs one calls LinkLine("") itself.
  return HeadLines(12) +
         (next.empty() ? LinkLine("contents.html", 'p') : LinkLine(next)) +
         body;
}

// The text must not hold "</f", because the cell ends at the first one found. What follows on the
// line after that tag is passed over.
std::string TextCell(const std::string& text) {
  return "  <td><font size=\"2\">" + text + "</font></td>\r\n";
}

// The start of a picture line: 73 characters, so that what follows stands at
// the 74th.
std::string PictureLinePrefix() {
  // The markup is 49 characters long and the rest is spaces. The start "  <td align" tells this
  // line from a text cell, whose start is "  <td><font".
  std::string line = "  <td align=\"center\" valign=\"top\"><font size=\"2\">";
  line.resize(73, ' ');
  return line;
}

// The picture has to start with "<img" in small letters and keep those four characters on this
// line, or the line gives nothing.
std::string PictureLine(const std::string& picture) {
  return PictureLinePrefix() + picture + "</font></td>\r\n";
}

// The name of a case as a test name: its words joined by '_'.
std::string TestName(const std::string& words) {
  // GoogleTest accepts only letters, digits and '_' here. The cast matters because isalnum is
  // undefined for a negative char. Case names in one table must still differ after the change:
  // "a<b" and "a>b" would both become "a_b", and GoogleTest refuses two tests of one name.
  std::string name;
  for (char c : words) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Works for any case type that has a member called name, so every table of this file can share it.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return TestName(info.param.name);
  }
};

// For a case run with and without a file standing at the output's name.
struct CaseAndOutputName {
  // The parameter is the pair that Combine makes. The suffix keeps the two runs of one case apart,
  // as both have the same case name.
  template <typename Case>
  std::string operator()(
      const ::testing::TestParamInfo<std::tuple<Case, bool>>& info) const {
    return TestName(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "_over_an_old_output" : "");
  }
};

// ---------------------------------------------------------------------------
// The joined book.

// A book without an author has no author heading and is titled by its title
// alone.
std::string Header(const std::string& author, const std::string& title) {
  // Twice the line end is LF then CR, the reverse of the usual order, and the books are compared
  // byte for byte, so it must stay that way. The header ends with an open <p>, which the first
  // cell's text goes into.
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
         "\"http://www.w3.org/TR/html4/strict.dtd\">\n\r"
         "<html>\n"
         "<head>\n"
         "<title>" + (author.empty() ? title : author + " - " + title) +
         "</title>\n"
         "<meta http-equiv=\"Content-Type\" "
         "content=\"text/html; charset=UTF-8\" />\n"
         "</head>\n\r"
         "<body>\n" +
         (author.empty() ? "" : "<h2 align=center>" + author + "</h2>\n") +
         "<h3 align=center>" + title + "</h3>\n"
         "<br><br><p>";
}

// Follows the <p> that the last cell left open, so a complete book ends in an empty paragraph
// before this text.
const char kFooter[] = "\n</body>\n</html>";
const char kAuthor[] = "Ann Author";
const char kTitle[] = "The Title";

// A cell closes the paragraph it stands in and opens the next one. A cell cut off by its page's
// end gives no such closing piece, so tests of that case write the bare text instead of calling
// this.
std::string TextOut(const std::string& text) { return text + "</p>\n<p>"; }

std::string PictureOut(const std::string& picture) {
  return "<center>" + picture + "</center></p>\n<p>";
}

// Fits only conversions that use kAuthor and kTitle. A test with another author or title has to
// put Header, body and kFooter together itself.
std::string Book(const std::string& body) {
  return Header(kAuthor, kTitle) + body + kFooter;
}

// ---------------------------------------------------------------------------
// Folders of pages.

using Pages = std::map<std::string, std::string>;  // file name -> bytes

// A page already in the folder under the same name has to be replaced, since the boundary test
// writes a new cover into one folder again and again.
void WritePages(const TempDir& dir, const Pages& pages) {
  for (const auto& [name, bytes] : pages) WriteBytes(dir / name, bytes);
}

// The names that the book's folder should hold: the pages and `more`.
std::vector<std::string> FolderNames(const Pages& pages,
                                     std::vector<std::string> more = {}) {
  // Sorted, to compare equal to the folder's listing as a plain vector. The sort must also come
  // before unique, which drops only neighbouring duplicates.
  for (const auto& page : pages) more.push_back(page.first);
  std::sort(more.begin(), more.end());
  more.erase(std::unique(more.begin(), more.end()), more.end());
  return more;
}

// The output's path follows this text directly, so the blank at its end is part of the message.
const char kSuccess[] = "Successfully make file ";
const char kWrongFormat[] = "Selected file have wrong format!";
const char kCannotOpen[] = "Fatal error! Unable to open file: ";
// Differs from any book these tests produce, so a conversion that replaced or emptied the old
// output can't pass unnoticed.
const char kOldOutput[] = "the book converted before\n";

// Conversions through ConvertBook, with their messages recorded.
class PageChainTest : public ::testing::Test {
 protected:
  std::string OutputPath() const { return dir_ / "book.html"; }

  // Writes the pages first, then converts from cover.html, the only page named in the request; the
  // others are reached through links. The output name is given as already chosen. Files from an
  // earlier call stay in the folder, and the reporter's messages add up over calls.
  ConversionOutcome Convert(const Pages& pages,
                            const std::string& author = kAuthor,
                            const std::string& title = kTitle) {
    WritePages(dir_, pages);
    ConversionRequest request;
    request.input_file_name = dir_ / "cover.html";
    request.output_name_chosen = true;
    request.save_dialog_file_name = OutputPath();
    request.author = author;
    request.title = title;
    return ConvertBook(request, reporter_);
  }

  // Converts and expects the joined book `expected`, the success message, and
  // nothing in the folder but the pages and the book.
  void ExpectJoined(const Pages& pages, const std::string& expected,
                    const std::string& author = kAuthor,
                    const std::string& title = kTitle) {
    // The outcome is checked after the conversion has run inside the same line, so the checks
    // below see its files. The message list must hold exactly one entry, which is why a test that
    // calls this repeatedly clears the list before each call. The folder listing would show a
    // working file left behind.
    EXPECT_EQ(ConversionOutcome::kSucceeded, Convert(pages, author, title));
    EXPECT_EQ(std::vector<std::string>{kSuccess + OutputPath()},
              reporter_.messages);
    EXPECT_TRUE(reporter_.fatal_messages.empty());
    EXPECT_TRUE(SameBytes(expected, ReadBytes(OutputPath())));
    EXPECT_EQ(FolderNames(pages, {"book.html"}), ListFolder(dir_.path()));
  }

  // Expects that a failed conversion left the output as it was before
  // (absent, or holding kOldOutput) and no other file behind.
  void ExpectOutputUntouched(const Pages& pages, bool had_output) {
    // The caller must have written kOldOutput before converting exactly when had_output is true;
    // this method only compares. The listing is checked in both branches, as a leftover under
    // another name would not show in the output file itself.
    if (had_output) {
      EXPECT_TRUE(SameBytes(kOldOutput, ReadBytes(OutputPath())));
      EXPECT_EQ(FolderNames(pages, {"book.html"}), ListFolder(dir_.path()));
    } else {
      EXPECT_FALSE(FileExists(OutputPath()));
      EXPECT_EQ(FolderNames(pages), ListFolder(dir_.path()));
    }
  }

  // GoogleTest builds a new fixture for each test, so every test, and every case of a table,
  // starts with its own folder and an empty message list.
  TempDir dir_;
  RecordingReporter reporter_;
};

// The cover has a link and the second page has none, which ends the chain. The "&nbsp;" cell and
// the closing tags are lines that match no cell and must leave no trace.
TEST_F(PageChainTest, JoinsTextAndPictureCellsOfTwoPages) {
  const std::string picture = "<img src=\"images/p1.jpg\" width=\"320\">";
  Pages pages = {
      {"cover.html",
       Page("page2.html", TextCell("It was a dark night.") +
                              PictureLine(picture) +
                              "  <td>&nbsp;</td>\r\n</table>\r\n"
                              "</body>\r\n</html>\r\n")},
      {"page2.html",
       Page("", TextCell("The end.") + "</table>\r\n</body>\r\n</html>")},
  };
  // The whole book is spelled out here, without Header, TextOut or PictureOut. The other tests
  // build their expected books from those helpers, so a mistake in a helper shows up in this
  // comparison.
  ExpectJoined(pages,
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
               "\"http://www.w3.org/TR/html4/strict.dtd\">\n\r"
               "<html>\n<head>\n"
               "<title>Ann Author - The Title</title>\n"
               "<meta http-equiv=\"Content-Type\" "
               "content=\"text/html; charset=UTF-8\" />\n"
               "</head>\n\r<body>\n"
               "<h2 align=center>Ann Author</h2>\n"
               "<h3 align=center>The Title</h3>\n"
               "<br><br><p>"
               "It was a dark night.</p>\n<p>"
               "<center><img src=\"images/p1.jpg\" width=\"320\">"
               "</center></p>\n<p>"
               "The end.</p>\n<p>"
               "\n</body>\n</html>");
}

// Pages in an old encoding, declared each way or not at all.  The places
// of the layout are counted in the page's own bytes (here the link line
// holds 8-bit letters before the link's mark, which in UTF-8 would move it);
// the cells' text reaches the book in UTF-8.
TEST_F(PageChainTest, PagesInOldEncodingsJoinInUtf8) {
  std::vector<std::pair<std::string, testing::OldEncoding>> cases;
  for (const testing::OldEncoding& encoding : testing::OldEncodings()) {
    for (const char* way : testing::kDeclarationWays) {
      cases.emplace_back(way, encoding);
    }
  }
  // The empty way leaves the head as it is, so this one case has no declaration of the encoding at
  // all.
  cases.emplace_back("", testing::kUndeclared);
  for (const auto& [way, encoding] : cases) {
    SCOPED_TRACE(way + " " + encoding.name);
    std::string head = HeadLines(12);
    if (way == "XmlDeclaration") {
      // Only the text before the CR is replaced. The CR and LF stay, so the link line is still the
      // thirteenth.
      head.replace(0, head.find('\r'),
                   testing::DeclarationLine(way, encoding.label));
    } else if (!way.empty()) {
      std::size_t meta = head.find("<meta");
      head.replace(meta, head.find('\r', meta) - meta,
                   testing::DeclarationLine(way, encoding.label));
    }
    std::string link_line = LinkLine("page2.html");
    // At most 20 bytes replace as many spaces from offset 30 on, which ends well before the '<' at
    // offset 62. No byte is added, so the mark stays the 64th byte. Were the places counted in
    // UTF-8 instead, 20 letters of two bytes each would push the mark to the 84th place.
    link_line.replace(30, encoding.bytes.size() > 20 ? 20 : encoding.bytes.size(),
                      encoding.bytes.substr(0, 20));
    // Every place in the line depends on its length, so a change in it would make the rest of the
    // case meaningless.
    ASSERT_EQ(LinkLine("page2.html").size(), link_line.size());
    Pages pages = {
        {"cover.html", head + link_line + TextCell(encoding.bytes) +
                           PictureLine("<img alt=\"" + encoding.bytes + "\">")},
        {"page2.html", Page("", TextCell("end"))},
    };
    // A folder and a reporter of its own for each encoding, so nothing left by the case before can
    // make this one pass.
    TempDir dir;
    WritePages(dir, pages);
    ConversionRequest request;
    request.input_file_name = dir / "cover.html";
    request.output_name_chosen = true;
    request.save_dialog_file_name = dir / "book.html";
    request.author = kAuthor;
    request.title = kTitle;
    RecordingReporter reporter;
    ASSERT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
    EXPECT_TRUE(SameBytes(
        Book(TextOut(encoding.text) +
             PictureOut("<img alt=\"" + encoding.text + "\">") + TextOut("end")),
        ReadBytes(dir / "book.html")));
  }
}

// No author or title is invented: an empty author leaves its heading out,
// and an empty title is the name of the book's folder.
TEST_F(PageChainTest, EmptyAuthorAndTitleInventNothing) {
  Pages pages = {{"cover.html", Page("last.html", TextCell("One."))},
                 {"last.html", Page("", "")}};
  const std::string folder_name = BookName(dir_ / "cover.html");
  // With an empty folder name the comparison below would accept a book with a blank title, which
  // is what this test has to rule out.
  EXPECT_FALSE(folder_name.empty());
  ExpectJoined(pages, Header("", folder_name) + TextOut("One.") + kFooter, "",
               "");
  // ExpectJoined has already compared the whole book, but against Header. These two checks look at
  // the title and the missing heading without that helper.
  std::string output = ReadBytes(OutputPath());
  EXPECT_NE(std::string::npos,
            output.find("<title>" + folder_name + "</title>\n"));
  EXPECT_EQ(std::string::npos, output.find("<h2"));
}

// What the lines of a cover page give; the last page adds one cell of its
// own, so that the end of the cover's output is seen too.
struct CellCase {
  const char* name;
  std::string cover_body;
  std::string expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure, in place of a
// dump of the struct.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// A text cell needs "  <td><font" whole on one line: with an LF after "<fon" it is missed, but
// with an LF after "<font" its '>' is still found on the next line. Each '<' in a cell is taken
// with the two characters after it and compared to "</f". In "a<</font>b</font>" the first three
// are "<</", which are copied together, so the '/' is not looked at again and the cell ends only
// at the second tag, giving "a<</font>b". A picture is missed if an LF comes by its 77th
// character, but the next line is still examined.
const CellCase kCellCases[] = {
    {"inline tags and a capital end tag are copied",
     TextCell("One <b>bold</b> <i>word</i></F and more"),
     TextOut("One <b>bold</b> <i>word</i></F and more")},
    {"a cell runs over lines with their CR and LF",
     "  <td><font>line one\r\nline two\r\n  <td><font>same cell</font>\r\n",
     TextOut("line one\r\nline two\r\n  <td><font>same cell")},
    {"the '>' of a bare cell start is sought on the next line",
     "  <td><font\nsize=\"3\">Found.</font>\n",
     TextOut("Found.")},
    {"of two cells on one line only the first is taken",
     "  <td><font>first</font></td><td><font>second</font></td>\r\n",
     TextOut("first")},
    {"a '<' before the end tag is copied with it",
     "  <td><font>a<</font>b</font>\n",
     TextOut("a<</font>b")},
    {"a tag probe holds an LF",
     "  <td><font>a<\nb</font>\n",
     TextOut("a<\nb")},
    {"lines shorter than the window match no cell",
     "  <td>\r\n  <td><fon\nt>not taken</font>\n\n  <td al\n",
     ""},
    {"a picture line with an LF before its 78th character gives nothing",
     "  <td align=\"center\"><img src=\"a.jpg\"></font>\r\n" +
         TextCell("after a short line") +
         PictureLinePrefix() + "\n" + TextCell("after an LF at the 74th") +
         PictureLinePrefix() + "<im\ng src=\"b.jpg\"></font>\n",
     TextOut("after a short line") + TextOut("after an LF at the 74th")},
    {"a picture line whose 74th to 77th characters are not \"<img\"",
     PictureLinePrefix() + " <img src=\"a.jpg\"></font>\r\n" +
         PictureLinePrefix() + "<IMG src=\"b.jpg\"></font>\r\n",
     ""},
    {"a picture runs over lines up to the next end tag",
     PictureLinePrefix() + "<img src=\"a.jpg\">\r\n<br>Caption</font>\r\n",
     PictureOut("<img src=\"a.jpg\">\r\n<br>Caption")},
    {"cells and pictures in line order",
     PictureLine("<img src=\"1.jpg\">") + TextCell("two") +
         "<tr>\r\n" + TextCell("three") + PictureLine("<img src=\"4.jpg\">"),
     PictureOut("<img src=\"1.jpg\">") + TextOut("two") + TextOut("three") +
         PictureOut("<img src=\"4.jpg\">")},
};

class PageChainCellTest : public PageChainTest,
                          public ::testing::WithParamInterface<CellCase> {};

// The case's lines can't stand in a book of one page, because a cover without a link is a wrong
// format. The second page's cell also shows that reading goes on properly after whatever the case
// left unfinished.
TEST_P(PageChainCellTest, JoinsWhatTheCellsGive) {
  const CellCase& c = GetParam();
  Pages pages = {{"cover.html", Page("last.html", c.cover_body)},
                 {"last.html", Page("", TextCell("Last."))}};
  ExpectJoined(pages, Book(c.expected + TextOut("Last.")));
}

INSTANTIATE_TEST_SUITE_P(Cells, PageChainCellTest,
                         ::testing::ValuesIn(kCellCases), CaseName());

// The text cell is itself the first of the twelve lines, so only eleven head lines follow and the
// link line is still the thirteenth. The cell gives its text although it stands before the link,
// so cells are sought from the page's first line on.
TEST_F(PageChainTest, LooksAtThePagesFirstLinesToo) {
  std::string cover = TextCell("In the head.") + HeadLines(11) +
                      LinkLine("last.html") + TextCell("In the body.");
  Pages pages = {{"cover.html", cover}, {"last.html", Page("", "")}};
  ExpectJoined(pages, Book(TextOut("In the head.") + TextOut("In the body.")));
}

TEST_F(PageChainTest, FollowsALinkNameWithCrAndLfInIt) {
#ifdef _WIN32
  // Left before anything is written, since the page's file could not be created.
  GTEST_SKIP() << "no Windows file name holds a CR or an LF";
#endif
  // The name runs to its quote and not to the line's end, and both characters stay in the name
  // that is opened.
  Pages pages = {{"cover.html", Page("next\r\npage.html", TextCell("A."))},
                 {"next\r\npage.html", Page("", TextCell("B."))}};
  ExpectJoined(pages, Book(TextOut("A.") + TextOut("B.")));
}

// The page in the middle gives no text, yet its link must still be followed to reach the only cell
// of the book.
TEST_F(PageChainTest, PagesWithoutCellsAddNothing) {
  Pages pages = {{"cover.html", Page("p2.html", "")},
                 {"p2.html", Page("p3.html", "<p>no cell here</p>\r\n")},
                 {"p3.html", Page("", TextCell("Only this."))}};
  ExpectJoined(pages, Book(TextOut("Only this.")));
}

// Text of n characters with inline tags and line ends, no "</f" in it.
std::string LongText(std::size_t n, char seed) {
  // A tag piece or line end goes in only when it fits whole. A tag cut at the end could leave a
  // '<' just before the cell's "</font>", and the end tag would then be missed, as in "a<</font>".
  // With n = 45 the text is 30 letters, CR LF, then 13 letters; the tag due at 40 needs seven
  // characters and only five are left.
  std::string text;
  while (text.size() < n) {
    std::size_t i = text.size();
    if (i % 97 == 40 && n - i >= 7) {
      text += "<b>x</b";
    } else if (i % 61 == 30 && n - i >= 2) {
      text += "\r\n";
    } else {
      // The sum is unsigned, so even a seed that is negative as a char gives a remainder from 0 to
      // 25 and thus a small letter.
      text += static_cast<char>('a' + (i + seed) % 26);
    }
  }
  return text.substr(0, n);
}

// Each page starts with an empty PendingText; its text cell of n characters
// and the cell's closing piece leave n + 8 characters before the picture.
TEST_F(PageChainTest, LongCellsReachTheOutputWholeAcrossPendingTextLimits) {
  // The closing piece "</p>\n<p>" is eight characters, so 225 to 256 leave 233 to 264 before the
  // picture, one page for each length. The other lengths add an empty cell, a single character and
  // several longer texts. A length that appears twice does no harm, because pages are named by
  // index.
  std::vector<std::size_t> lengths;
  for (std::size_t n = 225; n <= 256; ++n) lengths.push_back(n);
  for (std::size_t n : {0, 1, 247, 248, 500, 509, 510, 511, 777, 1200}) {
    lengths.push_back(n);
  }
  Pages pages;
  std::string body;
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    std::string text = LongText(lengths[i], static_cast<char>(i));
    // The first line end in LongText comes after 30 characters, so "<img" always stays whole on
    // the picture's line. The third of the length makes the picture vary in size as well.
    std::string picture =
        "<img src=\"" + std::to_string(i) + ".jpg\" alt=\"" +
        LongText(lengths[i] / 3, 'k') + "\">";
    std::string name = i == 0 ? "cover.html" : std::to_string(i) + ".html";
    std::string next =
        i + 1 < lengths.size() ? std::to_string(i + 1) + ".html" : "";
    // The last cell has twice the length and starts when the text and the picture have already
    // been given, so it meets the limits from another position.
    pages[name] = Page(next, TextCell(text) + PictureLine(picture) +
                                 TextCell(text + text));
    body += TextOut(text) + PictureOut(picture) + TextOut(text + text);
  }
  ExpectJoined(pages, Book(body));
}

// A cover page cut in two: the character that starts `after` (or the page's
// end, when `after` is empty) is the one put at a block boundary.
struct BoundaryCase {
  // Before and after joined are the cover without its leading spaces. The expected body covers the
  // cover alone; the test adds the last page's text.
  const char* name;
  std::string before;
  std::string after;
  std::string expected_body;
};

void PrintTo(const BoundaryCase& c, std::ostream* os) { *os << c.name; }

// These strings must stay above kBoundaryCases. Objects at namespace scope are initialized in the
// order of their definitions within a file, and the table is built from them.
const std::string kCoverHead = HeadLines(12) + LinkLine("last.html");
const std::string kCells =
    TextCell("One <b>two</b> three.") + PictureLine("<img src=\"p.jpg\">") +
    "</table>\r\n";
const std::string kCellsOut =
    TextOut("One <b>two</b> three.") + PictureOut("<img src=\"p.jpg\">");

// The cut falls just in front of the character named. For the link mark, before takes 63
// characters of the line, so after starts with the 64th. A byte 26 ends the page like its real
// end: nothing after it is read, kCells included, and the cell keeps "cut " without a closing
// piece. An empty after makes the page end exactly at the boundary.
const BoundaryCase kBoundaryCases[] = {
    {"the twelfth LF", HeadLines(12).substr(0, HeadLines(12).size() - 1),
     "\n" + LinkLine("last.html") + kCells, kCellsOut},
    {"the link mark", HeadLines(12) + LinkLinePrefix('a').substr(0, 63),
     LinkLinePrefix('a').substr(63) + "last.html\">Next</a>\r\n" + kCells,
     kCellsOut},
    {"the first character of the link name",
     HeadLines(12) + LinkLinePrefix('a'), "last.html\">Next</a>\r\n" + kCells,
     kCellsOut},
    {"the quote that ends the link name",
     HeadLines(12) + LinkLinePrefix('a') + "last.html",
     "\">Next</a>\r\n" + kCells, kCellsOut},
    {"the LF of a line passed over", kCoverHead + "<tr>\r",
     "\n" + kCells, kCellsOut},
    {"the middle of a cell line's window", kCoverHead + "  <td><f",
     "ont size=\"2\">One.</font></td>\r\n", TextOut("One.")},
    {"the '>' before a cell's text", kCoverHead + "  <td><font size=\"2\"",
     ">One.</font></td>\r\n", TextOut("One.")},
    {"the '<' of a tag inside a cell", kCoverHead + "  <td><font>One ",
     "<b>two</b></font></td>\r\n", TextOut("One <b>two</b>")},
    {"the middle of a tag probe inside a cell", kCoverHead + "  <td><font>One <",
     "b>two</b></font></td>\r\n", TextOut("One <b>two</b>")},
    {"the '<' of the end tag", kCoverHead + "  <td><font>One.",
     "</font></td>\r\n" + kCells, TextOut("One.") + kCellsOut},
    {"the 'f' of the end tag", kCoverHead + "  <td><font>One.</",
     "font></td>\r\n" + kCells, TextOut("One.") + kCellsOut},
    {"the LF after the end tag", kCoverHead + "  <td><font>One.</font></td>\r",
     "\n" + kCells, TextOut("One.") + kCellsOut},
    {"the '<' of a picture", kCoverHead + PictureLinePrefix(),
     "<img src=\"p.jpg\"></font>\r\n", PictureOut("<img src=\"p.jpg\">")},
    {"a byte 26 inside a cell", kCoverHead + "  <td><font>cut ",
     "\x1a" "off</font>\r\n" + kCells, "cut "},
    {"the page's end", kCoverHead + kCells, "", kCellsOut},
};

class PageChainBoundaryTest
    : public PageChainTest,
      public ::testing::WithParamInterface<BoundaryCase> {};

// Each character at the last byte of a block and at the first of the next
// (the first block read is the smaller one); spaces at the start of the
// cover page's first line move it there.
TEST_P(PageChainBoundaryTest, ReadsAcrossBlockBoundaries) {
  const BoundaryCase& c = GetParam();
  for (std::size_t at : BlockBoundaryOffsets()) {
    SCOPED_TRACE(at);
    // The subtraction below is unsigned, so a longer piece would wrap round to a huge number of
    // spaces.
    ASSERT_LT(c.before.size(), at);
    // With 600 bytes in before and a boundary at 1000, 400 spaces go in front and after starts at
    // offset 1000. The spaces lengthen the first line but add no LF, so the link line keeps its
    // place.
    std::string cover = std::string(at - c.before.size(), ' ') + c.before + c.after;
    Pages pages = {{"cover.html", cover},
                   {"last.html", Page("", TextCell("Last."))}};
    // The fixture is shared by all rounds of this loop and ExpectJoined accepts exactly one
    // message. From the second round on the conversion also writes over the book of the round
    // before.
    reporter_.messages.clear();
    ExpectJoined(pages, Book(c.expected_body + TextOut("Last.")));
  }
}

INSTANTIATE_TEST_SUITE_P(Characters, PageChainBoundaryTest,
                         ::testing::ValuesIn(kBoundaryCases), CaseName());

// ---------------------------------------------------------------------------
// Wrong format.

// Books given by their pages only.
struct PagesCase {
  const char* name;
  Pages pages;
};

void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.name; }

// The same lack counts differently on the cover and on a later page: without a link the cover is
// rejected, while a later page simply ends the chain. Too few LFs are wrong on every page. In the
// last case two good pages have been read before the short one, and still none of their text may
// reach the output.
const PagesCase kWrongFormatCases[] = {
    {"a cover page with fewer than twelve LFs",
     {{"cover.html", HeadLines(11) + TextCell("never taken")}}},
    {"a cover page that ends at its twelfth LF",
     {{"cover.html", HeadLines(12)}}},
    {"a cover page without a link",
     {{"cover.html", Page("", TextCell("One page only."))}}},
    {"a capital 'A' at the link place",
     {{"cover.html", HeadLines(12) + LinkLine("p2.html", 'A') +
                         TextCell("One.")},
      {"p2.html", Page("", TextCell("Two."))}}},
    {"a later page with fewer than twelve LFs",
     {{"cover.html", Page("p2.html", TextCell("One."))},
      {"p2.html", Page("p3.html", TextCell("Two."))},
      {"p3.html", HeadLines(5)}}},
};

class PageChainWrongFormatTest
    : public PageChainTest,
      public ::testing::WithParamInterface<std::tuple<PagesCase, bool>> {
};

// The old output has to be there before the conversion starts. A wrong format is told as an
// ordinary message and its own outcome, unlike the fatal stop for a page that can't be opened.
TEST_P(PageChainWrongFormatTest, RejectsTheBookAndKeepsTheOldOutput) {
  const auto& [c, had_output] = GetParam();
  if (had_output) WriteBytes(OutputPath(), kOldOutput);
  EXPECT_EQ(ConversionOutcome::kWrongFormat, Convert(c.pages));
  EXPECT_EQ(std::vector<std::string>{kWrongFormat}, reporter_.messages);
  ExpectOutputUntouched(c.pages, had_output);
}

// Combine runs each of the five cases without and with an old output, which makes ten tests.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageChainWrongFormatTest,
    ::testing::Combine(::testing::ValuesIn(kWrongFormatCases),
                       ::testing::Bool()),
    CaseAndOutputName());

// ---------------------------------------------------------------------------
// Pages that cannot be opened.

struct UnopenableCase {
  const char* name;
  Pages pages;
  std::string unopenable;  // relative to the book's folder
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

// The third case calls LinkLine("") because Page takes an empty name to mean no link; the path is
// then the folder itself. The last one must fail also when an old book.html exists and could be
// read, so the output is refused as a page and not merely found missing.
const UnopenableCase kUnopenableCases[] = {
    {"the cover links to a missing page",
     {{"cover.html", Page("missing.html", TextCell("One."))}},
     "missing.html"},
    {"a later page links to a missing page",
     {{"cover.html", Page("p2.html", TextCell("One."))},
      {"p2.html", Page("gone/p3.html", TextCell("Two."))}},
     "gone/p3.html"},
    {"an empty link name names the book's folder",
     {{"cover.html", HeadLines(12) + LinkLine("") + TextCell("One.")}},
     ""},
    {"a link to the output being written",
     {{"cover.html", Page("book.html", TextCell("One."))}},
     "book.html"},
};

class PageChainUnopenableTest
    : public PageChainTest,
      public ::testing::WithParamInterface<std::tuple<UnopenableCase, bool>> {
};

// The message names the folder joined with the link's name as the page wrote it. The recorder
// keeps a fatal message in both lists, so each must hold it exactly once.
TEST_P(PageChainUnopenableTest, StopsNamingThePageAndKeepsTheOldOutput) {
  const auto& [c, had_output] = GetParam();
  if (had_output) WriteBytes(OutputPath(), kOldOutput);
  EXPECT_EQ(ConversionOutcome::kFatalStop, Convert(c.pages));
  const std::string message = kCannotOpen + (dir_ / c.unopenable);
  EXPECT_EQ(std::vector<std::string>{message}, reporter_.fatal_messages);
  EXPECT_EQ(std::vector<std::string>{message}, reporter_.messages);
  ExpectOutputUntouched(c.pages, had_output);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageChainUnopenableTest,
    ::testing::Combine(::testing::ValuesIn(kUnopenableCases),
                       ::testing::Bool()),
    CaseAndOutputName());

// ---------------------------------------------------------------------------
// Through the command-line tool, with a time limit.

class PageChainToolTest : public ::testing::Test {
 protected:
  std::string OutputPath() const { return dir_ / "book.html"; }

  // Writes the pages and runs the tool with author, title and output all given, so the default
  // output name plays no part. The time limit is in seconds.
  ProgramResult RunTool(const Pages& pages, int timeout_seconds = 10) {
    WritePages(dir_, pages);
    return RunProgram({ConvertToolPath(), "-a", kAuthor, "-t", kTitle, "-o",
                       OutputPath(), dir_ / "cover.html"},
                      dir_.path(), timeout_seconds);
  }

  // The same demands as in the fixture above, read from outside the process: status 0, the success
  // message alone on standard output, and nothing on the first line of standard error.
  void ExpectJoined(const Pages& pages, const std::string& expected) {
    ProgramResult result = RunTool(pages);
    EXPECT_EQ(0, result.exit_status);
    EXPECT_EQ(kSuccess + OutputPath() + "\n", result.standard_output);
    EXPECT_EQ("", FirstLine(result.standard_error));
    EXPECT_TRUE(SameBytes(expected, ReadBytes(OutputPath())));
    EXPECT_EQ(FolderNames(pages, {"book.html"}), ListFolder(dir_.path()));
  }

  TempDir dir_;
};

// Pages whose text ends in the middle of something: the conversion ends, and
// a cell that the end cuts off gives what was read of it, without its
// closing piece.
struct CutOffCase {
  const char* name;
  Pages pages;
  std::string expected_body;
};

void PrintTo(const CutOffCase& c, std::ostream* os) { *os << c.name; }

// Text counts from the cell's '>' on, so a page that ends before it gives nothing, while a lone
// '<' or "</" at the end is kept as text. Once "</f" has been read the cell is complete and gets
// its closing piece. A last page too short to hold a link mark just ends the chain. The literal
// after \x1a is split because 'c' and 'd' are hex digits and would be read as part of the escape.
const CutOffCase kCutOffCases[] = {
    {"inside a cell's text",
     {{"cover.html", Page("last.html", TextCell("One."))},
      {"last.html", Page("", "  <td><font>Cut off in the mid")}},
     TextOut("One.") + "Cut off in the mid"},
    {"after the '<' of a tag probe",
     {{"cover.html", Page("last.html", "")},
      {"last.html", Page("", "  <td><font>abc<")}},
     "abc<"},
    {"after the \"</\" of a tag probe",
     {{"cover.html", Page("last.html", "")},
      {"last.html", Page("", "  <td><font>abc</")}},
     "abc</"},
    {"while a cell's '>' is sought",
     {{"cover.html", Page("last.html", TextCell("One."))},
      {"last.html", Page("", "  <td><font size=\"2\"")}},
     TextOut("One.")},
    {"in the rest of the line after the end tag: the cell is complete",
     {{"cover.html", Page("last.html", "")},
      {"last.html", Page("", "  <td><font>abc</font")}},
     TextOut("abc")},
    {"inside a picture",
     {{"cover.html", Page("last.html", "")},
      {"last.html", Page("", PictureLinePrefix() + "<img src=\"a.jpg\"")}},
     "<center><img src=\"a.jpg\""},
    {"at a byte 26 inside a cell",
     {{"cover.html", Page("last.html", "")},
      {"last.html",
       Page("", "  <td><font>ab\x1a" "cd</font>\n" + TextCell("not read"))}},
     "ab"},
    {"inside a cell of the cover: the walk goes on",
     {{"cover.html", Page("last.html", "  <td><font>cut")},
      {"last.html", Page("", TextCell("Next page."))}},
     "cut" + TextOut("Next page.")},
    {"inside the window of a line",
     {{"cover.html", Page("last.html", TextCell("One."))},
      {"last.html", Page("", "  <td><f")}},
     TextOut("One.")},
    {"in a long line that is passed over",
     {{"cover.html", Page("last.html", TextCell("One."))},
      {"last.html", Page("", TextCell("Two.") + "<p>" + std::string(300, 'x'))}},
     TextOut("One.") + TextOut("Two.")},
    {"at the twelfth LF of the last page",
     {{"cover.html", Page("last.html", TextCell("One."))},
      {"last.html", HeadLines(12)}},
     TextOut("One.")},
    {"before the link place of the last page",
     {{"cover.html", Page("last.html", TextCell("One."))},
      {"last.html", HeadLines(12) + "  <td><font>Short.</font>"}},
     TextOut("One.") + TextOut("Short.")},
};

class PageChainCutOffTest : public PageChainToolTest,
                            public ::testing::WithParamInterface<CutOffCase> {
};

// A wait that missed the end of its page would run into the time limit of RunTool and fail there,
// without stopping the other tests.
TEST_P(PageChainCutOffTest, EndsTheWaitAtTheEndOfThePage) {
  const CutOffCase& c = GetParam();
  ExpectJoined(c.pages, Book(c.expected_body));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageChainCutOffTest,
                         ::testing::ValuesIn(kCutOffCases), CaseName());

// Chains that lead back to a page already taken: the page with that link is
// the last one, and every page is taken once.
struct CycleCase {
  const char* name;
  Pages pages;
  std::string expected_body;
  std::string alias;  // when set: a symbolic link of this name to cover.html
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.name; }

// A page is recognised as the file it is and not by its name: ".//./cover.html" and a symbolic
// link both lead to the cover. A cover linking to itself is a valid book of one page, since it
// does have a link, unlike a cover without one. In the last case the chain stops at p3, whose link
// leads to p2, and p2 is not read again.
const CycleCase kCycleCases[] = {
    {"the last page links to the cover",
     {{"cover.html", Page("p2.html", TextCell("One."))},
      {"p2.html", Page("cover.html", TextCell("Two."))}},
     TextOut("One.") + TextOut("Two."),
     ""},
    {"the cover links to itself",
     {{"cover.html", Page("cover.html", TextCell("Alone."))}},
     TextOut("Alone."),
     ""},
    {"a link to the cover spelled otherwise",
     {{"cover.html", Page("p2.html", TextCell("One."))},
      {"p2.html", Page(".//./cover.html", TextCell("Two."))}},
     TextOut("One.") + TextOut("Two."),
     ""},
    {"a link to the cover through a symbolic link",
     {{"cover.html", Page("p2.html", TextCell("One."))},
      {"p2.html", Page("alias.html", TextCell("Two."))}},
     TextOut("One.") + TextOut("Two."),
     "alias.html"},
    {"a link back to a page in the middle",
     {{"cover.html", Page("p2.html", TextCell("One."))},
      {"p2.html", Page("p3.html", TextCell("Two."))},
      {"p3.html", Page("p2.html", TextCell("Three."))}},
     TextOut("One.") + TextOut("Two.") + TextOut("Three."),
     ""},
};

class PageChainCycleTest : public PageChainToolTest,
                           public ::testing::WithParamInterface<CycleCase> {};

TEST_P(PageChainCycleTest, TakesEveryPageOnce) {
  const CycleCase& c = GetParam();
  std::vector<std::string> more_files = {"book.html"};
  if (!c.alias.empty()) {
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link to the cover needs POSIX";
#else
    // The target is relative to the link's own folder. The link can be made before RunTool writes
    // cover.html, because symlink doesn't need its target to exist.
    ASSERT_EQ(0, symlink("cover.html", (dir_ / c.alias).c_str()));
#endif
    // The link is an entry of the folder in its own right, so the listing below shows it beside
    // the pages.
    more_files.push_back(c.alias);
  }
  ProgramResult result = RunTool(c.pages);
  EXPECT_EQ(0, result.exit_status);
  EXPECT_EQ(kSuccess + OutputPath() + "\n", result.standard_output);
  EXPECT_TRUE(SameBytes(Book(c.expected_body), ReadBytes(OutputPath())));
  EXPECT_EQ(FolderNames(c.pages, more_files), ListFolder(dir_.path()));
}

INSTANTIATE_TEST_SUITE_P(Chains, PageChainCycleTest,
                         ::testing::ValuesIn(kCycleCases), CaseName());

// Link names that the end of their page cuts off.
const PagesCase kUnendedLinkCases[] = {
    {"on the cover",
     {{"cover.html", HeadLines(12) + LinkLinePrefix('a') + "p2.html"}}},
    {"on a later page, over a line end",
     {{"cover.html", Page("p2.html", TextCell("One."))},
      {"p2.html", HeadLines(12) + LinkLinePrefix('a') + "p3.ht\r\nml"}}},
    {"before the name's place",
     {{"cover.html", HeadLines(12) + LinkLinePrefix('a').substr(0, 100)}}},
};

class PageChainUnendedLinkTest
    : public PageChainToolTest,
      public ::testing::WithParamInterface<PagesCase> {};

// In each case the 64th character is 'a', so a link is there, but the page ends before the closing
// quote. The piece of a name read so far must not be tried as a file, which would give the fatal
// message instead. The case with 100 characters has the mark but ends before the name's place at
// the 174th.
TEST_P(PageChainUnendedLinkTest, IsAWrongFormat) {
  const Pages& pages = GetParam().pages;
  // Written before the run, so the checks below can show that a rejected book leaves it alone.
  WriteBytes(OutputPath(), kOldOutput);
  ProgramResult result = RunTool(pages);
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("", result.standard_output);
  // The message goes to standard error with exit status 1, and standard output stays empty, so a
  // caller can tell the two endings apart by either.
  EXPECT_EQ(std::string(kWrongFormat) + "\n", FirstLine(result.standard_error));
  EXPECT_TRUE(SameBytes(kOldOutput, ReadBytes(OutputPath())));
  EXPECT_EQ(FolderNames(pages, {"book.html"}), ListFolder(dir_.path()));
}

INSTANTIATE_TEST_SUITE_P(LinkNames, PageChainUnendedLinkTest,
                         ::testing::ValuesIn(kUnendedLinkCases), CaseName());

// A chain of 400 pages of about 10 KB each, with text cells, pictures and
// other lines, joined by the tool under the default output name.
TEST_F(PageChainToolTest, JoinsALargeChain) {
  constexpr int kPageCount = 400;
  Pages pages;
  std::string body;
  for (int i = 0; i < kPageCount; ++i) {
    std::string page_body = "<tr>\r\n";
    for (int cell = 0; cell < 8; ++cell) {
      // Lengths run from 900 to 1199 and shift with page and cell, so the cells of successive
      // pages fall at different places in the reading blocks. The seed may wrap round in the cast,
      // which LongText tolerates.
      std::string text = LongText(900 + (i * 7 + cell * 13) % 300,
                                  static_cast<char>(i + cell));
      page_body += TextCell(text) + "</tr>\r\n<tr>\r\n";
      body += TextOut(text);
      // True for cells 1, 4 and 7, so each page has three pictures between its eight text cells.
      if (cell % 3 == 1) {
        std::string picture = "<img src=\"images/" + std::to_string(i) + "_" +
                              std::to_string(cell) + ".jpg\">";
        page_body += PictureLine(picture);
        body += PictureOut(picture);
      }
    }
    page_body += "</table>\r\n</body>\r\n</html>\r\n";
    std::string name = i == 0 ? "cover.html" : "page" + std::to_string(i) + ".html";
    std::string next =
        i + 1 < kPageCount ? "page" + std::to_string(i + 1) + ".html" : "";
    pages[name] = Page(next, page_body);
  }
  WritePages(dir_, pages);
  // No -o is given below, so the tool has to form this name from author and title and put the book
  // in the folder of its pages. That is also why RunTool, which passes -o, isn't used here.
  const std::string output = dir_ / "Ann Author - The Title.html";

  ProgramResult result =
      RunProgram({ConvertToolPath(), "-a", kAuthor, "-t", kTitle,
                  dir_ / "cover.html"},
                 dir_.path(), 30);

  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ(kSuccess + output + "\n", result.standard_output);
  std::string joined = ReadBytes(output);
  // 3200 cells of about 1050 characters come to some 3.4 million. The check guards the size of the
  // test itself: a change that made the pages small would otherwise still pass.
  EXPECT_GT(joined.size(), 3'000'000u);
  EXPECT_TRUE(SameBytes(Book(body), joined));
}

}  // namespace
}  // namespace leafwright
