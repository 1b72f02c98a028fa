/*
 * Exercises the conversion of an e-book package into one joined HTML book. A typical test writes
 * content documents and a package into a temporary folder, converts it in process through
 * ConvertBook or by running the command line tool, and compares the output byte for byte with an
 * expected header, bodies and end. The cases cover two ways of reading a package: as XML when it
 * is well-formed, and otherwise line by line by searching for fixed text. The remaining tests
 * cover conversions that must fail, where the outcome, the message and the names in the book's
 * folder are checked. There a package has to be written before the folder is listed, and the
 * folder listed before the conversion starts.
 */
#include "conversion/plain/package.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "conversion/book/book_source.h"
#include "conversion/book/package_text.h"
#include "conversion/driver.h"
#include "conversion/files/path_rules.h"
#include "conversion/files/text_file.h"
#include "tests/package_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::FirstLine;
using testing::CaseName;
using testing::ConvertToolPath;
using testing::FileExists;
using testing::JoinedPackage;
using testing::JoinPackage;
using testing::kAuthor;
using testing::kOneDocumentPackage;
using testing::kOutputName;
using testing::kPackageName;
using testing::kTitle;
using testing::ListFolder;
using testing::PackageHeader;
using testing::PackageRequest;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RecordingReporter;
using testing::RunProgram;
using testing::SameBytes;
using testing::TempDir;
using testing::Utf16Bytes;
using testing::WriteBytes;

// Messages are compared whole, so the wording here has to equal the converter's letter for letter.
const std::string kWrongFormat = "Selected file have wrong format!";
// A prefix: the tests append the full path of the output file, and for the command line also a
// line feed.
const std::string kSuccess = "Successfully make file ";

// A content document stored as UTF-16, and its body in UTF-8.
const std::u16string kUtf16Document =
    u"<html>\n<head><title>\u00c9t\u00e9</title></head>\n<body>\n"
    u"<p>Caf\u00e9 \U0001D11E</p>\n</body>\n</html>\n";
// Three line feeds end the body: one belongs to the paragraph's own line, and the lines of the
// closing body and html tags each leave an empty line behind. The clef is a surrogate pair in
// UTF-16 and four bytes in UTF-8, so a conversion that treats each 16-bit unit alone fails here.
const std::string kUtf16Body = "<p>Caf\xC3\xA9 \xF0\x9D\x84\x9E</p>\n\n\n";

// The content documents that every package case may name; each body is one
// word that tells which document was joined.
void WriteDocuments(const TempDir& dir) {
  // The line holding the closing body tag stays as an empty line, so this document joins as "ONE"
  // and two line feeds, while c2 below, which has no closing tag, joins as "TWO" and one. The
  // expected bodies throughout depend on this difference.
  WriteBytes(dir / "c1.html", "<html>\n<body>\nONE\n</body>\n");
  WriteBytes(dir / "c2.html", "<body>\nTWO\n");
  WriteBytes(dir / "c10.html", "<body>\nTEN\n");
  WriteBytes(dir / "toc.html", "<body>\nTOC\n");
  WriteBytes(dir / "other.html", "<body>\nOTHER\n");
  // This also makes "text" a folder inside the book, which DocumentThatIsAFolderCannotBeOpened
  // relies on.
  WriteBytes(dir / "text/ch1.html", "<body>\nCH1\n");
  // The blank in the name is reached through the href "Chapter%201.xhtml#start", so the escape has
  // to be decoded and the fragment cut off before the file is opened.
  WriteBytes(dir / "Chapter 1.xhtml", "<body>\nSPACE\n");
  // Both byte orders of the same text must give the same kUtf16Body.
  WriteBytes(dir / "le.html", Utf16Bytes(kUtf16Document, false));
  WriteBytes(dir / "be.html", Utf16Bytes(kUtf16Document, true));
}

// A package and what its spine joins.
struct PackageCase {
  // GoogleTest wants the names of parameterized cases to be unique within a suite and made of
  // letters, digits and underscores, so a new case has to keep to that.
  const char* name;
  // A std::string and not a C string, because the UTF-16 case holds zero bytes that would end a C
  // string early.
  std::string package;
  // Just the joined bodies in the order of the spine; JoinedPackage supplies what surrounds them
  // in the finished book.
  std::string bodies;
};

// GoogleTest finds this operator when it prints a parameter, so a failure shows the case's name
// and not the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PackageCase& package_case) {
  return out << package_case.name;
}

// The usual manifest of c1 and c2.
const std::string kManifest =
    "<manifest>\n"
    "<item id=\"c1\" href=\"c1.html\" media-type=\"text/x-oeb1-document\"/>\n"
    "<item id=\"c2\" href=\"c2.html\" media-type=\"text/x-oeb1-document\"/>\n"
    "</manifest>\n";

// Each parameter is one package, run against the same set of documents, so a case needs nothing
// but its package text and the bodies it expects.
class PackageTest : public ::testing::TestWithParam<PackageCase> {};

// The expected bodies depend on which reading a package gets. An entry with linear="no" in front
// of idref adds nothing in the Spine cases, which lack a single root element and are searched by
// line, whereas SingleQuotesLinearFirstAndDoubleBlanks is well-formed XML and joins such an entry.
// A new case should therefore be checked for well-formedness first, since one stray '&' moves it
// to the other rules.
TEST_P(PackageTest, JoinsTheSpine) {
  TempDir dir;
  WriteDocuments(dir);
  WriteBytes(dir / kPackageName, GetParam().package);
  EXPECT_TRUE(SameBytes(JoinedPackage(GetParam().bodies), JoinPackage(dir)));
}

// Which lines are spine entries and which identifier each gives.
INSTANTIATE_TEST_SUITE_P(
    Spine, PackageTest,
    ::testing::Values(
        PackageCase{"LinearNoAfterIdref",
                    kManifest + "<spine>\n"
                                "<itemref idref=\"c1\" linear=\"no\"/>\n"
                                "<itemref idref=\"c2\"/>\n</spine>\n",
                    "ONE\n\nTWO\n"},
        PackageCase{"AttributeBeforeIdrefIsNoSpineEntry",
                    kManifest + "<spine>\n"
                                "<itemref linear=\"no\" idref=\"c1\"/>\n"
                                "<itemref idref=\"c2\"/>\n</spine>\n",
                    "TWO\n"},
        PackageCase{"SpineTagWithTocOnTheSameLine",
                    "<item id=\"ncx\" href=\"toc.html\"/>\n" + kManifest +
                        "<spine toc=\"ncx\"><itemref idref=\"c1\"/>\n"
                        "<itemref idref=\"c2\"/>\n</spine>\n",
                    "TOC\nTWO\n"},
        PackageCase{"TwoItemrefsOnOneLine",
                    kManifest + "<spine>\n<itemref idref=\"c2\"/>"
                                "<itemref idref=\"c1\"/>\n</spine>\n",
                    "TWO\n"},
        PackageCase{"UnknownIdentifierAddsNothing",
                    kManifest + "<itemref idref=\"c3\"/>\n"
                                "<itemref idref=\"c2\"/>\n",
                    "TWO\n"},
        PackageCase{"SameIdentifierTwiceIsJoinedOnce",
                    kManifest + "<itemref idref=\"c1\"/>\n"
                                "<itemref idref=\"c2\"/>\n"
                                "<itemref idref=\"c1\"/>\n",
                    "ONE\n\nTWO\n"},
        PackageCase{"LastLineWithoutLf",
                    kManifest + "<itemref idref=\"c2\"/>\n"
                                "<itemref idref=\"c1\"/>",
                    "TWO\nONE\n\n"},
        PackageCase{"CrLfLineEnds",
                    "<manifest>\r\n<item id=\"c1\" href=\"c1.html\"/>\r\n"
                    "<item id=\"c2\" href=\"c2.html\"/>\r\n</manifest>\r\n"
                    "<spine>\r\n<itemref idref=\"c2\"/>\r\n"
                    "<itemref idref=\"c1\"/>\r\n</spine>\r\n",
                    "TWO\nONE\n\n"},
        // With one double quote only, the identifier runs to the end of the
        // line, its CR included, and the needle still ends at a quote.
        PackageCase{"IdentifierRunningToTheLineEnd",
                    "<item id=\"c2\" href=\"c2.html\"/>\n"
                    "<item id=\"c2\r\n"
                    "<item id=\"c2\r\" href=\"other.html\"/>\n"
                    "<itemref idref=\"c2\r\n",
                    "OTHER\n"},
        PackageCase{"EmptyIdentifier",
                    "<item id=\"\" href=\"c2.html\"/>\n<itemref idref=\"\"/>\n",
                    "TWO\n"},
        PackageCase{"SpineBeforeTheManifest",
                    "<spine><itemref idref=\"c2\"/></spine>\n" + kManifest,
                    "TWO\n"},
        PackageCase{"EndByteEndsThePackage",
                    "<item id=\"c1\" href=\"c1.html\"/>\n<itemref idref=\"c1\"/>"
                    "\n<itemref idref=\"c2\"/>\n" + std::string(1, 26) +
                        "\n<item id=\"c2\" href=\"c2.html\"/>\n"
                        "<itemref idref=\"c1\"/>\n",
                    "ONE\n\n"}),
    CaseName<PackageCase>);

// Which line is the manifest item line of an identifier, and what file it
// names.
INSTANTIATE_TEST_SUITE_P(
    Manifest, PackageTest,
    ::testing::Values(
        PackageCase{"NeedleEndsAtTheClosingQuote",
                    "<item id=\"c10\" href=\"c10.html\"/>\n"
                    "<item id=\"c1\" href=\"c1.html\"/>\n"
                    "<itemref idref=\"c1\"/>\n<itemref idref=\"c10\"/>\n",
                    "ONE\n\nTEN\n"},
        PackageCase{"XmlIdAndMyidMatch",
                    "<item xml:id=\"c1\" href=\"c1.html\"/>\n"
                    "<item myid=\"c2\" href=\"c2.html\"/>\n"
                    "<itemref idref=\"c2\"/>\n<itemref idref=\"c1\"/>\n",
                    "TWO\nONE\n\n"},
        PackageCase{"EarlierMetadataLineWithTheNeedleWins",
                    "<meta id=\"c1\" href=\"other.html\"/>\n" + kManifest +
                        "<itemref idref=\"c1\"/>\n",
                    "OTHER\n"},
        PackageCase{"EarlierLineWithTheNeedleButNoHrefAddsNothing",
                    "<dc:title id=\"c1\">Book</dc:title>\n" + kManifest +
                        "<itemref idref=\"c1\"/>\n<itemref idref=\"c2\"/>\n",
                    "TWO\n"},
        PackageCase{"NeedleInsideAnotherAttributesValue",
                    "<meta content='see id=\"c1\"' href=\"other.html\"/>\n" +
                        kManifest + "<itemref idref=\"c1\"/>\n",
                    "OTHER\n"},
        PackageCase{"OverlappingNeedles",
                    "<item id=\"id=\"c1\" href=\"c10.html\"/>\n" + kManifest +
                        "<itemref idref=\"c1\"/>\n<itemref idref=\"id=\"/>\n",
                    "TEN\n"},
        PackageCase{"HrefBeforeId",
                    "<item href=\"c2.html\" id=\"c2\"/>\n"
                    "<itemref idref=\"c2\"/>\n",
                    "TWO\n"},
        PackageCase{"FirstHrefOfTheLineCounts",
                    "<item href=\"c2.html\" id=\"c1\" href=\"c1.html\"/>\n"
                    "<itemref idref=\"c1\"/>\n",
                    "TWO\n"},
        PackageCase{"FileInASubfolder",
                    "<item id=\"c1\" href=\"text/ch1.html\"/>\n"
                    "<itemref idref=\"c1\"/>\n",
                    "CH1\n"},
        PackageCase{"HrefWithoutClosingQuote",
                    "<item id=\"c1\" href=\"c2.html\n<itemref idref=\"c1\"/>\n",
                    "TWO\n"}),
    CaseName<PackageCase>);

// A package around the given manifest items and spine, laid out one element
// per line as e-book writers do.
std::string XmlPackageWithSpine(const std::string& items,
                                const std::string& spine) {
  // The title's ampersand is escaped to keep the package well-formed. With a bare '&', as in
  // NotWellFormedReadLineByLine, the same layout would be read line by line. The items and the
  // spine must bring their own line feeds, as they are inserted unchanged.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
         "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
         "    <dc:title>Q&amp;A</dc:title>\n"
         "  </metadata>\n"
         "  <manifest>\n" + items + "  </manifest>\n" + spine +
         "</package>\n";
}

// The same with the given spine entries inside a spine of their own lines.
std::string XmlPackage(const std::string& items, const std::string& itemrefs) {
  // The toc attribute names the "ncx" item. Read as XML it is no spine entry, so the bodies
  // expected from these packages hold no "TOC".
  return XmlPackageWithSpine(
      items, "  <spine toc=\"ncx\">\n" + itemrefs + "  </spine>\n");
}

// The item for toc.html comes first and has the identifier that the spine's toc attribute names. A
// reader that takes the first quoted value on a spine line would join "TOC", which makes such a
// mistake visible in the output.
const std::string kXmlItems =
    "    <item id=\"ncx\" href=\"toc.html\" media-type=\"application/x-dtbncx+xml\"/>\n"
    "    <item id=\"c1\" href=\"c1.html\" media-type=\"application/xhtml+xml\"/>\n"
    "    <item id=\"c2\" href=\"c2.html\" media-type=\"application/xhtml+xml\"/>\n";

// A minified package: the whole of it on one line.
const std::string kMinifiedPackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><package "
    "xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\"><metadata><dc:title "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">T</dc:title></metadata>"
    "<manifest><item id=\"ncx\" href=\"toc.html\"/><item id=\"c2\" "
    "href=\"c2.html\"/><item id=\"c1\" href=\"c1.html\"/></manifest><spine "
    "toc=\"ncx\"><itemref idref=\"c2\"/><itemref idref=\"c1\"/>"
    "<itemref idref=\"c2\"/></spine></package>";

// Packages as real books come: each joins completely, in order.
INSTANTIATE_TEST_SUITE_P(
    RealLayouts, PackageTest,
    ::testing::Values(
        PackageCase{"MinifiedOntoOneLine", kMinifiedPackage,
                    "TWO\nONE\n\n"},
        PackageCase{"SpineOnOneLineWithToc",
                    XmlPackageWithSpine(kXmlItems,
                                        "  <spine toc=\"ncx\"><itemref "
                                        "idref=\"c2\"/><itemref "
                                        "idref=\"c1\"/></spine>\n"),
                    "TWO\nONE\n\n"},
        PackageCase{"ItemAttributesOverSeveralLines",
                    XmlPackage("    <item\n      id=\"c1\"\n"
                               "      href=\"c1.html\"\n"
                               "      media-type=\"application/xhtml+xml\"/>\n"
                               "    <item id=\"c2\"\n      href=\"c2.html\"/>\n",
                               "    <itemref\n      idref=\"c1\"/>\n"
                               "    <itemref idref=\"c2\"\n/>\n"),
                    "ONE\n\nTWO\n"},
        PackageCase{"SeveralItemrefsOnALine",
                    XmlPackage(kXmlItems,
                               "    <itemref idref=\"c1\"/><itemref "
                               "idref=\"c2\"/><itemref idref=\"c1\"/>\n"
                               "    <itemref idref=\"c2\"/><itemref "
                               "idref=\"c2\"/>\n"),
                    "ONE\n\nTWO\n"},
        PackageCase{"Utf16PackageAndUtf16Documents",
                    Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                               u"<package><manifest>\n"
                               u"<item id=\"le\" href=\"le.html\"/>\n"
                               u"<item id=\"be\" href=\"be.html\"/>\n"
                               u"<item id=\"c1\" href=\"c1.html\"/>\n"
                               u"</manifest><spine>\n"
                               u"<itemref idref=\"le\"/>\n"
                               u"<itemref idref=\"c1\"/>\n"
                               u"<itemref idref=\"be\"/>\n"
                               u"</spine></package>\n",
                               false),
                    kUtf16Body + "ONE\n\n" + kUtf16Body},
        PackageCase{"SingleQuotesLinearFirstAndDoubleBlanks",
                    XmlPackage("    <item id='c1' href='c1.html'/>\n"
                               "    <item href=\"c2.html\" id=\"c2\"/>\n",
                               "    <itemref linear=\"yes\" idref=\"c2\"/>\n"
                               "    <itemref  idref='c1'  linear=\"no\"/>\n"),
                    "TWO\nONE\n\n"},
        PackageCase{"EscapedSpaceInHref",
                    XmlPackage("    <item id=\"s\" href=\"Chapter%201.xhtml#start\"/>\n",
                               "    <itemref idref=\"s\"/>\n"),
                    "SPACE\n"},
        // The layouts that joined before packages were read as XML join as
        // they did.
        PackageCase{"OneElementPerLine",
                    XmlPackage(kXmlItems, "    <itemref idref=\"c2\"/>\n"
                                          "    <itemref idref=\"c1\"/>\n"),
                    "TWO\nONE\n\n"},
        PackageCase{"CrLfLineEndsAndUtf8ByteOrderMark",
                    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<package>\r\n"
                    "<manifest>\r\n<item id=\"c1\" href=\"c1.html\"/>\r\n"
                    "<item id=\"c2\" href=\"c2.html\"/>\r\n</manifest>\r\n"
                    "<spine>\r\n<itemref idref=\"c2\"/>\r\n"
                    "<itemref idref=\"c1\"/>\r\n</spine>\r\n</package>\r\n",
                    "TWO\nONE\n\n"},
        PackageCase{"OpfPrefixes",
                    "<?xml version=\"1.0\"?>\n<opf:package "
                    "xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
                    "<opf:manifest>\n<opf:item id=\"c1\" href=\"c1.html\"/>\n"
                    "</opf:manifest>\n<opf:spine>\n<opf:itemref idref=\"c1\"/>\n"
                    "</opf:spine>\n</opf:package>\n",
                    "ONE\n\n"},
        PackageCase{"UpwardPathsSubfoldersAndDottedIds",
                    XmlPackage("    <item id=\"ch.1\" href=\"text/ch1.html\"/>\n"
                               "    <item id=\"ch.1.2\" href=\"text/../c2.html\"/>\n",
                               "    <itemref idref=\"ch.1.2\"/>\n"
                               "    <itemref idref=\"ch.1\"/>\n"),
                    "TWO\nCH1\n"},
        // Not well-formed (an unescaped '&'): read line by line as before,
        // the second entry with its attribute before idref passed over and
        // the href taken unchanged.
        PackageCase{"NotWellFormedReadLineByLine",
                    "<?xml version=\"1.0\"?>\n<package>\n"
                    "<metadata><dc:title>Q&A</dc:title></metadata>\n"
                    "<manifest>\n<item id=\"c1\" href=\"c1.html\"/>\n"
                    "<item id=\"c2\" href=\"c2.html\"/>\n</manifest>\n"
                    "<spine toc=\"ncx\">\n<itemref idref=\"c2\"/>\n"
                    "<itemref linear=\"no\" idref=\"c1\"/>\n"
                    "<itemref idref=\"c1\"/><itemref idref=\"c2\"/>\n"
                    "</spine>\n</package>\n",
                    "TWO\nONE\n\n"}),
    CaseName<PackageCase>);

// A spine that names one file three times, by items whose hrefs differ in
// their fragments and spellings: its body is joined once, at its first place.
TEST(PackageSpineTest, EachFileOnceWhateverItsFragmentOrSpelling) {
  // The two files are the same whatever the hrefs look like, so the duplicates have to be
  // recognised by the file an href leads to and not by its text or by the item's identifier.
  TempDir dir;
  WriteBytes(dir / "text/ch.html", "<body>\n<p>One two three</p>\n</body>\n");
  WriteBytes(dir / "text/b.html", "<body>\n<p>B</p>\n");
  WriteBytes(dir / kPackageName, testing::kThreeTimesOnePackage);
  EXPECT_TRUE(SameBytes(JoinedPackage("<p>One two three</p>\n\n<p>B</p>\n"),
                        JoinPackage(dir)));
}

// Nearly as many spine entries as a package may hold (900,000), all naming
// one document: it is joined once, and each repeated entry costs a look-up.
TEST(PackageSpineTest, ASpineOfNearlyAMillionEntriesNamingOneDocument) {
  TempDir dir;
  WriteBytes(dir / "a.html", "<body>\nA\n");
  std::string spine;
  // Each entry is 18 bytes, so the spine is 16,200,000 bytes. The lines have no angle brackets:
  // the search by line needs just the text "itemref idref=" followed by a double quote. Work that
  // grew with the number of earlier entries for each repeated one would make this test extremely
  // slow.
  for (int i = 0; i < 900000; ++i) spine += "itemref idref=\"a\"\n";
  // The 64 spare bytes cover the item line of 29 bytes put in front of the spine. The check is an
  // assertion because a package above the limit would test something else.
  ASSERT_LE(spine.size() + 64, kPackageSizeLimit);
  WriteBytes(dir / kPackageName, "<item id=\"a\" href=\"a.html\"/>\n" + spine);
  EXPECT_TRUE(SameBytes(JoinedPackage("A\n"), JoinPackage(dir)));
}

// Builds the indented twin from kMinifiedPackage itself, so both packages hold the same elements
// in the same order and differ in white space alone.
TEST(PackageLayoutTest, MinifiedAndPrettyPrintedTwinsGiveTheSameBook) {
  std::string pretty;
  int depth = 0;
  // Every round starts with "at" on a '<' and takes one tag plus the text up to the next '<'. This
  // relies on the minified package having no '>' inside an attribute value, and on each '<' having
  // its '>', since a failed find plus one would wrap to zero.
  for (std::size_t at = 0; at < kMinifiedPackage.size();) {
    std::size_t end = kMinifiedPackage.find('>', at) + 1;
    std::string tag = kMinifiedPackage.substr(at, end - at);
    std::size_t text_end = kMinifiedPackage.find('<', end);
    if (text_end == std::string::npos) text_end = kMinifiedPackage.size();
    std::string text = kMinifiedPackage.substr(end, text_end - end);
    // Lowered before the line is written, so that a closing tag gets the same indentation as its
    // opening tag.
    if (tag[1] == '/') --depth;
    pretty += std::string(2 * depth, ' ') + tag + text + "\n";
    // Depth grows just for an opening tag whose closing tag will come round as a tag of its own.
    // That leaves out closing tags, the XML declaration, self-closing tags, and a tag followed by
    // text, because its closing tag is consumed further down and would not lower the depth again.
    if (tag[1] != '/' && tag[1] != '?' && tag[tag.size() - 2] != '/' &&
        text.empty()) {
      ++depth;
    }
    at = text_end;
    if (!text.empty()) {  // the text's closing tag stays on its line
      end = kMinifiedPackage.find('>', at) + 1;
      // The line feed is already in place, so the closing tag goes in before it: the title's line,
      // ending in "T" and a line feed, becomes "T</dc:title>" and the line feed. White space added
      // inside the title would change its text.
      pretty.insert(pretty.size() - 1, kMinifiedPackage.substr(at, end - at));
      at = end;
    }
  }
  // Guards the layout code above: manifest is at depth 1 with two blanks and its items at depth 2
  // with four. Without this check, a twin that was still on one line would pass the comparison and
  // prove nothing.
  ASSERT_NE(pretty.find("\n  <manifest>\n    <item id=\"ncx\""),
            std::string::npos) << pretty;
  TempDir minified;
  TempDir twin;
  WriteDocuments(minified);
  WriteDocuments(twin);
  WriteBytes(minified / kPackageName, kMinifiedPackage);
  WriteBytes(twin / kPackageName, pretty);
  std::string book = JoinPackage(minified);
  // The first book is checked against fixed bytes before the two are compared, as two equally
  // wrong books would also be equal.
  EXPECT_TRUE(SameBytes(JoinedPackage("TWO\nONE\n\n"), book));
  EXPECT_TRUE(SameBytes(book, JoinPackage(twin)));
}

// The manifest search as a plain search of every line from the package's
// start, for comparison: the file names of the spine's documents in order.
std::vector<std::string> SpineFileNames(const std::string& package) {
  std::vector<std::string> lines;
  // Splits at line feeds alone, so a CR stays part of its line. A last line without a line feed is
  // kept, and a line feed at the very end adds no empty line.
  std::size_t start = 0;
  while (start < package.size()) {
    std::size_t lf = package.find('\n', start);
    if (lf == std::string::npos) lf = package.size();
    lines.push_back(package.substr(start, lf - start));
    start = lf + 1;
  }
  std::vector<std::string> names;
  for (const std::string& spine_line : lines) {
    // The needle has exactly one blank and ends in a double quote, so an entry with another
    // attribute in front of idref, or with single quotes, is passed over.
    if (spine_line.find("itemref idref=\"") == std::string::npos) continue;
    // The identifier starts after the first double quote of the whole line, not after the one that
    // follows idref. For the line <spine toc="ncx"><itemref idref="c1"/> it is therefore "ncx" and
    // not "c1", and a second entry on the same line is not seen.
    std::string identifier = spine_line.substr(spine_line.find('"') + 1);
    // When no second quote follows, find returns npos and substr keeps everything to the end of
    // the line, including a CR.
    identifier = identifier.substr(0, identifier.find('"'));
    // The search covers all lines, before and after the spine line, so the manifest may follow the
    // spine. A spine entry cannot match by its own idref, because there "id" is followed by "ref"
    // and not by an equals sign.
    for (const std::string& line : lines) {
      // Both quotes belong to the needle: "c1" does not match the item "c10". Nothing is asked of
      // what stands before "id", so xml:id and myid match as well.
      if (line.find("id=\"" + identifier + "\"") == std::string::npos) continue;
      // The first href of the line counts, even if it stands before the identifier.
      std::size_t href = line.find("href=\"");
      if (href != std::string::npos) {
        std::string name = line.substr(href + 6);
        names.push_back(name.substr(0, name.find('"')));
      }
      // The first line with the needle decides, whether or not it has an href. A title line
      // carrying id="c1" therefore hides the real item further down, and that entry adds no name.
      break;
    }
  }
  return names;
}

// Packages of random lines made of the pieces that the search looks for.
TEST(PackageRandomTest, JoinsWhatALineByLineSearchFinds) {
  // Some pieces are deliberately incomplete, such as an href without its closing quote, so that
  // names swallow the text after them and identifiers run to the end of the line. No piece
  // contains '<', so no round can form an XML element.
  const std::vector<std::string> pieces = {
      "id=\"", "\"", "c1", "c10", "id=", "\r", " ", "x:",
      "href=\"one.html\"", "href=\"two.html", "href=\"",
      "itemref idref=\"", "itemref idref=\"c1\"", "id=\"c1\"",
      "id=\"c10\" "};
  // The seed is fixed and the numbers are reduced with '%' and not by a distribution. The standard
  // defines the output of mt19937 exactly, so every platform tests the same 500 packages.
  std::mt19937 random(20240611);
  for (int round = 0; round < 500; ++round) {
    std::string package;
    int lines = 1 + static_cast<int>(random() % 8);
    for (int line = 0; line < lines; ++line) {
      int count = 1 + static_cast<int>(random() % 7);
      for (int i = 0; i < count; ++i) package += pieces[random() % pieces.size()];
      // About half of the packages end without a line feed, which tests the end of the last line.
      if (line + 1 < lines || random() % 2 == 0) package += '\n';
    }
    SCOPED_TRACE("package: " + package);
    std::string bodies;
    bool stops = false;
    std::string missing;
    std::set<std::string> joined;  // each file once
    // SpineFileNames keeps repeats, so they are dropped here. The walk ends at the first name
    // without a file, because the conversion is expected to stop there and later names no longer
    // matter.
    for (const std::string& name : SpineFileNames(package)) {
      // An empty href gives an empty name, which still counts as a name: such a package is
      // expected to stop with a fatal error and not to be reported as the wrong format.
      if (name != "one.html" && name != "two.html") {
        stops = true;
        missing = name;
        break;
      }
      // Each of the two files has its own name as its body, so the expected text is the name and a
      // line feed, added the first time the name is met.
      if (joined.insert(name).second) bodies += name + "\n";
    }
    bool names_a_document = !SpineFileNames(package).empty();

    TempDir dir;
    WriteBytes(dir / "one.html", "<body>\none.html\n");
    WriteBytes(dir / "two.html", "<body>\ntwo.html\n");
    WriteBytes(dir / kPackageName, package);
    RecordingReporter reporter;
    ConversionOutcome outcome = ConvertBook(PackageRequest(dir), reporter);
    // The three results exclude one another: no name at all is the wrong format, a name without a
    // file is a fatal stop, and otherwise the book must match. The order matters, since an empty
    // list also leaves "stops" false.
    if (!names_a_document) {
      EXPECT_EQ(outcome, ConversionOutcome::kWrongFormat);
    } else if (stops) {
      EXPECT_EQ(reporter.fatal_messages,
                std::vector<std::string>{"Fatal error! Unable to open file: " +
                                         (dir / missing)});
    } else {
      ASSERT_EQ(outcome, ConversionOutcome::kSucceeded);
      EXPECT_TRUE(
          SameBytes(JoinedPackage(bodies), ReadBytes(dir / kOutputName)));
    }
    // Checked after every round, whatever its outcome, so a temporary file left by a stopped
    // conversion is noticed too.
    EXPECT_FALSE(FileExists(dir / "tmp.lfw"));
  }
}

TEST(PackageHeaderTest, EmptyAuthorAndTitleAndAChosenOutputName) {
  TempDir dir;
  WriteDocuments(dir);
  WriteBytes(dir / kPackageName, kManifest + "<itemref idref=\"c2\"/>\n");
  // Filled in by hand and without PackageRequest, because the point is a request in which no
  // author and no title are set.
  ConversionRequest request;
  request.input_file_name = dir / kPackageName;
  request.output_name_chosen = true;
  request.save_dialog_file_name = dir / "joined";
  RecordingReporter reporter;
  EXPECT_EQ(ConvertBook(request, reporter), ConversionOutcome::kSucceeded);
  EXPECT_EQ(reporter.messages,
            std::vector<std::string>{kSuccess + (dir / "joined")});
  // Nothing is invented: no author heading, the folder's name as title.
  const std::string folder_name = BookName(dir / kPackageName);
  // With an empty folder name the comparison below would accept a book without a title.
  EXPECT_FALSE(folder_name.empty());
  // The body's own line feed is followed by an empty line and the closing tags, and the book ends
  // without a final line feed.
  EXPECT_TRUE(SameBytes(PackageHeader("", folder_name) + "TWO\n\n</body>\n</html>",
                        ReadBytes(dir / "joined")));
}

// The path as the user's system writes it: every '/' the system's own
// separator ('\\' on Windows).
std::string SystemPath(std::string path) {
  // Changes nothing where the preferred separator is already '/'.
  for (char& c : path) {
    if (c == '/') c = PreferredSeparator();
  }
  return path;
}

// The current folder is another one for the life of this object.
class CurrentFolder {
 public:
  // The old folder is stored by the member initializer, which runs before the body changes to the
  // new one. The current folder belongs to the whole process, so relative paths used anywhere in
  // it are affected while the object lives.
  explicit CurrentFolder(const std::string& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(std::filesystem::u8path(folder));
  }
  // Runs also when a test returns early or throws, so the following tests start from the folder
  // they expect.
  ~CurrentFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

// A package named as a user names it (a dialog's path, "C:\\Books\\x\\a.opf"
// on Windows), joined from a current folder elsewhere: its folder, and that
// of an unpacked EPUB around it, are found from the path alone.
TEST(PackagePathTest, ASystemPathJoinsFromAnyCurrentFolder) {
  TempDir dir;
  TempDir elsewhere;
  // The container file makes "book" the root of an unpacked EPUB, one level above the package's
  // folder OEBPS.
  WriteBytes(dir / "book/META-INF/container.xml",
             "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/>"
             "</rootfiles></container>");
  WriteBytes(dir / "book/OEBPS/content.opf",
             "<manifest>\n<item id=\"c1\" href=\"text/c1.html\" "
             "media-type=\"application/xhtml+xml\"/>\n</manifest>\n"
             "<itemref idref=\"c1\"/>\n");
  // From OEBPS/text, two steps up lead to "book", so the picture is book/pictures/p.png: inside
  // the book's root but outside the folder of the package.
  WriteBytes(dir / "book/OEBPS/text/c1.html",
             "<html><body><p>ONE</p><img src=\"../../pictures/p.png\"/>"
             "</body></html>\n");
  WriteBytes(dir / "book/pictures/p.png", "PNG");
  const std::string package = SystemPath(dir / "book/OEBPS/content.opf");
  // Both sides go through SystemPath, so the comparison is about the folder and not about which
  // separator was used.
  EXPECT_EQ(SystemPath(dir / "book/"), SystemPath(FolderBookRoot(package)));
  // Declared after both temporary folders and so destroyed before them: the process has left
  // "elsewhere" by the time that folder's object is destroyed.
  CurrentFolder current(elsewhere.path());
  // Both rounds write the same output file, so the second, complete round also has to replace the
  // book left by the first.
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "plain");
    ConversionRequest request;
    request.input_file_name = package;
    request.output_name_chosen = true;
    request.save_dialog_file_name = SystemPath(dir / "joined.html");
    request.complete = complete;
    RecordingReporter reporter;
    EXPECT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter))
        << (reporter.messages.empty() ? "" : reporter.messages.back());
    const std::string joined = ReadBytes(dir / "joined.html");
    EXPECT_NE(std::string::npos, joined.find("ONE")) << joined;
    // The picture lies in the book, outside the package's folder: the
    // complete book takes it in.
    if (complete) {
      // "UE5H" is the Base64 form of the three bytes "PNG" written above. Finding it shows that
      // the file's content was embedded and not merely its path.
      EXPECT_NE(std::string::npos, joined.find("data:image/png;base64,UE5H"))
          << joined;
    }
  }
}

// Names in the book's folder after a conversion that did not succeed must be
// exactly those before it.
class PackageFailureTest : public ::testing::Test {
 protected:
  // The documents exist before any test body runs, so a failure comes from the package and not
  // from absent files, unless the test names a file of its own.
  void SetUp() override { WriteDocuments(dir_); }

  // Writes the package first, then lists the folder, then converts. Files a test adds beforehand,
  // such as an earlier output, belong to the listing; a file added after this call would count as
  // a change.
  ConversionOutcome Convert(const std::string& package) {
    WriteBytes(dir_ / kPackageName, package);
    before_ = ListFolder(dir_.path());
    return ConvertBook(PackageRequest(dir_), reporter_);
  }

  // Compares the folder with the listing of the latest Convert, so it has a meaning only after
  // that call. It does not look into files, which is why tests with an earlier output also read
  // its bytes.
  void ExpectFolderUnchanged() {
    EXPECT_EQ(ListFolder(dir_.path()), before_);
  }

  TempDir dir_;
  // Collects messages over all conversions of a test, so a test that converts repeatedly has to
  // clear them in between.
  RecordingReporter reporter_;
  std::vector<std::string> before_;
};

TEST_F(PackageFailureTest, NoSpineEntryIsTheWrongFormat) {
  EXPECT_EQ(Convert(kManifest + "<spine>\n</spine>\n"),
            ConversionOutcome::kWrongFormat);
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{kWrongFormat});
  EXPECT_FALSE(FileExists(dir_ / kOutputName));
  ExpectFolderUnchanged();
}

// Spines whose entries name no document, read as XML or line by line: never
// an empty book reported as a success.
TEST_F(PackageFailureTest, SpineThatNamesNoDocumentIsTheWrongFormat) {
  // The first three are searched by line: an unknown identifier, a first match without an href,
  // and an item behind byte 26, where the package ends. The others are well-formed XML: an unknown
  // identifier, items with no href or just a fragment, an empty spine, and an entry outside any
  // spine. The last one would name c1.html if searched by line, so a package that is valid XML
  // must not fall back to that search.
  const std::string packages[] = {
      kManifest + "<itemref idref=\"c3\"/>\n",
      "<dc:title id=\"c1\">Book</dc:title>\n<itemref idref=\"c1\"/>\n",
      "<item id=\"c1\" href=\"c1.html\"/>\n<itemref idref=\"c2\"/>\n" +
          std::string(1, 26) + "\n<item id=\"c2\" href=\"c2.html\"/>\n",
      "<package><manifest>" + kManifest +
          "</manifest><spine><itemref idref=\"c3\"/></spine></package>",
      "<package><manifest><item id=\"c1\"/><item id=\"c2\" href=\"#top\"/>"
      "</manifest><spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/>"
      "<itemref/></spine></package>",
      "<package><manifest>" + kManifest + "</manifest><spine/></package>",
      "<package>" + kManifest + "<itemref idref=\"c1\"/></package>",
  };
  for (const std::string& package : packages) {
    SCOPED_TRACE(package);
    // Written anew before every package and before Convert lists the folder, so each round checks
    // by itself that an earlier book survives.
    WriteBytes(dir_ / kOutputName, "the earlier book");
    // Without this, the messages of earlier rounds would add up and the comparison with a single
    // message would fail from the second round on.
    reporter_.messages.clear();
    EXPECT_EQ(Convert(package), ConversionOutcome::kWrongFormat);
    EXPECT_EQ(reporter_.messages, std::vector<std::string>{kWrongFormat});
    EXPECT_EQ(ReadBytes(dir_ / kOutputName), "the earlier book");
    ExpectFolderUnchanged();
  }
}

// Two elements side by side without a common root are not a well-formed document, so the search by
// line applies, and its needle needs double quotes. Inside a proper package the same quotes are
// accepted, as SingleQuotesLinearFirstAndDoubleBlanks shows.
TEST_F(PackageFailureTest, SingleQuotedAttributesGiveNoSpine) {
  EXPECT_EQ(Convert("<item id='c1' href='c1.html'/>\n"
                    "<itemref idref='c1'/>\n"),
            ConversionOutcome::kWrongFormat);
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{kWrongFormat});
  ExpectFolderUnchanged();
}

TEST_F(PackageFailureTest, WrongFormatKeepsAnEarlierOutput) {
  WriteBytes(dir_ / kOutputName, "the earlier book");
  EXPECT_EQ(Convert(kManifest), ConversionOutcome::kWrongFormat);
  EXPECT_EQ(ReadBytes(dir_ / kOutputName), "the earlier book");
  ExpectFolderUnchanged();
}

TEST_F(PackageFailureTest, DocumentThatCannotBeOpenedStops) {
  WriteBytes(dir_ / kOutputName, "the earlier book");
  // The unreadable document stands between two good ones, so the conversion has already met c1
  // when it stops. The added item lies behind the closing manifest tag, which makes no difference
  // to the search by line.
  EXPECT_EQ(Convert(kManifest + "<item id=\"c3\" href=\"c3%20x.html#top\"/>\n"
                                "<itemref idref=\"c1\"/>\n"
                                "<itemref idref=\"c3\"/>\n"
                                "<itemref idref=\"c2\"/>\n"),
            ConversionOutcome::kFatalStop);
  // The message carries the href exactly as written, with "%20" and "#top", since a package read
  // line by line has its hrefs taken unchanged.
  std::vector<std::string> fatal = {"Fatal error! Unable to open file: " +
                                    (dir_ / "c3%20x.html#top")};
  EXPECT_EQ(reporter_.fatal_messages, fatal);
  // The full list equals the fatal one, which shows that no success message came before or after
  // it.
  EXPECT_EQ(reporter_.messages, fatal);
  EXPECT_EQ(ReadBytes(dir_ / kOutputName), "the earlier book");
  ExpectFolderUnchanged();
}

TEST_F(PackageFailureTest, DocumentThatIsTheOutputCannotBeOpened) {
  // No output exists in the folder yet. If the conversion created its output before opening the
  // documents, the open would succeed and the book would be joined from its own unfinished self.
  EXPECT_EQ(Convert("<item id=\"c1\" href=\"" + kOutputName + "\"/>\n"
                    "<itemref idref=\"c1\"/>\n"),
            ConversionOutcome::kFatalStop);
  EXPECT_EQ(reporter_.fatal_messages,
            std::vector<std::string>{"Fatal error! Unable to open file: " +
                                     (dir_ / kOutputName)});
  ExpectFolderUnchanged();
}

TEST_F(PackageFailureTest, DocumentThatIsAFolderCannotBeOpened) {
  // Opening a directory for reading can succeed on some systems and fail only at the first read,
  // so a folder has to be turned away with the same message as a file that does not exist.
  EXPECT_EQ(Convert("<item id=\"c1\" href=\"text\"/>\n"
                    "<itemref idref=\"c1\"/>\n"),
            ConversionOutcome::kFatalStop);
  EXPECT_EQ(reporter_.fatal_messages,
            std::vector<std::string>{"Fatal error! Unable to open file: " +
                                     (dir_ / "text")});
  ExpectFolderUnchanged();
}

// A read that fails inside a document leaves the conversion as a file
// failure; nothing of it is left behind either.
TEST_F(PackageFailureTest, ReadFailureLeavesNothingBehind) {
#ifdef _WIN32
  GTEST_SKIP() << "a file that fails inside a read needs /proc/self/mem";
#else
  WriteBytes(dir_ / kOutputName, "the earlier book");
  // A regular file that cannot be read from its start.
  ASSERT_EQ(0, symlink("/proc/self/mem", (dir_ / "mem.html").c_str()));
  // The link opens without trouble and fails at the first read, so the failure arrives as an
  // exception and not as a fatal stop. Entry c1 comes first, so that some text has already been
  // joined when it happens.
  try {
    Convert(kManifest + "<item id=\"c3\" href=\"mem.html\"/>\n"
                        "<itemref idref=\"c1\"/>\n<itemref idref=\"c3\"/>\n");
    // Reached only if Convert returns normally; FAIL then records the failure and leaves the test.
    FAIL() << "no file failure";
  } catch (const EInOutError& error) {
    EXPECT_NE(error.code(), 0);
  }
  EXPECT_EQ(ReadBytes(dir_ / kOutputName), "the earlier book");
  ExpectFolderUnchanged();
#endif
}

// The name "tmp.lfw" is an output name like any other.
TEST_F(PackageFailureTest, OutputNamedTmpLfwIsAnOrdinaryOutput) {
  // Converted directly and not through Convert, because the request needs a chosen output name.
  WriteBytes(dir_ / kPackageName, kOneDocumentPackage);
  WriteBytes(dir_ / "doc.html", "<body>\nDOC\n");
  ConversionRequest request = PackageRequest(dir_);
  request.output_name_chosen = true;
  request.save_dialog_file_name = dir_ / "tmp.lfw";
  EXPECT_EQ(ConvertBook(request, reporter_), ConversionOutcome::kSucceeded);
  EXPECT_EQ(reporter_.messages,
            std::vector<std::string>{kSuccess + (dir_ / "tmp.lfw")});
  EXPECT_TRUE(SameBytes(JoinedPackage("DOC\n"), ReadBytes(dir_ / "tmp.lfw")));
}

// A file of the temporary copy's name that the user keeps in the book's
// folder is neither emptied nor removed, however the conversion ends.
class UsersTemporaryNameTest : public PackageFailureTest {
 protected:
  // The base class has to run first to write the documents. The notes are in place before a test
  // calls Convert, so they are part of the listing that the folder is compared with.
  void SetUp() override {
    PackageFailureTest::SetUp();
    WriteBytes(dir_ / "tmp.lfw", "the user's own notes");
  }
  // GoogleTest calls this after the test body even when an assertion there has failed, and while
  // dir_ still exists. The bytes are compared because the listing would not show a file that was
  // emptied.
  void TearDown() override {
    EXPECT_EQ(ReadBytes(dir_ / "tmp.lfw"), "the user's own notes");
  }
};

TEST_F(UsersTemporaryNameTest, SurvivesASuccess) {
  // The folder comparison is left out here, as a success adds the output file to the folder.
  EXPECT_EQ(Convert(kManifest + "<itemref idref=\"c1\"/>\n"),
            ConversionOutcome::kSucceeded);
  EXPECT_TRUE(
      SameBytes(JoinedPackage("ONE\n\n"), ReadBytes(dir_ / kOutputName)));
}

TEST_F(UsersTemporaryNameTest, SurvivesTheWrongFormat) {
  EXPECT_EQ(Convert(kManifest), ConversionOutcome::kWrongFormat);
  ExpectFolderUnchanged();
}

TEST_F(UsersTemporaryNameTest, SurvivesAFatalStop) {
  EXPECT_EQ(Convert(kManifest + "<item id=\"c3\" href=\"c3.html\"/>\n"
                                "<itemref idref=\"c3\"/>\n"),
            ConversionOutcome::kFatalStop);
  ExpectFolderUnchanged();
}

TEST(PackageCommandLineTest, WrongFormatExitsWithStatusOne) {
  TempDir dir;
  // The documents named in the manifest are not written: without a spine none of them is ever
  // needed, and the wrong format is reported from the package alone.
  WriteBytes(dir / kPackageName, kManifest);
  std::vector<std::string> before = ListFolder(dir.path());
  ProgramResult result = RunProgram(
      {ConvertToolPath(), "-a", kAuthor, "-t", kTitle, dir / kPackageName});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, "");
  // Just the first line is compared, so the tool may print more after the message.
  EXPECT_EQ(FirstLine(result.standard_error), kWrongFormat + "\n");
  EXPECT_EQ(ListFolder(dir.path()), before);
}

TEST(PackageCommandLineTest, JoinedBookExitsWithStatusZero) {
  TempDir dir;
  WriteDocuments(dir);
  WriteBytes(dir / kPackageName, kManifest + "<itemref idref=\"c2\"/>\n");
  ProgramResult result = RunProgram(
      {ConvertToolPath(), "-a", kAuthor, "-t", kTitle, dir / kPackageName});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, kSuccess + (dir / kOutputName) + "\n");
  EXPECT_TRUE(SameBytes(JoinedPackage("TWO\n"), ReadBytes(dir / kOutputName)));
}

// A book on a shared library or a mounted disc: nothing is written beside
// the package.  Root may write into any folder, so a watch on the folder
// shows that nothing was created, changed or removed there even for a moment.
TEST(PackageCommandLineTest, ReadOnlyBookFolderWithTheOutputElsewhere) {
#ifdef _WIN32
  GTEST_SKIP() << "a read-only folder and its watch need POSIX permission bits and inotify";
#else
  TempDir dir;
  TempDir elsewhere;
  WriteDocuments(dir);
  WriteBytes(dir / kPackageName, kMinifiedPackage);
  std::vector<std::string> before = ListFolder(dir.path());
  // This has to come before the watch is added, or the change of mode would itself be reported as
  // IN_ATTRIB and the test would fail.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  // Root passes the permission check in spite of the mode, so the check makes sense for other
  // users only; for root the watch below has to carry the test.
  if (geteuid() != 0) {
    EXPECT_NE(access(dir.path().c_str(), W_OK), 0) << "the folder is writable";
  }
  // Events wait in the queue until they are read, so those of a program that has already ended are
  // still there. IN_NONBLOCK makes a read of an empty queue return -1 at once, where a blocking
  // read would hang on success.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.path().c_str(),
                              IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM |
                                  IN_MOVED_TO | IN_ATTRIB),
            0);
  ProgramResult result =
      RunProgram({ConvertToolPath(), "-o", elsewhere / "book.html",
                  dir / kPackageName});
  char events[4096];
  // A negative result means that no event was queued; any event would give a positive number of
  // bytes.
  EXPECT_LT(read(watch, events, sizeof events), 0) << "the folder changed";
  close(watch);
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output,
            kSuccess + (elsewhere / "book.html") + "\n");
  EXPECT_EQ(ListFolder(dir.path()), before);
  // The output's folder must hold the book alone, so no temporary file may remain there either.
  EXPECT_EQ(ListFolder(elsewhere.path()), std::vector<std::string>{"book.html"});
  // No -t: the package's own title "T" stands in the header; it names no
  // creator, so the book has no author.
  EXPECT_TRUE(SameBytes(PackageHeader("", "T") +
                            "TWO\nONE\n\n\n</body>\n</html>",
                        ReadBytes(elsewhere / "book.html")));
#endif
}

// Inside the book the texts are escaped; the default name keeps them typed
// but for the characters that some system cannot hold in a name, and the
// dashes those leave at the texts' ends.
TEST(PackageCommandLineTest, AuthorAndTitleAreEscapedInsideTheBookOnly) {
  TempDir dir;
  WriteDocuments(dir);
  // The extension in capitals must be recognised as a package too.
  WriteBytes(dir / "CONTENT.OPF", kMinifiedPackage);
  // The author "Q&A <Why>" becomes "Q&A -Why-" and loses its last dash; the title with its quotes
  // becomes "-Tom- & Jerry" and loses its first. The dash after "Tom" stays because it is inside
  // the text, and '&' stays because it is allowed in file names.
  const std::string output = dir / "Q&A -Why - Tom- & Jerry.html";
  ProgramResult result =
      RunProgram({ConvertToolPath(), "-a", "Q&A <Why>", "-t",
                  "\"Tom\" & Jerry", dir / "CONTENT.OPF"});
  EXPECT_EQ(result.exit_status, 0) << result.standard_error;
  EXPECT_EQ(result.standard_output, kSuccess + output + "\n");
  // The same two texts as typed, but with '&', '<', '>' and the double quotes written as entities,
  // which the file name above does not have.
  EXPECT_TRUE(SameBytes(PackageHeader("Q&amp;A &lt;Why&gt;",
                                      "&quot;Tom&quot; &amp; Jerry") +
                            "TWO\nONE\n\n\n</body>\n</html>",
                        ReadBytes(output)));
}

TEST(PackageCommandLineTest, SpineThatNamesNoDocumentExitsWithStatusOne) {
  TempDir dir;
  WriteDocuments(dir);
  WriteBytes(dir / "book.OPF",
             XmlPackage(kXmlItems, "    <itemref idref=\"missing\"/>\n"));
  std::vector<std::string> before = ListFolder(dir.path());
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "book.OPF"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(FirstLine(result.standard_error), kWrongFormat + "\n");
  EXPECT_EQ(ListFolder(dir.path()), before);
}

}  // namespace
}  // namespace leafwright
