/*
 * Joins small books and checks the single HTML file that comes out. The sample EPUB is joined
 * again for each of a few separate properties: embedded bytes, ids, links, sections and styles.
 * The folder cases compare whole files byte for byte inside FolderBook's frame, and the contents
 * tests at the end go through the driver with a package file to see where a table of contents is
 * placed. Each test writes its input into a temporary folder of its own before it joins. A change
 * in the writer's spacing or numbering therefore breaks many expected texts at once, and they must
 * be changed along with it.
 */
#include "conversion/complete/complete_book.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/driver.h"
#include "conversion/book/epub_archive.h"
#include "conversion/files/report.h"
#include "tests/complete_book_fixture.h"
#include "tests/encoded_documents.h"
#include "tests/package_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::DataUrisIn;
using testing::DecodeDataUri;
using testing::ElementFacts;
using testing::ElementsOf;
using testing::JoinFolderBook;
using testing::JoinSampleEpub;
using testing::ReadBytes;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// Reads the member straight from the archive, so the expected bytes do not pass through the
// joining code under test.
std::string SampleMember(const std::string& name) {
  EpubArchive archive(testing::SampleEpubPath());
  EXPECT_EQ(0, archive.Open());
  std::string bytes;
  EXPECT_EQ(0, archive.ReadWhole(name, &bytes)) << name;
  return bytes;
}

// Keeps document order, so an index into the result is the section's place in the reading order,
// counted from 0.
std::vector<ElementFacts> Sections(const std::vector<ElementFacts>& elements) {
  std::vector<ElementFacts> sections;
  for (const ElementFacts& element : elements) {
    if (element.tag == "section") sections.push_back(element);
  }
  return sections;
}

TEST(CompleteBookSampleTest, EveryDataUriDecodesToTheArchivesBytes) {
  TempDir dir;
  std::string book = JoinSampleEpub(dir);
  std::multiset<std::string> decoded;
  // A multiset keeps repeats: a lamp embedded twice would give three entries against the two
  // expected, where a plain set would hide it.
  for (const std::string& uri : DataUrisIn(book)) decoded.insert(DecodeDataUri(uri));
  // The lamp is shown once, in chapter 1; the wave is the style sheet's
  // heading background, and the sheet is in the head once.
  std::multiset<std::string> expected = {
      SampleMember("OEBPS/images/lamp.png"),
      SampleMember("OEBPS/images/wave.svg")};
  EXPECT_EQ(expected, decoded);
  // Decoding drops the media type, so the types are looked for in the text of the book.
  EXPECT_NE(std::string::npos, book.find("data:image/png;base64,"));
  EXPECT_NE(std::string::npos, book.find("url(\"data:image/svg+xml;base64,"));
}

// Counts the ids first and then follows the links, since a link may lead forward to an element
// that comes later in the book.
TEST(CompleteBookSampleTest, NoIdRepeatsAndEveryInBookLinkHasOneTarget) {
  TempDir dir;
  std::vector<ElementFacts> elements = ElementsOf(JoinSampleEpub(dir));
  std::map<std::string, int> ids;
  for (const ElementFacts& element : elements) {
    if (!element.id.empty()) ++ids[element.id];
  }
  for (const auto& [id, count] : ids) EXPECT_EQ(1, count) << id;
  int in_book_links = 0;
  for (const ElementFacts& element : elements) {
    if (element.tag != "a" || element.href.empty()) continue;
    if (element.href[0] == '#') {
      ++in_book_links;
      // A target that no element has is looked up as 0 and fails just as a repeated one does.
      EXPECT_EQ(1, ids[element.href.substr(1)]) << element.href;
    } else {
      // Any link that is not in the book must be the sample's one outside address, so a href that
      // still names a chapter file fails here.
      EXPECT_EQ("https://example.org/lighthouses", element.href);
    }
  }
  // The fixed count keeps the loop from passing when links are lost. It must be changed when links
  // are added to the sample or taken out.
  EXPECT_EQ(11, in_book_links);
}

// Looks for raw markup, so the order of attributes and the quotes count too. Chapter 2 is the
// third document of the spine after the contents and chapter 1, hence its prefix "doc-3-".
TEST(CompleteBookSampleTest, LinksLeadWhereTheBookMeantThem) {
  TempDir dir;
  std::string book = JoinSampleEpub(dir);
  // The contents: a chapter's section, a fragment in a chapter.
  EXPECT_NE(std::string::npos, book.find("<a href=\"#doc-2\">The Keeper's"));
  // A link to a fragment goes to the fragment's own id and not to the section around it; the id
  // occurs once, so it has no prefix.
  EXPECT_NE(std::string::npos, book.find("<a href=\"#storm\">The night"));
  EXPECT_NE(std::string::npos, book.find("<a href=\"#letter\">A Letter"));
  // Chapter 2's footnote is its own, under a prefix; chapter 1's stays.
  EXPECT_NE(std::string::npos,
            book.find("<a href=\"#doc-3-fn1\" id=\"doc-3-ref1\"><sup>1</sup>"));
  // The way back from the note has to follow the renaming as well, or it would lead to an id that
  // no longer exists.
  EXPECT_NE(std::string::npos, book.find("<p id=\"doc-3-fn1\"><a href=\"#doc-3-ref1\">"));
  EXPECT_NE(std::string::npos, book.find("<a href=\"#fn1\">see its note</a>"));
  EXPECT_NE(std::string::npos, book.find("<a href=\"#toc\">contents</a>"));
}

// Index 3 is chapter 3, the Arabic one. The direction and language are read from the section
// element, because the chapter's own html and body tags are not in the joined book.
TEST(CompleteBookSampleTest, SectionsKeepDirectionLanguageAndOrder) {
  TempDir dir;
  std::vector<ElementFacts> sections = Sections(ElementsOf(JoinSampleEpub(dir)));
  ASSERT_EQ(4u, sections.size());
  EXPECT_EQ("rtl", sections[3].dir);
  EXPECT_EQ("ar", sections[3].lang);
  // "" is what ElementFacts gives for an attribute that is missing, so a direction must not spread
  // from the right-to-left chapter to this one.
  EXPECT_EQ("", sections[1].dir);
  EXPECT_EQ("en", sections[1].lang);
  // Each chapter's text, in reading order, in its own section.
  const struct {
    // An index into sections, counted from 0. Rows of one section must stand together and in
    // reading order, as the loop below searches onward from the last hit.
    int section;
    const char* text;
  } kTexts[] = {{0, "Contents"},
                {1, "The Keeper's First Letter"},
                {1, "the gulls settled on the rail"},
                {1, "Seven gulls, to be exact"},
                {2, "the wind turned north on Tuesday"},
                {2, "Waves climbed the rocks"},
                {2, "tapped it twice to be sure"},
                {3, "وصلت رسالتك بعد العاصفة"},
                {3, "سأكتب لك مرة أخرى"}};
  int section = 0;
  std::size_t at = 0;
  for (const auto& expected : kTexts) {
    // Each section's text is searched from its beginning; within a section the search starts at
    // the previous hit, so texts in the wrong order are not found.
    if (expected.section != section) at = 0;
    section = expected.section;
    std::size_t found = sections[section].text.find(expected.text, at);
    // Has to stop the test, since npos would otherwise become the start of the next search.
    ASSERT_NE(std::string::npos, found) << expected.text;
    at = found;
  }
}

TEST(CompleteBookSampleTest, StyleSheetsGoOnceIntoTheHead) {
  TempDir dir;
  std::string book = JoinSampleEpub(dir);
  std::size_t head_end = book.find("</head>");
  ASSERT_NE(std::string::npos, head_end);
  std::size_t sheet = book.find(".footnotes { font-size: smaller;");
  // A sheet that is missing altogether fails here too, because npos is greater than any position
  // in the head.
  EXPECT_LT(sheet, head_end);
  EXPECT_EQ(std::string::npos, book.find(".footnotes {", sheet + 1));
  // Chapter 2's own <style> is kept to its section.
  std::size_t note_style = book.find(".storm-note:where(.lw-s2 *) { color: #5c1d1d; }");
  // The class in :where() adds nothing to the weight of the selector, so the rule wins or loses
  // against others as it did in the chapter. The 2 matches the class that the section carries
  // below.
  EXPECT_LT(note_style, head_end);
  EXPECT_EQ(std::string::npos, book.find(".storm-note", note_style + 1));
  EXPECT_NE(std::string::npos, book.find("<section id=\"doc-3\" lang=\"en\" class=\"lw-s2\">"));
  // The linked sheet is not tied to a section, so the class numbers start at 2 here and no lw-s1
  // appears.
  EXPECT_EQ(std::string::npos, book.find("lw-s1"));
  // The book has to stand alone: neither a link element nor the name of the sheet's file may
  // remain.
  EXPECT_EQ(std::string::npos, book.find("<link"));
  EXPECT_EQ(std::string::npos, book.find("book.css"));
}

}  // namespace
}  // namespace leafwright

namespace leafwright {
namespace {

using testing::FolderBook;

// One folder to join and the book it must give. The name becomes part of the gtest name, so it
// must be unique and made of letters and digits.
struct FolderCase {
  const char* name;
  // Paths relative to the folder, with their bytes. Pictures and sheets are listed here as well; a
  // file becomes a section only if documents names it too.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> documents;
  // Expected style elements of the head and expected sections of the body, each with its own line
  // ends, as FolderBook adds none.
  std::string styles;
  std::string sections;
};

// The leading :: is needed: inside leafwright, plain testing means the project's own namespace of
// helpers.
class CompleteBookFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CompleteBookFolderTest, WritesTheBookByteForByte) {
  const FolderCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : c.files) WriteBytes(dir / name, bytes);
  EXPECT_TRUE(SameBytes(FolderBook(c.styles, c.sections),
                        JoinFolderBook(dir.path(), c.documents)));
}

// Just the eight signature bytes, with no picture behind them. There is no zero byte among them,
// so turning the array into a std::string keeps them all.
const char kPng[] = "\x89PNG\r\n\x1a\n";  // "iVBORw0KGgo=" in base64

// What can be resolved is rewritten and the rest stays as written: b.html#gone falls back to
// #doc-2, while ../c.html, not one of the documents, is kept. A second "n" becomes doc-2-n and a
// third in the same document doc-2-n-2. The rule p{color:red} is used by both documents and stays
// free, but the print sheet belongs to a.html alone; it is the fourth style element and is held to
// the class lw-s4. The UTF-16 case gives its length, 18, because a C string would end at the first
// zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, CompleteBookFolderTest,
    ::testing::Values(
        FolderCase{"TextAndMarkupStayAsTheyAre",
                   {{"a.html", "<html><head><title>x</title></head>"
                               "<body class=\"c\">\n<P CLASS=x>One &amp; <b>two</B>"
                               "<!-- note -->\n</body></html>\n"}},
                   {"a.html"}, "",
                   "<section id=\"doc-1\" class=\"c\">\n<P CLASS=x>One &amp; "
                   "<b>two</B><!-- note -->\n</section>\n"},
        FolderCase{"HtmlAndBodyGiveDirLangClassAndStyle",
                   {{"a.html", "<html dir=\"rtl\" xml:lang=\"he\" class=\"h\">"
                               "<body lang=\"he-IL\" class=\"b\" style=\"margin:0\">"
                               "<p>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</p></body></html>"}},
                   {"a.html"}, "",
                   "<section id=\"doc-1\" dir=\"rtl\" lang=\"he-IL\" class=\"h b\" "
                   "style=\"margin:0\"><p>\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D</p>"
                   "</section>\n"},
        FolderCase{"RepeatedIdsGetTheSectionsPrefix",
                   {{"a.html", "<body><p id=\"n\">1</p><a href=\"#n\">n</a></body>"},
                    {"b.html", "<body><p id='n'>2</p><a href=\"#n\">n</a>"
                               "<a href=\"a.html#n\">a</a><p id=n>again</p></body>"}},
                   {"a.html", "b.html"}, "",
                   "<section id=\"doc-1\"><p id=\"n\">1</p><a href=\"#n\">n</a>"
                   "</section>\n"
                   "<section id=\"doc-2\"><p id=\"doc-2-n\">2</p>"
                   "<a href=\"#doc-2-n\">n</a><a href=\"#n\">a</a>"
                   "<p id=\"doc-2-n-2\">again</p></section>\n"},
        FolderCase{"LinksForwardToSectionsAndFragments",
                   {{"text/a.html", "<body><a href=\"b.html\">b</a> "
                                    "<a href=\"b.html#there\">t</a> "
                                    "<a href=\"b.html#gone\">g</a> "
                                    "<a href=\"../c.html\">c</a> "
                                    "<a href=\"http://example.org/b.html\">x</a> "
                                    "<a href=\"pic.png\">p</a></body>"},
                    {"text/b.html", "<body><h1 id=\"there\">B</h1></body>"},
                    {"text/pic.png", kPng}},
                   {"text/a.html", "text/b.html"}, "",
                   "<section id=\"doc-1\"><a href=\"#doc-2\">b</a> "
                   "<a href=\"#there\">t</a> <a href=\"#doc-2\">g</a> "
                   "<a href=\"../c.html\">c</a> "
                   "<a href=\"http://example.org/b.html\">x</a> "
                   "<a href=\"pic.png\">p</a></section>\n"
                   "<section id=\"doc-2\"><h1 id=\"there\">B</h1></section>\n"},
        FolderCase{"PicturesAreEmbeddedAndUnreadableOnesStay",
                   {{"t/a.html", "<body><img src=\"../i/p.png\" alt=\"p\"/>"
                                 "<img src=missing.png>"
                                 "<img src=\"../../out.png\">"
                                 "<svg><image xlink:href=\"../i/p.png\"/></svg>"
                                 "<div style=\"background: url('../i/p.png')\"></div>"
                                 "</body>"},
                    {"i/p.png", kPng}},
                   {"t/a.html"}, "",
                   "<section id=\"doc-1\"><img src=\"data:image/png;base64,"
                   "iVBORw0KGgo=\" alt=\"p\"/><img src=missing.png>"
                   "<img src=\"../../out.png\">"
                   "<svg><image xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/>"
                   "</svg><div style=\"background: url(&quot;data:image/png;base64,"
                   "iVBORw0KGgo=&quot;)\"></div></section>\n"},
        FolderCase{"StyleSheetsGoOnceIntoTheHead",
                   {{"a.html", "<head><link rel=\"stylesheet\" href=\"s.css\">"
                               "<style>p{color:red}</style></head><body>a"
                               "<style media=\"print\">p{color:red}</style></body>"},
                    {"b.html", "<head><link rel=\"StyleSheet\" href=\"./s.css\">"
                               "<link rel=\"alternate stylesheet\" href=\"alt.css\">"
                               "<link rel=\"stylesheet\" href=\"gone.css\"></head>"
                               "<body>b<link rel=\"stylesheet\" href=\"gone.css\">"
                               "<style>p{color:red}</style></body>"},
                    {"s.css", "@import 'more.css';\nh1{background:url(p.png)}"},
                    {"more.css", "b{}"},
                    {"alt.css", "i{}"},
                    {"p.png", kPng}},
                   {"a.html", "b.html"},
                   "<style>\nb{}\n</style>\n<style>\n\n"
                   "h1{background:url(\"data:image/png;base64,iVBORw0KGgo=\")}\n"
                   "</style>\n<style>\np{color:red}\n</style>\n"
                   "<style media=\"print\">\np:where(.lw-s4 *){color:red}\n</style>\n",
                   "<section id=\"doc-1\" class=\"lw-s4\">a</section>\n"
                   "<section id=\"doc-2\">b<link rel=\"stylesheet\" href=\"gone.css\">"
                   "</section>\n"},
        FolderCase{"SelfClosedXhtmlElementsAreClosed",
                   {{"a.xhtml", "<?xml version=\"1.0\"?>\n<html><body>"
                                "<a id=\"p1\"/>text<div/><br/><svg><rect/></svg>"
                                "</body></html>"}},
                   {"a.xhtml"}, "",
                   "<section id=\"doc-1\"><a id=\"p1\"/></a>text<div/></div><br/>"
                   "<svg><rect/></svg></section>\n"},
        FolderCase{"ByteOrderMarkAndNoBodyTag",
                   {{"a.html", "\xEF\xBB\xBF<p>just a paragraph</p>\n"}},
                   {"a.html"}, "",
                   "<section id=\"doc-1\"><p>just a paragraph</p>\n</section>\n"},
        FolderCase{"Utf16DocumentsAreReadAsUtf8",
                   {{"a.html", std::string("\xFF\xFE<\0b\0>\0\xE9\0<\0/\0b\0>\0", 18)}},
                   {"a.html"}, "",
                   "<section id=\"doc-1\"><b>\xC3\xA9</b></section>\n"},
        FolderCase{"SectionIdsStayUniqueToo",
                   {{"a.html", "<body><p id=\"doc-2\">x</p><a href=\"b.html\">b</a>"
                               "</body>"},
                    {"b.html", "<body>y</body>"}},
                   {"a.html", "b.html"}, "",
                   "<section id=\"doc-1\"><p id=\"doc-2\">x</p>"
                   "<a href=\"#doc-2-2\">b</a></section>\n"
                   "<section id=\"doc-2-2\">y</section>\n"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// Longer than the documents parsed ahead at once: the sections stay in
// reading order, links lead forward and back, the same picture is embedded
// in every section.
TEST(CompleteBookTest, ALongBookJoinsInReadingOrder) {
  // Must stay above the number of documents parsed ahead at once, or the test no longer reaches
  // past them.
  constexpr int kCount = 40;
  auto name = [](int i) { return "c" + std::to_string(i) + ".html"; };
  // The id expected for paragraph "n" of document i: the first document keeps "n", and i = 1 gives
  // "doc-2-n", since section numbers start at 1.
  auto note_id = [](int i) {
    return i == 0 ? std::string("n") : "doc-" + std::to_string(i + 1) + "-n";
  };
  TempDir dir;
  WriteBytes(dir / "i/p.png", kPng);
  std::vector<std::string> documents;
  std::string sections;
  for (int i = 0; i < kCount; ++i) {
    // The links form a ring: document 0 links forward to an id that is renamed in a later section,
    // and document 39 links back to the plain "n" of the first.
    int next = (i + 1) % kCount;
    documents.push_back("t/" + name(i));
    WriteBytes(dir / documents.back(),
               "<body><p id=\"n\">" + std::to_string(i) +
                   "</p><img src=\"../i/p.png\"><a href=\"" + name(next) +
                   "#n\">next</a></body>");
    // The expected section is built in the same turn as its source, so the two cannot drift apart.
    // The picture's URI is written out in full each time.
    sections += "<section id=\"doc-" + std::to_string(i + 1) + "\"><p id=\"" +
                note_id(i) + "\">" + std::to_string(i) +
                "</p><img src=\"data:image/png;base64,iVBORw0KGgo=\">"
                "<a href=\"#" + note_id(next) + "\">next</a></section>\n";
  }
  EXPECT_TRUE(SameBytes(FolderBook("", sections),
                        JoinFolderBook(dir.path(), documents)));
}

class CompleteEncodedTest
    : public ::testing::TestWithParam<testing::EncodedDocument> {};

// A document in an old encoding, declared each way or not at all, becomes
// a section in UTF-8.
TEST_P(CompleteEncodedTest, JoinsTheSectionInUtf8) {
  TempDir dir;
  WriteBytes(dir / "a.html", GetParam().document);
  // One expected frame serves all the encodings, so each document in the table must hold its text
  // in a single paragraph with a line end before and after it.
  EXPECT_TRUE(SameBytes(
      FolderBook("", "<section id=\"doc-1\">\n<p>" + GetParam().text +
                         "</p>\n</section>\n"),
      JoinFolderBook(dir.path(), {"a.html"})));
}

// The prefix makes the suite "Encodings/CompleteEncodedTest", so it does not clash with the plain
// TEST of the same name below, although gtest wants one fixture class for each suite.
INSTANTIATE_TEST_SUITE_P(
    Encodings, CompleteEncodedTest,
    ::testing::ValuesIn(testing::EncodedDocuments()),
    [](const ::testing::TestParamInfo<testing::EncodedDocument>& info) {
      return info.param.name;
    });

// A style sheet in another encoding is embedded in UTF-8, its @charset
// saying so; one that declares nothing and is not UTF-8 is windows-1252;
// an @import'ed sheet is converted as well.
TEST(CompleteEncodedTest, StyleSheetsJoinInUtf8) {
  TempDir dir;
  // The byte C6 is U+0416 in windows-1251, which is D0 96 in UTF-8. The style element imports a
  // third sheet, so one document reaches sheets in three encodings.
  WriteBytes(dir / "a.html",
             "<html><head><meta charset=\"windows-1251\">"
             "<link rel=\"stylesheet\" href=\"ru.css\">"
             "<link rel=\"stylesheet\" href=\"fr.css\">"
             "<style>@import \"in.css\";</style></head>"
             "<body><p>\xC6</p></body></html>");
  WriteBytes(dir / "ru.css", "@charset \"windows-1251\";\np:after{content:\"\xC6\"}");
  // Declares no encoding, and E9 followed by a quote is not valid UTF-8. As windows-1252 it is
  // U+00E9, or C3 A9; had the document's windows-1251 been used, D0 B9 would come out.
  WriteBytes(dir / "fr.css", "q:after{content:\"\xE9\"}");
  // F6 in KOI8-R is the same letter as C6 in windows-1251, so both sheets must end up with D0 96.
  WriteBytes(dir / "in.css", "@charset \"koi8-r\";\nb:after{content:\"\xF6\"}");
  std::string book = JoinFolderBook(dir.path(), {"a.html"});
  EXPECT_NE(std::string::npos,
            book.find("@charset \"UTF-8\";\np:after{content:\"\xD0\x96\"}"));
  EXPECT_NE(std::string::npos, book.find("q:after{content:\"\xC3\xA9\"}"));
  EXPECT_NE(std::string::npos, book.find("<p>\xD0\x96</p>"));
  // Covers the document's meta element as well as the @charset rule: an old name left in the book
  // would contradict its UTF-8 bytes.
  EXPECT_EQ(std::string::npos, book.find("windows-1251"));
  // The imported sheet is a style element of its own, in UTF-8 too.
  EXPECT_NE(std::string::npos,
            book.find("@charset \"UTF-8\";\nb:after{content:\"\xD0\x96\"}"));
  EXPECT_EQ(std::string::npos, book.find("koi8-r"));
}

// A spine that names one file three times, by items whose hrefs differ in
// their fragments and spellings: the file is one section, and a link to the
// third entry's fragment lands on that fragment.
TEST(CompleteBookTest, EachFileOnceWhateverItsFragmentOrSpelling) {
  TempDir dir;
  WriteBytes(dir / "text/ch.html",
             "<body><p id=\"o1\">One</p><p id=\"o2\">Two</p>"
             "<p id=\"o3\">Three</p></body>");
  // %68 is "h", so "./c%68.html" is ch.html once it is decoded and the "./" is dropped. Both links
  // must find the one section.
  WriteBytes(dir / "text/b.html",
             "<body><a href=\"ch.html#o3\">third</a>"
             "<a href=\"./c%68.html#o2\">second</a></body>");
  WriteBytes(dir / "book.opf", testing::kThreeTimesOnePackage);
  ConversionRequest request;
  request.input_file_name = dir / "book.opf";
  // Author and title have to match the "A" and "T" that FolderBook puts into the expected title
  // and headings.
  request.author = "A";
  request.title = "T";
  request.output_name_chosen = true;
  request.save_dialog_file_name = dir / "out.html";
  request.complete = true;
  testing::RecordingReporter reporter;
  // Stops the test on failure, because the comparison below needs the written book.
  ASSERT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  // Section numbers count files and not entries of the spine, so b.html is doc-2. The ids o2 and
  // o3 occur once in the book and need no prefix.
  EXPECT_TRUE(SameBytes(
      FolderBook("",
                 "<section id=\"doc-1\"><p id=\"o1\">One</p><p id=\"o2\">Two"
                 "</p><p id=\"o3\">Three</p></section>\n"
                 "<section id=\"doc-2\"><a href=\"#o3\">third</a>"
                 "<a href=\"#o2\">second</a></section>\n"),
      ReadBytes(dir / "out.html")));
}

// Unpacks the sample into a folder, converts it through its package file and compares the result
// with the book joined straight from the archive.
TEST(CompleteBookTest, AnUnpackedEpubJoinsAsTheEpubDoes) {
  TempDir dir;
  EpubArchive archive(testing::SampleEpubPath());
  ASSERT_EQ(0, archive.Open());
  // The members are listed by name. A file that the sample's chapters come to use must be added
  // here, or the unpacked book would lack it and differ.
  for (const char* name :
       {"META-INF/container.xml", "OEBPS/content.opf", "OEBPS/contents.xhtml",
        "OEBPS/text/chapter1.xhtml", "OEBPS/text/chapter2.xhtml",
        "OEBPS/text/chapter3.xhtml", "OEBPS/styles/book.css",
        "OEBPS/images/lamp.png", "OEBPS/images/wave.svg"}) {
    std::string bytes;
    ASSERT_EQ(0, archive.ReadWhole(name, &bytes));
    WriteBytes(dir / name, bytes);
  }
  // No output name is chosen here, so the driver makes it from author and title and puts the book
  // beside the package file. These two must equal the ones in JoinSampleEpub.
  ConversionRequest request;
  request.input_file_name = dir / "OEBPS/content.opf";
  request.author = "Mira Holt";
  request.title = "The Lighthouse Letters";
  request.complete = true;
  testing::RecordingReporter reporter;
  ASSERT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  // A second folder keeps the two books and their files apart.
  TempDir other;
  EXPECT_TRUE(SameBytes(
      JoinSampleEpub(other),
      ReadBytes(dir / "OEBPS/Mira Holt - The Lighthouse Letters.html")));
}

// A readable document comes before the missing one, so the stop is tried with a valid start of the
// list and not with an empty book.
TEST(CompleteBookTest, ADocumentThatCannotBeReadStopsTheConversion) {
  TempDir dir;
  WriteBytes(dir / "a.html", "<body>a</body>");
  FolderBookSource source(dir.path());
  BookContext book;
  book.output_file_name = dir / "book.html";
  TextFile output(book.output_file_name);
  ASSERT_EQ(0, output.OpenReplace());
  // Caught by hand and not with EXPECT_THROW, because the message is checked too. Another type of
  // exception would go past this and fail the test.
  try {
    WriteCompleteBook(source, {"a.html", "text/missing.html"}, book, output);
    // Reached only when WriteCompleteBook returns normally.
    ADD_FAILURE() << "no fatal stop";
  } catch (const FatalStopRequest& stop) {
    // Only the first part that SplitReason gives is compared; the path in it must be the full one,
    // with the folder in front.
    EXPECT_EQ("Fatal error! Unable to open file: " + (dir / "text/missing.html"),
              SplitReason(stop.message).first);
  }
  // Discard has to come before the listing, which expects the input alone: neither a half-written
  // book nor another file may be left.
  output.Discard();
  EXPECT_EQ(std::vector<std::string>{"a.html"}, testing::ListFolder(dir.path()));
}

// The table of contents of a package whose spine does not hold it opens
// the book (after a cover).
const char kChapterOne[] = "<body><h1 id=\"s\">One</h1></body>";
// The link back names a file and a fragment, and becomes "#s" in the book, since that id occurs
// once.
const char kChapterTwo[] = "<body><h1>Two</h1><a href=\"c1.html#s\">back</a></body>";
// Holds a nested list, an entity, markup inside a label and an outside link. The same nav is used
// both out of the spine and in it, and the two tests expect different treatment.
const char kNav[] =
    "<html><body><nav epub:type=\"toc\"><h1>Contents</h1><ol>"
    "<li><a href=\"text/c1.html\">One &amp; <b>only</b></a><ol>"
    "<li><a href=\"text/c1.html#s\">Its start</a></li></ol></li>"
    "<li><a href=\"text/c2.html\">Two</a></li>"
    "<li><a href=\"http://example.org/\">Away</a></li></ol></nav></body></html>";

// The two chapters are always in the manifest, after the given items. The spine is left to the
// caller, as it decides whether the contents are a document of the book.
std::string Package(const std::string& items, const std::string& spine) {
  return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\">"
         "<manifest>" + items +
         "<item id=\"c1\" href=\"text/c1.html\" media-type=\"application/xhtml+xml\"/>"
         "<item id=\"c2\" href=\"text/c2.html\" media-type=\"application/xhtml+xml\"/>"
         "</manifest>" + spine + "</package>";
}

// The nav is in the manifest but not in the spine, so the book must write a contents list of its
// own, between the cover and the first chapter.
TEST(CompleteBookContentsTest, ABookWithANavOnlyOpensWithIt) {
  TempDir dir;
  // The img has no src, so there is nothing to embed and the element is expected unchanged.
  WriteBytes(dir / "text/cover.html", "<body><img alt=\"cover\"></body>");
  WriteBytes(dir / "text/c1.html", kChapterOne);
  WriteBytes(dir / "text/c2.html", kChapterTwo);
  WriteBytes(dir / "nav.xhtml", kNav);
  WriteBytes(dir / "book.opf",
             Package("<item id=\"nav\" href=\"nav.xhtml\" properties=\"nav\" "
                     "media-type=\"application/xhtml+xml\"/>"
                     "<item id=\"cover\" href=\"text/cover.html\"/>",
                     "<spine><itemref idref=\"cover\"/><itemref idref=\"c1\"/>"
                     "<itemref idref=\"c2\"/></spine>"));
  // The list is built anew: h1 becomes h2 and the b inside a label is dropped, while &amp; stays
  // escaped. The nav takes no section number, so with the cover as doc-1 the chapters are doc-2
  // and doc-3, and the links must allow for that.
  EXPECT_TRUE(SameBytes(
      testing::FolderBook("",
                 "<section id=\"doc-1\"><img alt=\"cover\"></section>\n"
                 "<nav role=\"doc-toc\">\n<h2>Contents</h2>\n\n<ol>\n"
                 "<li><a href=\"#doc-2\">One &amp; only</a>\n<ol>\n"
                 "<li><a href=\"#s\">Its start</a></li>\n</ol></li>\n"
                 "<li><a href=\"#doc-3\">Two</a></li>\n"
                 "<li><a href=\"http://example.org/\">Away</a></li>\n</ol>\n</nav>\n"
                 "<section id=\"doc-2\"><h1 id=\"s\">One</h1></section>\n"
                 "<section id=\"doc-3\"><h1>Two</h1><a href=\"#s\">back</a></section>\n"),
      testing::JoinCompletePackage(dir.path())));
}

// The package offers no nav here, only an NCX that the spine names in its toc attribute. Its
// nested navPoint must become a nested list.
TEST(CompleteBookContentsTest, ABookWithAnNcxOnlyOpensWithIt) {
  TempDir dir;
  WriteBytes(dir / "text/c1.html", kChapterOne);
  WriteBytes(dir / "text/c2.html", kChapterTwo);
  // The label "Start &lt;s&gt;" reads as "Start <s>" once the XML is parsed, so it has to be
  // escaped again when it is written.
  WriteBytes(dir / "toc.ncx",
             "<?xml version=\"1.0\"?><ncx><navMap>"
             "<navPoint><navLabel><text>One</text></navLabel>"
             "<content src=\"text/c1.html\"/><navPoint><navLabel><text>Start "
             "&lt;s&gt;</text></navLabel><content src=\"text/c1.html#s\"/></navPoint>"
             "</navPoint><navPoint><navLabel><text>Two</text></navLabel>"
             "<content src=\"text/c2.html\"/></navPoint></navMap></ncx>");
  WriteBytes(dir / "book.opf",
             Package("<item id=\"ncx\" href=\"toc.ncx\" "
                     "media-type=\"application/x-dtbncx+xml\"/>",
                     "<spine toc=\"ncx\"><itemref idref=\"c1\"/>"
                     "<itemref idref=\"c2\"/></spine>"));
  // This NCX has no title, so no heading is written and an empty line stands in its place. Without
  // a cover the contents come first, and the first chapter is doc-1.
  EXPECT_TRUE(SameBytes(
      testing::FolderBook("",
                 "<nav role=\"doc-toc\">\n\n<ol>\n"
                 "<li><a href=\"#doc-1\">One</a>\n<ol>\n"
                 "<li><a href=\"#s\">Start &lt;s&gt;</a></li>\n</ol></li>\n"
                 "<li><a href=\"#doc-2\">Two</a></li>\n</ol>\n</nav>\n"
                 "<section id=\"doc-1\"><h1 id=\"s\">One</h1></section>\n"
                 "<section id=\"doc-2\"><h1>Two</h1><a href=\"#s\">back</a></section>\n"),
      testing::JoinCompletePackage(dir.path())));
}

// Offers both kinds of contents at once. As the nav is already a document of the spine, no second
// list may be made from it or from the NCX.
TEST(CompleteBookContentsTest, ANavInTheSpineStaysWhereItIs) {
  TempDir dir;
  WriteBytes(dir / "text/c1.html", kChapterOne);
  WriteBytes(dir / "text/c2.html", kChapterTwo);
  WriteBytes(dir / "nav.xhtml", kNav);
  WriteBytes(dir / "toc.ncx",
             "<ncx><navMap><navPoint><navLabel><text>x</text></navLabel>"
             "<content src=\"text/c1.html\"/></navPoint></navMap></ncx>");
  // The properties attribute is a list of words, here "scripted nav". The nav stands between the
  // chapters, so moving it to the front would show.
  WriteBytes(dir / "book.opf",
             Package("<item id=\"nav\" href=\"nav.xhtml\" properties=\"scripted nav\"/>"
                     "<item id=\"ncx\" href=\"toc.ncx\" "
                     "media-type=\"application/x-dtbncx+xml\"/>",
                     "<spine toc=\"ncx\"><itemref idref=\"c1\"/><itemref idref=\"nav\"/>"
                     "<itemref idref=\"c2\"/></spine>"));
  std::string book = testing::JoinCompletePackage(dir.path());
  // "doc-toc" is the role of the contents list that the writer makes itself, so its absence means
  // that none was added.
  EXPECT_EQ(std::string::npos, book.find("doc-toc"));
  // As an ordinary section the nav keeps its own markup, h1 included, and takes the number 2.
  EXPECT_NE(std::string::npos,
            book.find("<section id=\"doc-1\"><h1 id=\"s\">One</h1></section>\n"
                      "<section id=\"doc-2\"><nav epub:type=\"toc\"><h1>Contents"));
  // Its links are still rewritten like those of other sections, but the b in the label stays,
  // unlike in a list that is built anew.
  EXPECT_NE(std::string::npos,
            book.find("<li><a href=\"#doc-1\">One &amp; <b>only</b></a><ol>"));
}

}  // namespace
}  // namespace leafwright
