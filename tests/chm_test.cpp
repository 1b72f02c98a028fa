/*
 * Compiles small help projects into CHM files in a temporary folder, converts them, and checks the
 * joined HTML, the messages and the metadata that come out. Tests that care about the exit status
 * and the two output streams run the converter as a separate program; the others call ConvertBook
 * in this process and look at its outcome and at what the reporter kept. SmallBook supplies a
 * well-formed book both for the exact comparison and for the tests that cut a CHM short. Each test
 * makes its own folder and projects, so the tests share no files and can run in any order.
 */
#include "conversion/complete/chm.h"

#include <string>
#include <vector>

#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "tests/chm_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ChmProject;
using testing::CompileChm;
using testing::ConvertToolPath;
using testing::Hhc;
using testing::HhcEntry;
using testing::HhcList;
using testing::ListFolder;
using testing::Occurrences;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RecordingReporter;
using testing::RunProgram;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// A picture small enough to read in the expected book.
const char kPicture[] = "GIF89a\x01\x00\x01\x00";

// Three pages in the contents, in another order than their names and the
// project's list; a fourth page that the contents do not list; links and
// a picture named in other letter cases than the CHM stores them.
ChmProject SmallBook() {
  ChmProject project;
  project.options = "Title=Small Help\n";
  // Four entries open only three pages: the last entry names the page of the one before it in
  // other letter case and without the fragment. The page must therefore be joined once, at its
  // first place in the contents, which gives the order intro, three, two.
  project.contents = Hhc(HhcList(
      HhcEntry("Intro", "html/intro.htm") +
      HhcList(HhcEntry("Third", "html/three.htm") +
              HhcEntry("Second &amp; last", "html/chap/two.htm#x")) +
      HhcEntry("Second again", "HTML/Chap/Two.htm")));
  // The picture's length is passed explicitly because its bytes contain zeros: built from the
  // pointer alone, the string would end after 7 bytes instead of 10.
  project.files = {
      {"html/chap/two.htm",
       "<html><body><p id=\"x\">Two</p><a href=\"../INTRO.htm#top\">back</a>"
       "</body></html>"},
      {"html/extra.htm", "<html><body><p>Not in the contents</p></body></html>"},
      {"html/intro.htm",
       "<html><head><title>Intro</title></head><body><h1 id=\"top\">Intro</h1>"
       "<p><a href=\"Chap/Two.HTM#x\">Two</a> <a href=\"extra.htm\">extra</a> "
       "<img src=\"../Icons/CopyCode.gif\" alt=\"\"></p></body></html>"},
      {"html/three.htm", "<html><body><p>Three</p></body></html>"},
      {"icons/copycode.gif", std::string(kPicture, 10)},
  };
  return project;
}

TEST(ChmTest, JoinsThePagesOfItsContentsInTheirOrderAfterTheContents) {
  TempDir dir;
  std::string chm = CompileChm(dir, SmallBook());
  // No output name is given, so the program takes it from the CHM's title and writes into the
  // CHM's folder: book.chm with the title "Small Help" becomes "Small Help.html".
  ProgramResult result = RunProgram({ConvertToolPath(), chm});
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + (dir / "Small Help.html") + "\n",
            result.standard_output);
  EXPECT_EQ("", result.standard_error);
  // A link with a fragment goes straight to that id (html/chap/two.htm#x becomes #x), while one
  // without goes to the page's section (#doc-3). The link to extra.htm stays as written, because
  // that page is not joined. The 10 bytes of the picture become 16 base64 characters, ending in ==
  // because one byte is left over after three groups of three.
  const std::string expected =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src "
      "'none'; img-src data:; media-src data:; font-src data:; style-src "
      "data: 'unsafe-inline'; script-src 'none'\">\n"
      "<title>Small Help</title>\n</head>\n<body>\n"
      "<h3 align=center>Small Help</h3>\n"
      "<nav role=\"doc-toc\">\n\n<ol>\n"
      "<li><a href=\"#doc-1\">Intro</a>\n<ol>\n"
      "<li><a href=\"#doc-2\">Third</a></li>\n"
      "<li><a href=\"#x\">Second &amp; last</a></li>\n</ol></li>\n"
      "<li><a href=\"#doc-3\">Second again</a></li>\n</ol>\n</nav>\n"
      "<section id=\"doc-1\"><h1 id=\"top\">Intro</h1>"
      "<p><a href=\"#x\">Two</a> <a href=\"extra.htm\">extra</a> "
      "<img src=\"data:image/gif;base64,R0lGODlhAQABAA==\" alt=\"\"></p>"
      "</section>\n"
      "<section id=\"doc-2\"><p>Three</p></section>\n"
      "<section id=\"doc-3\"><p id=\"x\">Two</p><a href=\"#top\">back</a>"
      "</section>\n"
      "</body>\n</html>\n";
  EXPECT_TRUE(SameBytes(expected, ReadBytes(dir / "Small Help.html")));
}

// One language and one sample of its text. The language string goes unchanged after "Language=" in
// the project's options, so it must be in the form the CHM compiler accepts.
struct CodePageCase {
  const char* language;  // as the project names it
  std::string text;      // in the language's code page
  std::string utf8;      // the same text in UTF-8
};

// Texts that declare no encoding (the pages, the contents, the title) are
// in the code page of the CHM's language.
TEST(ChmTest, UndeclaredTextIsInTheCodePageOfTheLanguage) {
  // The two Chinese cases expect the same two characters from different bytes, so a single code
  // page for both would fail one of them. In the Japanese case the last byte, 7B, is also the
  // ASCII code of an opening brace, so the text has to be decoded by character and not byte by
  // byte.
  const std::vector<CodePageCase> cases = {
      {"0x409 English", "caf\xE9", "caf\xC3\xA9"},
      {"0x419 Russian", "\xCF\xF0\xE8\xE2\xE5\xF2",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"0x804 Chinese", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"0x404 Chinese", "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"0x411 Japanese", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"0x412 Korean", "\xC7\xD1\xB1\xB9", "\xED\x95\x9C\xEA\xB5\xAD"},
      {"0x408 Greek", "\xE1\xE2", "\xCE\xB1\xCE\xB2"},
  };
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(c.language);
    TempDir dir;
    ChmProject project;
    project.options = std::string("Language=") + c.language + "\nTitle=T " +
                      c.text + "\n";
    // The same bytes go into the title, a contents entry and a page, since each of these is
    // checked separately below.
    project.contents = Hhc(HhcList(HhcEntry("E " + c.text, "a.htm") +
                                   HhcEntry("Declared", "b.htm")));
    project.files = {
        {"a.htm", "<html><body><p>" + c.text + "</p></body></html>"},
        // A page that declares its encoding is read in it.
        {"b.htm", "<html><head><meta charset=\"koi8-r\"></head><body><p>\xF0\xD2"
                  "</p></body></html>"}};
    std::string chm = CompileChm(dir, project);
    // Metadata is read from the CHM itself, without a conversion, so this checks the title's
    // decoding apart from the book's text.
    EXPECT_EQ("T " + c.utf8, ReadBookMetadata(chm).title);
    RecordingReporter reporter;
    ConversionRequest request;
    request.input_file_name = chm;
    // A plain ASCII title fixes the output name as T.html in every case, so finding the file does
    // not depend on how the decoded title would be spelled in a file name.
    request.title = "T";
    // A failed conversion ends the test here, as the checks below need the book it writes.
    ASSERT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
    std::string book = ReadBytes(dir / "T.html");
    EXPECT_NE(std::string::npos, book.find("<p>" + c.utf8 + "</p>"));
    EXPECT_NE(std::string::npos, book.find(">E " + c.utf8 + "</a>"));
    // The koi8-r bytes F0 D2 must give these two letters whatever the CHM's language. The Russian
    // case shows that the declaration wins: in code page 1251 the same bytes would be D1 80 D0 A2
    // in UTF-8.
    EXPECT_NE(std::string::npos, book.find("<p>\xD0\x9F\xD1\x80</p>"));
  }
}

TEST(ChmTest, TheTitleIsTheChmsOwnElseTheFirstEntrysAndNoAuthor) {
  TempDir dir;
  ChmProject project;
  project.contents = Hhc(HhcList(HhcEntry("First Entry", "a.htm")));
  project.files = {{"a.htm", "<html><body>A</body></html>"}};
  // The project is compiled twice, first without a Title option and then with one. The separate
  // names keep both files, and the capitals in the second extension check that it is recognised in
  // any case.
  std::string untitled = CompileChm(dir, project, "untitled.chm");
  project.options = "Title=Own Title\n";
  std::string titled = CompileChm(dir, project, "Titled.CHM");
  EXPECT_EQ("First Entry", ReadBookMetadata(untitled).title);
  EXPECT_EQ("Own Title", ReadBookMetadata(titled).title);
  EXPECT_EQ("", ReadBookMetadata(titled).creator);
  // Given no title, the book is named after its file.
  RecordingReporter reporter;
  ConversionRequest request;
  // The request carries no title, and ConvertBook does not fetch one from the CHM: the output is
  // Titled.html, not "Own Title.html".
  request.input_file_name = titled;
  EXPECT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  EXPECT_TRUE(testing::FileExists(dir / "Titled.html"));
}

// Entries that open pages the CHM lacks leave them out and count them, each
// page once; entries that open another CHM's page or a web page open
// nothing of the book and are not counted.
TEST(ChmTest, MissingPagesAreCountedOnTheSuccessMessagesSecondLine) {
  TempDir dir;
  ChmProject project;
  project.options = "Title=Gaps\n";
  // The count of two comes from gone.htm and sub/lost.htm. "Gone again" differs only in case and
  // fragment, so it is the same page. The ms-its address names this very CHM, so entry B opens its
  // b.htm and gets a section.
  project.contents = Hhc(HhcList(
      HhcEntry("A", "a.htm") + HhcEntry("Gone", "gone.htm") +
      HhcEntry("Gone again", "Gone.htm#part") + HhcEntry("Lost", "sub/lost.htm") +
      HhcEntry("B", "ms-its:Gaps.chm::/b.htm") +
      HhcEntry("Other", "mk:@MSITStore:other.chm::/a.htm") +
      HhcEntry("Web", "https://example.com/a.htm")));
  project.files = {{"a.htm", "<html><body><a href=\"gone.htm\">A</a></body></html>"},
                   {"b.htm", "<html><body>B</body></html>"}};
  // The file name matters here: the contents address b.htm through Gaps.chm, and under another
  // name that entry would point to a foreign CHM.
  std::string chm = CompileChm(dir, project, "Gaps.chm");
  ProgramResult result = RunProgram({ConvertToolPath(), chm});
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + (dir / "Gaps.html") +
                "\n2 pages were missing\n",
            result.standard_output);
  std::string book = ReadBytes(dir / "Gaps.html");
  // The page's own link to gone.htm keeps its target and does not raise the count, which already
  // includes that page.
  EXPECT_NE(std::string::npos,
            book.find("<section id=\"doc-1\"><a href=\"gone.htm\">A</a></section>\n"
                      "<section id=\"doc-2\">B</section>\n"));
  // An entry whose page is missing keeps its text in the contents but loses its href, so that it
  // leads nowhere.
  EXPECT_NE(std::string::npos, book.find("<li><a>Gone</a></li>"));
  EXPECT_NE(std::string::npos, book.find("<li><a href=\"#doc-2\">B</a></li>"));
  // No missing pages give an empty reason, and one page takes the singular; the plural is covered
  // by the program's output above.
  EXPECT_EQ("", MissingPagesReason(0));
  EXPECT_EQ("1 page was missing", MissingPagesReason(1));
}

// Keeps the pages the conversion names as missing.
class MissingPagesReporter : public RecordingReporter {
 public:
  // Each call replaces the list, so the test sees what the last call reported.
  void MissingPages(const std::vector<MissingPage>& pages) override {
    missing = pages;
  }
  std::vector<MissingPage> missing;
};

// An NDoc-like CHM: every page repeats its header and its footer ("Send
// comments", a copyright), and links to the others through the help
// viewer's schemes.
TEST(ChmTest, RepeatedHeaderAndFooterStandOnceAndMsItsLinksLeadInside) {
  // The repeated parts are nested beside text that differs: the header shares the banner with the
  // page's h1, and the footer sits inside the same div as the page's text. Dropping a whole outer
  // div as a repetition would lose a title or a chapter's text.
  auto page = [](const std::string& title, const std::string& text) {
    return "<html><body><div id=\"banner\"><div id=\"header\">Nini API Reference"
           "</div><h1>" + title + "</h1></div><div id=\"nstext\">" + text +
           "<hr><div id=\"footer\"><p><a href=\"mailto:docs@example.org\">Send "
           "comments on this topic.</a></p><p>&copy; 2006 Nini</p></div></div>"
           "</body></html>";
  };
  TempDir dir;
  ChmProject project;
  project.options = "Title=Footer\n";
  project.contents = Hhc(HhcList(HhcEntry("A", "a.htm") + HhcEntry("B", "sub/b.htm") +
                                 HhcEntry("C", "c.htm") + HhcEntry("Gone", "gone.htm")));
  // The links cover three cases: this CHM by its bare name with a fragment, this CHM by a full
  // Windows path in other letter case, and another CHM. Only the first two may be turned into
  // links inside the book.
  project.files = {
      {"a.htm", page("Class A", "<p>About A; see <a href=\"ms-its:Footer.chm::/sub/b.htm#m\""
                                ">B</a> and <a href='MS-ITS:other.chm::/c.htm'>other</a>.</p>")},
      {"c.htm", page("Class C", "<p>About C.</p>")},
      {"sub/b.htm", page("Class B", "<p id=\"m\">About B; back to <a href=\"mk:@MSITStore:"
                                    "C:\\Help\\footer.CHM::/a.htm\">A</a>.</p>")},
  };
  std::string chm = CompileChm(dir, project, "Footer.chm");
  MissingPagesReporter reporter;
  ConversionRequest request;
  request.input_file_name = chm;
  ASSERT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  std::string book = ReadBytes(dir / "Footer.html");
  // With three pages joined, a count of one means that the repetitions were dropped and also that
  // one copy was kept.
  EXPECT_EQ(1u, Occurrences(book, "Nini API Reference")) << book;
  EXPECT_EQ(1u, Occurrences(book, "Send comments on this topic.")) << book;
  EXPECT_EQ(1u, Occurrences(book, "2006 Nini")) << book;
  for (const char* title : {"<h1>Class A</h1>", "<h1>Class B</h1>", "<h1>Class C</h1>"}) {
    EXPECT_EQ(1u, Occurrences(book, title)) << title;
  }
  EXPECT_NE(std::string::npos, book.find("see <a href=\"#m\">B</a>")) << book;
  // A link to another CHM must come through byte for byte, down to its single quotes and capitals.
  EXPECT_NE(std::string::npos, book.find("<a href='MS-ITS:other.chm::/c.htm'>other</a>"));
  EXPECT_NE(std::string::npos, book.find("back to <a href=\"#doc-1\">A</a>")) << book;
  ASSERT_EQ(1u, reporter.missing.size());
  // Pages inside a CHM are named as the CHM's path, a slash and the path within it. The page
  // counts as linked from toc.hhc because only the contents refer to it.
  EXPECT_EQ(chm + "/gone.htm", reporter.missing[0].name);
  EXPECT_EQ(chm + "/toc.hhc", reporter.missing[0].linked_from);
}

// A file to be refused: "what" labels the case in a failure's trace, and "reason" is the second
// line the program must print.
struct WrongChm {
  const char* what;
  std::string bytes;
  const char* reason;
};

TEST(ChmTest, AFileThatIsNoChmBookIsOfTheWrongFormatWithItsReason) {
  TempDir dir;
  // With the contents left empty, the CHM is built without an .hhc. The second project has one,
  // but its entries open only a picture and a web address, neither of which is a page of the book.
  ChmProject no_contents;
  no_contents.files = {{"a.htm", "<html><body>A</body></html>"}};
  ChmProject no_page;
  no_page.contents = Hhc(HhcList(HhcEntry("Picture", "a.gif") +
                                 HhcEntry("Web", "http://example.com/")));
  no_page.files = {{"a.gif", std::string(kPicture, 10)}};
  std::string whole = ReadBytes(CompileChm(dir, SmallBook(), "whole.chm"));
  // The cuts of one good CHM reach successive stages of reading: 0x60 bytes still pass as a header
  // but hold no directory, 0x800 end within the directory, and losing the last 100 bytes spoils
  // only the compressed data. Each must be refused with the reason of its own stage.
  const std::vector<WrongChm> cases = {
      {"empty", "", "not a CHM file"},
      {"text", "Just some text that is long enough to be read as a header, "
               "and then some more text so that it is.", "not a CHM file"},
      {"zip", std::string("PK\x03\x04", 4) + std::string(200, '\0'), "not a CHM file"},
      {"header only", whole.substr(0, 0x60), "the CHM's directory is damaged"},
      {"cut in the directory", whole.substr(0, 0x800),
       "the CHM's directory is damaged"},
      {"cut in the data", whole.substr(0, whole.size() - 100),
       "the CHM's compressed section is damaged"},
      {"no contents", ReadBytes(CompileChm(dir, no_contents, "nc.chm")),
       "the CHM has no table of contents (.hhc)"},
      {"no page", ReadBytes(CompileChm(dir, no_page, "np.chm")),
       "the table of contents opens no page of the CHM"},
  };
  for (const WrongChm& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case overwrites the same file and names the same output. As no case may create that
    // output, its absence after each run is a valid check.
    WriteBytes(dir / "wrong.chm", c.bytes);
    ProgramResult result =
        RunProgram({ConvertToolPath(), "-o", dir / "out.html", dir / "wrong.chm"});
    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ("", result.standard_output);
    EXPECT_EQ(std::string("Selected file have wrong format!\n") + c.reason + "\n",
              result.standard_error);
    EXPECT_FALSE(testing::FileExists(dir / "out.html"));
  }
}

// However a CHM is cut short, it is joined or refused: nothing crashes,
// hangs or is left behind.
TEST(ChmTest, EveryCutOfACompiledChmIsJoinedOrRefused) {
  TempDir dir;
  std::string whole = ReadBytes(CompileChm(dir, SmallBook(), "whole.chm"));
  // The step of 37 keeps the number of conversions down, and being odd it moves the cuts across
  // aligned boundaries: 0, 37, 74 and 111 leave 0, 1, 2 and 3 when divided by 4. The size stays
  // below the full length, so at least one byte is always lost.
  for (std::size_t size = 0; size < whole.size(); size += 37) {
    SCOPED_TRACE(size);
    WriteBytes(dir / "cut.chm", whole.substr(0, size));
    RecordingReporter reporter;
    ConversionRequest request;
    request.input_file_name = dir / "cut.chm";
    // The chosen name fixes the output as out.html, so the checks need not work out a name from a
    // damaged title.
    request.output_name_chosen = true;
    request.save_dialog_file_name = dir / "out.html";
    ConversionOutcome outcome = ConvertBook(request, reporter);
    EXPECT_TRUE(outcome == ConversionOutcome::kWrongFormat ||
                outcome == ConversionOutcome::kSucceeded ||
                outcome == ConversionOutcome::kFatalStop);
    // Only a success may leave a book; after a refusal or a stop not even a partial one may stand
    // under the output's name.
    if (outcome != ConversionOutcome::kSucceeded) {
      EXPECT_FALSE(testing::FileExists(dir / "out.html"));
    }
    // Removes the book of a cut that succeeded, which would otherwise make the check fail for the
    // next cut that is refused. The result is ignored because often there is no file to remove.
    std::remove((dir / "out.html").c_str());
  }
}

}  // namespace
}  // namespace leafwright
