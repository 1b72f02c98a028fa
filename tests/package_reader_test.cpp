/*
 * Checks how ReadPackage turns the bytes of a book package into document names in reading order,
 * plus its title, creator, navigation files and cover. Well-formed XML is read as such, and other
 * input falls back to line reading, which ReadPackageByLines also offers directly. The tables
 * compare DocumentNames, and the later tests look at the other fields, at hostile entities and at
 * ManifestIndex, which ties manifest identifiers to documents.
 */
#include "conversion/book/package_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "conversion/book/package_readings.h"
#include "tests/package_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::CaseName;
using testing::TempDir;
using testing::Utf16Bytes;
using testing::WriteBytes;
using Names = std::vector<std::string>;

// A package around the given manifest items and spine entries.
std::string Package(const std::string& items, const std::string& itemrefs) {
  // Both arguments go in unescaped, so callers write their own line breaks and entities such as
  // &amp;. The header declares UTF-8, which their bytes must therefore be; cases in other
  // encodings write out the whole package themselves.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\">\n"
         "<manifest>\n" + items + "</manifest>\n"
         "<spine toc=\"ncx\">\n" + itemrefs + "</spine>\n"
         "</package>\n";
}

// The item "ncx" is named by the toc attribute that Package writes but by no itemref of the cases,
// so toc.ncx must not turn up among their documents.
const std::string kItems =
    "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
    "<item id=\"c1\" href=\"c1.html\" media-type=\"application/xhtml+xml\"/>\n"
    "<item id=\"c2\" href=\"c2.html\" media-type=\"application/xhtml+xml\"/>\n";

// The package is held as raw bytes, so one table can mix UTF-8, UTF-16 and Latin-1 input. The
// documents are expected in UTF-8 whatever the input was: the byte E9 of the Latin-1 case comes
// out as C3 A9.
struct ReadCase {
  const char* name;
  std::string package;
  Names documents;
};

// GoogleTest prints the parameter of a failed case through this operator. Without it the struct
// would be shown as a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const ReadCase& read_case) {
  return out << read_case.name;
}

// Shared by the Layouts, Entries and NotWellFormed tables below, so each new row runs through the
// same comparison. The name of a table becomes a prefix of the test name, so a case name has to be
// unique only within its own table.
class ReadPackageTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadPackageTest, GivesTheDocumentsInReadingOrder) {
  // Order and repeats count, as whole lists are compared: c1, c2, c1 in the spine must give
  // c1.html, c2.html. Hrefs are decoded once: in "%2541%zz%4%00%41%", %25 becomes a percent sign
  // and is not read again with the 41 after it, %41 becomes A, and the malformed %zz, %4 and last
  // % stay, as does %00. The result is "%41%zz%4%00A%". In the NotWellFormed table, hrefs stay as
  // written, so "c%201.html#top" keeps its escape and fragment.
  EXPECT_EQ(ReadPackage(GetParam().package).DocumentNames(), GetParam().documents);
}

// Valid packages whatever their layout, quotes, prefixes or encoding.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadPackageTest,
    ::testing::Values(
        ReadCase{"OneElementPerLine",
                 Package(kItems, "<itemref idref=\"c2\"/>\n"
                                 "<itemref idref=\"c1\"/>\n"),
                 {"c2.html", "c1.html"}},
        ReadCase{"Minified",
                 "<?xml version=\"1.0\"?><package><manifest><item id=\"c1\" "
                 "href=\"c1.html\"/><item id=\"c2\" href=\"c2.html\"/>"
                 "</manifest><spine toc=\"ncx\"><itemref idref=\"c1\"/>"
                 "<itemref idref=\"c2\"/></spine></package>",
                 {"c1.html", "c2.html"}},
        ReadCase{"AttributesOverSeveralLines",
                 Package("<item\n  id=\"c1\"\n  href=\"c1.html\"\n"
                         "  media-type=\"application/xhtml+xml\"\n/>\n",
                         "<itemref\n idref=\"c1\"\n/>\n"),
                 {"c1.html"}},
        ReadCase{"SingleQuotesAndAttributeOrder",
                 Package("<item href='c1.html' id='c1'/>\n",
                         "<itemref linear=\"yes\" idref='c1'/>\n"
                         "<itemref  idref=\"c1\"  linear='no' />\n"),
                 {"c1.html"}},
        ReadCase{"DeclaredAndUndeclaredPrefixes",
                 "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf\">"
                 "<opf:manifest><opf:item id=\"c1\" href=\"c1.html\"/>"
                 "</opf:manifest><x:spine><opf:itemref idref=\"c1\"/>"
                 "</x:spine></opf:package>",
                 {"c1.html"}},
        ReadCase{"CrLfAndUtf8ByteOrderMark",
                 "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<package>\r\n"
                 "<manifest>\r\n<item id=\"c1\" href=\"c1.html\"/>\r\n"
                 "</manifest>\r\n<spine>\r\n<itemref idref=\"c1\"/>\r\n"
                 "</spine>\r\n</package>\r\n",
                 {"c1.html"}},
        ReadCase{"Utf16LittleEndian",
                 Utf16Bytes(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                            u"<package><manifest><item id=\"c1\" "
                            u"href=\"caf\u00e9.html\"/></manifest><spine>"
                            u"<itemref idref=\"c1\"/></spine></package>\n",
                            false),
                 {"caf\xC3\xA9.html"}},
        ReadCase{"Utf16BigEndian",
                 Utf16Bytes(u"<package><manifest><item id=\"c1\" "
                            u"href=\"c1.html\"/></manifest><spine>"
                            u"<itemref idref=\"c1\"/></spine></package>",
                            true),
                 {"c1.html"}},
        ReadCase{"Latin1Declaration",
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><package>"
                 "<manifest><item id=\"c1\" href=\"caf\xE9.html\"/></manifest>"
                 "<spine><itemref idref=\"c1\"/></spine></package>",
                 {"caf\xC3\xA9.html"}},
        ReadCase{"DocumentTypeDeclaration",
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE package PUBLIC "
                 "\"+//ISBN 0-9673008-1-9//DTD OEB 1.0.1 Package//EN\" "
                 "\"http://openebook.org/dtds/oeb-1.0.1/oebpkg101.dtd\">\n" +
                     Package(kItems, "<itemref idref=\"c1\"/>\n").substr(22),
                 {"c1.html"}}),
    CaseName<ReadCase>);

// Which item an entry names, and how its href becomes a document name.
INSTANTIATE_TEST_SUITE_P(
    Entries, ReadPackageTest,
    ::testing::Values(
        ReadCase{"HrefsAreDecodedUrls",
                 Package("<item id=\"a\" href=\"Chapter%201.xhtml\"/>\n"
                         "<item id=\"b\" href=\"text/caf%C3%A9.html#top\"/>\n"
                         "<item id=\"c\" href=\"c.html?v=2#x\"/>\n"
                         "<item id=\"d\" href=\"%2541%zz%4%00%41%\"/>\n"
                         "<item id=\"e\" href=\"Q&amp;A.html\"/>\n"
                         "<item id=\"f\" href=\"%23hash.html\"/>\n",
                         "<itemref idref=\"a\"/><itemref idref=\"b\"/>"
                         "<itemref idref=\"c\"/><itemref idref=\"d\"/>"
                         "<itemref idref=\"e\"/><itemref idref=\"f\"/>\n"),
                 {"Chapter 1.xhtml", "text/caf\xC3\xA9.html", "c.html",
                  "%41%zz%4%00A%", "Q&A.html", "#hash.html"}},
        ReadCase{"SubfoldersUpwardPathsAndDottedIds",
                 Package("<item id=\"ch.1\" href=\"../text/ch1.html\"/>\n"
                         "<item id=\"ch.1.x\" href=\"a/b/c.html\"/>\n",
                         "<itemref idref=\"ch.1.x\"/>\n"
                         "<itemref idref=\"ch.1\"/>\n"),
                 {"a/b/c.html", "../text/ch1.html"}},
        ReadCase{"TheFirstItemOfAnIdCounts",
                 Package("<item id=\"c1\" href=\"first.html\"/>\n"
                         "<item id=\"c1\" href=\"second.html\"/>\n"
                         "<item id=\"c2\"/>\n"
                         "<item id=\"c2\" href=\"c2.html\"/>\n",
                         "<itemref idref=\"c1\"/><itemref idref=\"c2\"/>\n"),
                 {"first.html"}},
        ReadCase{"EntriesWithoutADocumentArePassedOver",
                 Package(kItems + "<item id=\"frag\" href=\"#only\"/>\n"
                                  "<item href=\"no-id.html\"/>\n",
                         "<itemref idref=\"missing\"/><itemref/>"
                         "<itemref idref=\"frag\"/><itemref idref=\"c1\"/>\n"),
                 {"c1.html"}},
        ReadCase{"LinearNoJoinsInPlaceAndARepeatCountsOnce",
                 Package(kItems, "<itemref idref=\"c1\"/>\n"
                                 "<itemref idref=\"c2\" linear=\"no\"/>\n"
                                 "<itemref idref=\"c1\"/>\n"),
                 {"c1.html", "c2.html"}},
        ReadCase{"OnlyItemsOfTheManifestAndItemrefsOfTheSpine",
                 "<package><metadata><meta id=\"c1\" href=\"meta.html\"/>"
                 "<item id=\"c2\" href=\"outside.html\"/></metadata>"
                 "<manifest><group><item id=\"c1\" href=\"c1.html\"/></group>"
                 "</manifest><itemref idref=\"c1\"/><spine>"
                 "<itemref idref=\"c2\"/><itemref idref=\"c1\"/></spine>"
                 "<guide><itemref idref=\"c1\"/></guide></package>",
                 {"c1.html"}},
        ReadCase{"SpineBeforeTheManifest",
                 "<package><spine><itemref idref=\"c2\"/></spine><manifest>" +
                     kItems + "</manifest></package>",
                 {"c2.html"}},
        ReadCase{"WellFormedWithoutASpine", "<html><body/></html>", {}}),
    CaseName<ReadCase>);

// Packages that are not well-formed XML are read line by line.
INSTANTIATE_TEST_SUITE_P(
    NotWellFormed, ReadPackageTest,
    ::testing::Values(
        ReadCase{"UnescapedAmpersand",
                 "<package>\n<metadata><dc:title>Q&A</dc:title></metadata>\n"
                 "<manifest>\n<item id=\"c1\" href=\"c%201.html#top\"/>\n"
                 "</manifest>\n<spine>\n<itemref idref=\"c1\"/>\n"
                 "<itemref linear=\"no\" idref=\"c1\"/>\n</spine>\n"
                 "</package>\n",
                 {"c%201.html#top"}},
        ReadCase{"TwoRootElements",
                 "<item id=\"c1\" href=\"c1.html\"/>\n<itemref idref=\"c1\"/>\n",
                 {"c1.html"}},
        ReadCase{"UnknownEncoding",
                 "<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n<package>\n"
                 "<item id=\"c1\" href=\"c1.html\"/>\n"
                 "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/></spine>\n"
                 "</package>\n",
                 {"c1.html"}},
        ReadCase{"CutShort",
                 "<package><manifest><item id=\"c1\" href=\"c1.html\"/>\n"
                 "</manifest><spine><itemref idref=\"c1\"/>\n",
                 {"c1.html"}},
        ReadCase{"Empty", "", {}}),
    CaseName<ReadCase>);

// The layouts that joined completely when every package was read line by
// line give the same documents read as XML.
TEST(ReadPackageTest, WellLaidOutPackagesReadAsTheyDidLineByLine) {
  // The hrefs here must have no escapes, queries or fragments, because the XML reading decodes and
  // cuts them while the line reading keeps them. The packages must also be well-formed: otherwise
  // ReadPackage would itself read by lines, and the comparison below would prove nothing.
  const std::string packages[] = {
      Package(kItems, "<itemref idref=\"c2\"/>\n<itemref idref=\"c1\"/>\n"),
      "<?xml version=\"1.0\"?>\r\n<package>\r\n<manifest>\r\n"
      "<item id=\"c1\" href=\"c1.html\"/>\r\n</manifest>\r\n<spine>\r\n"
      "<itemref idref=\"c1\"/>\r\n</spine>\r\n</package>\r\n",
      "\xEF\xBB\xBF" + Package(kItems, "<itemref idref=\"c1\"/>\n"),
      "<opf:package xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
      "<opf:manifest>\n<opf:item id=\"c1\" href=\"c1.html\"/>\n"
      "</opf:manifest>\n<opf:spine>\n<opf:itemref idref=\"c1\"/>\n"
      "</opf:spine>\n</opf:package>\n",
      Package("<item id=\"ch.1\" href=\"../text/ch1.html\"/>\n"
              "<item id=\"ch.2\" href=\"text/sub/ch2.html\"/>\n",
              "<itemref idref=\"ch.2\"/>\n<itemref idref=\"ch.1\"/>\n"),
  };
  for (const std::string& package : packages) {
    // Adds the package text to a failure message, which would not otherwise tell which round of
    // the loop failed.
    SCOPED_TRACE(package);
    Names by_lines = ReadPackageByLines(package).DocumentNames();
    // Two empty lists would compare equal, so this makes sure that the line reading found
    // something to compare with.
    EXPECT_FALSE(by_lines.empty());
    EXPECT_EQ(ReadPackage(package).DocumentNames(), by_lines);
  }
}

TEST(ReadPackageMetadataTest, FirstCreatorAndTitleOfTheMetadataTrimmed) {
  // The first title stands outside the metadata and must be passed over, and the second creator
  // and title inside it must not replace the first ones. The opf prefix is declared nowhere, which
  // must not make the reader refuse the package, as the line reading gives no metadata.
  PackageContents contents = ReadPackage(
      "<package><dc:title>Outside</dc:title><metadata "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:title>\n  Q&amp;A <![CDATA[<Why>]]> <i>now</i>\t\n</dc:title>\n"
      "<dc:creator opf:role=\"aut\"> Ann  Author </dc:creator>\n"
      "<dc:creator>Second</dc:creator><dc:title>Second</dc:title>"
      "</metadata><manifest/><spine/></package>");
  // Text is gathered across the entity, the CDATA section and the nested i element, and only then
  // trimmed at both ends.
  EXPECT_EQ(contents.title, "Q&A <Why> now");
  // Trimming touches the ends only, so the two spaces between the words stay.
  EXPECT_EQ(contents.creator, "Ann  Author");
}

TEST(ReadPackageMetadataTest, OebCapitalsEmptyElementsAndEncodings) {
  // Element names match in capitals too, and the dc-metadata element between metadata and the
  // title does not hide it.
  PackageContents oeb = ReadPackage(
      "<package><metadata><dc-metadata><dc:Title>Leaves</dc:Title>"
      "<dc:Creator/><dc:Creator>Late</dc:Creator></dc-metadata></metadata>"
      "</package>");
  EXPECT_EQ(oeb.title, "Leaves");
  // The empty dc:Creator is the first one and so settles the value. "Late" would mean that the
  // reader looks for the first creator with text.
  EXPECT_EQ(oeb.creator, "");

  PackageContents utf16 = ReadPackage(Utf16Bytes(
      u"<package><metadata><title>Caf\u00e9</title></metadata></package>",
      false));
  EXPECT_EQ(utf16.title, "Caf\xC3\xA9");

  // The unclosed elements make this text malformed, so it is read by lines. Title and creator must
  // stay empty although both elements are complete before the break.
  PackageContents by_lines = ReadPackage(
      "<metadata><dc:title>T</dc:title><dc:creator>C</dc:creator>\n<x>");
  EXPECT_EQ(by_lines.title, "");
  EXPECT_EQ(by_lines.creator, "");
}

// expat stops expanding an entity-expansion bomb long before it fills the
// memory and refuses the package; the line reading then finds nothing.
TEST(ReadPackageSafetyTest, EntityExpansionBombIsStopped) {
  std::string package =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE package [\n"
      "<!ENTITY l0 \"<itemref idref='c1'/>\">\n";
  // Each level refers ten times to the one below it, so l1 stands for 10 itemrefs, l2 for 100 and
  // l12 for 10^12. At 21 bytes each that is about 21 terabytes, from declarations of less than a
  // kilobyte.
  for (int level = 1; level <= 12; ++level) {
    package += "<!ENTITY l" + std::to_string(level) + " \"";
    for (int i = 0; i < 10; ++i) package += "&l" + std::to_string(level - 1) + ";";
    package += "\">\n";
  }
  package +=
      "]>\n<package><manifest><item id=\"c1\" href=\"c1.html\"/></manifest>"
      "<spine>&l12;</spine></package>\n";
  // Even one expanded itemref would list c1.html, and repeats would fold into that one name, so
  // only an empty list shows that nothing of the expansion was used.
  EXPECT_TRUE(ReadPackage(package).documents.empty());
}

TEST(ReadPackageSafetyTest, ExternalEntitiesAreNotFetched) {
  TempDir dir;
  // The file really exists and c2 is in the manifest, so a reader that followed the entity would
  // list c2.html after c1.html. With the file absent, the test would pass for the wrong reason.
  WriteBytes(dir / "more.xml", "<itemref idref=\"c2\"/>");
  std::string package =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE package [\n"
      "<!ENTITY more SYSTEM \"" + (dir / "more.xml") + "\">\n]>\n"
      "<package><manifest>" + kItems + "</manifest><spine>"
      "<itemref idref=\"c1\"/>&more;</spine></package>\n";
  EXPECT_EQ(ReadPackage(package).DocumentNames(), Names{"c1.html"});
}

TEST(ReadPackageNavigationTest, NamesTheNavTheNcxTheCoverAndTheXhtml) {
  // The properties value "scripted nav" shows that nav may be one word among several, and the
  // later "navigation" must not displace that item. The xhtml flags run parallel to the documents:
  // c1 is declared application/xhtml+xml and gives true, c2 is text/html and gives false.
  PackageContents contents = ReadPackage(
      "<package><manifest>"
      "<item id=\"ncx1\" href=\"first.ncx\" media-type=\"application/x-dtbncx+xml\"/>"
      "<item id=\"ncx2\" href=\"toc%20b.ncx#x\" media-type=\"application/x-dtbncx+xml\"/>"
      "<item id=\"n\" href=\"nav.xhtml\" properties=\"scripted nav\"/>"
      "<item id=\"navish\" href=\"other.xhtml\" properties=\"navigation\"/>"
      "<item id=\"c1\" href=\"c1.html\" media-type=\"application/xhtml+xml\"/>"
      "<item id=\"c2\" href=\"c2.htm\" media-type=\"text/html\"/>"
      "</manifest><spine toc=\"ncx2\"><itemref idref=\"c1\"/>"
      "<itemref idref=\"c2\"/><itemref idref=\"c1\"/></spine>"
      "<guide><reference type=\"toc\" href=\"c2.htm\"/>"
      "<reference type=\"Cover\" href=\"c1.html#top\"/></guide></package>");
  EXPECT_EQ("nav.xhtml", contents.navigation);
  // The toc attribute of the spine names ncx2, which wins over the earlier ncx1. Its href is
  // decoded and loses its fragment like that of any document.
  EXPECT_EQ("toc b.ncx", contents.ncx);
  // The guide type "Cover" matches despite its capital, and the fragment "#top" is cut off.
  EXPECT_EQ("c1.html", contents.cover);
  // One flag for each document; the spine's second c1 is held once.
  EXPECT_EQ((std::vector<bool>{true, false}), contents.xhtml);
  // Without a toc attribute, the first NCX of the manifest.
  EXPECT_EQ("a.ncx",
            ReadPackage("<package><manifest><item id=\"x\" href=\"a.ncx\" "
                        "media-type=\"application/x-dtbncx+xml\"/></manifest>"
                        "<spine><itemref idref=\"x\"/></spine></package>")
                .ncx);
}

// Filling the index takes two steps: AddDocument stores a name and returns its position, and
// AddIdentifier ties an identifier to that position. Several identifiers can therefore share one
// stored name.
TEST(ManifestIndexTest, KeepsTheFirstRecordOfAnIdentifier) {
  ManifestIndex index;
  std::size_t shared = index.AddDocument("shared.html");
  index.AddIdentifier("a", shared);
  index.AddIdentifier("b", shared);
  // An identifier can be recorded without a document, and that record counts as its first. The
  // case TheFirstItemOfAnIdCounts shows the same rule from outside: c2 first appears without an
  // href, so its later item is ignored.
  index.AddIdentifier("none", ManifestIndex::kNoDocument);
  // The identifier "a" is taken, so this record is dropped and "a" still leads to shared.html.
  index.AddIdentifier("a", index.AddDocument("later.html"));
  // A real document does not fill in for the earlier record without one.
  index.AddIdentifier("none", shared);
  // Must hold before the result is dereferenced in the next checks.
  ASSERT_TRUE(index.DocumentOf("a"));
  EXPECT_EQ(*index.DocumentOf("a"), "shared.html");
  // One name, held once.
  EXPECT_EQ(&*index.DocumentOf("a"), &*index.DocumentOf("b"));
  // DocumentOf gives nothing both for an identifier recorded without a document and for one never
  // recorded; Holds tells the two apart.
  EXPECT_FALSE(index.DocumentOf("none"));
  EXPECT_FALSE(index.DocumentOf("missing"));
  EXPECT_TRUE(index.Holds("none"));
  EXPECT_FALSE(index.Holds("missing"));
}

}  // namespace
}  // namespace leafwright
