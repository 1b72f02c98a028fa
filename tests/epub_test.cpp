/*
 * Joins whole EPUBs and checks the messages, the exit status, the book written and what is left in
 * the folder. Most tests run the convert tool as a separate program; the others call ConvertBook
 * or ReadBookMetadata directly. The input is either the sample EPUB or a small one zipped on the
 * spot around a package from PackageWithSpine. The tool's exit status is 0 for a joined book, 1
 * for a wrong format and 2 for a fatal stop, and after a failure the folder must hold the EPUB
 * alone.
 */
#include "conversion/complete/epub.h"

#include <string>
#include <vector>

#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "tests/complete_book_fixture.h"
#include "tests/test_support.h"
#include "tests/zip_fixture.h"

namespace leafwright {
namespace {

using testing::FirstLine;
using testing::ContainerXml;
using testing::ConvertToolPath;
using testing::ListFolder;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteZip;
using testing::ZipMembers;

// The creator and title in the sample's own package, as the metadata test below reads them, joined
// by the default naming rule.
const char kSampleOutput[] = "Mira Holt - The Lighthouse Letters.html";

// The spine asks for a and b whatever items are passed in. An empty argument therefore gives a
// package whose spine entries match nothing in the manifest.
std::string PackageWithSpine(const std::string& hrefs_as_items) {
  return "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
         "<dc:title>Small</dc:title><dc:creator>Ann</dc:creator></metadata>"
         "<manifest>" + hrefs_as_items + "</manifest><spine>"
         "<itemref idref=\"a\"/><itemref idref=\"b\"/></spine></package>";
}

// An EPUB whose package (OEBPS/content.opf) lists a and b with these hrefs.
ZipMembers SmallEpub(const std::string& href_a, const std::string& href_b) {
  // Hrefs count from the package's folder, so "text/a.xhtml" is the member OEBPS/text/a.xhtml.
  // That is the only document written; a test makes one missing by passing another href.
  return {{"mimetype", "application/epub+zip"},
          {"META-INF/container.xml", ContainerXml("OEBPS/content.opf")},
          {"OEBPS/content.opf",
           PackageWithSpine("<item id=\"a\" href=\"" + href_a + "\"/>"
                            "<item id=\"b\" href=\"" + href_b + "\"/>")},
          {"OEBPS/text/a.xhtml", "<html><body><p>A</p></body></html>"}};
}

TEST(EpubTest, TheSampleJoinsAsTheCompleteBookBesideTheEpub) {
  TempDir dir;
  WriteBytes(dir / "lighthouse.epub", ReadBytes(testing::SampleEpubPath()));
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "lighthouse.epub"});
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + (dir / kSampleOutput) + "\n",
            result.standard_output);
  EXPECT_EQ("", FirstLine(result.standard_error));
  EXPECT_EQ((std::vector<std::string>{kSampleOutput, "lighthouse.epub"}),
            ListFolder(dir.path()));
  // The sample is joined a second time with another folder and must match byte for byte, so a
  // folder's path written into the book would fail here.
  TempDir other;
  EXPECT_TRUE(SameBytes(testing::JoinSampleEpub(other),
                        ReadBytes(dir / kSampleOutput)));
}

// An empty title is the EPUB's name without its extension; what the
// caller gives is used as given.
TEST(EpubTest, TheEndingCountsInAnyLetterCaseAndTypedTextsWin) {
  TempDir dir;
  WriteBytes(dir / "Book.EPUB", ReadBytes(testing::SampleEpubPath()));
  testing::RecordingReporter reporter;
  ConversionRequest request;
  request.input_file_name = dir / "Book.EPUB";
  // The sample's package names another creator, which must not replace this one. The title stays
  // empty and becomes "Book", not the package's title, unlike in the tool's run above, where
  // neither text was given.
  request.author = "Someone & Co";
  EXPECT_EQ(ConversionOutcome::kSucceeded, ConvertBook(request, reporter));
  std::string output = dir / "Someone & Co - Book.html";
  EXPECT_EQ(std::vector<std::string>{"Successfully make file " + output},
            reporter.messages);
  // The ampersand stands unchanged in the file's name but must be escaped inside the HTML title.
  EXPECT_NE(std::string::npos,
            ReadBytes(output).find("<title>Someone &amp; Co - Book</title>"));
}

struct WrongCase {
  const char* name;
  ZipMembers members;  // empty: a file that is not a zip at all
};

class EpubWrongFormatTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(EpubWrongFormatTest, SaysSoAndLeavesNothing) {
  TempDir dir;
  if (GetParam().members.empty()) {
    WriteBytes(dir / "book.epub", "<html>not a zip</html>");
  } else {
    WriteZip(dir / "book.epub", GetParam().members);
  }
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "book.epub"});
  // A wrong format ends with 1, which tells it apart from the fatal stops below, which end with 2.
  EXPECT_EQ(1, result.exit_status);
  EXPECT_EQ("Selected file have wrong format!\n", FirstLine(result.standard_error));
  EXPECT_EQ(std::vector<std::string>{"book.epub"}, ListFolder(dir.path()));
}

// In the last row the container and the package are both found, but the manifest is empty, so the
// idrefs a and b lead to no document.
INSTANTIATE_TEST_SUITE_P(
    Table, EpubWrongFormatTest,
    ::testing::Values(
        WrongCase{"NotAZip", {}},
        WrongCase{"NoContainer", {{"OEBPS/content.opf", PackageWithSpine("")}}},
        WrongCase{"NoPackage",
                  {{"META-INF/container.xml", ContainerXml("OEBPS/content.opf")}}},
        WrongCase{"SpineNamesNoDocument",
                  {{"META-INF/container.xml", ContainerXml("content.opf")},
                   {"content.opf", PackageWithSpine("")}}}),
    [](const ::testing::TestParamInfo<WrongCase>& info) { return info.param.name; });

struct StopCase {
  const char* name;
  const char* href_b;  // the second document's href in the package
  const char* named;   // the name inside the EPUB that the message gives
};

class EpubStopTest : public ::testing::TestWithParam<StopCase> {};

// The first document exists and only the second cannot be opened, so the stop concerns a book that
// is partly readable. Even so, no partial output may remain.
TEST_P(EpubStopTest, StopsWithTheNameInsideTheEpubAndLeavesNothing) {
  TempDir dir;
  WriteZip(dir / "book.epub", SmallEpub("text/a.xhtml", GetParam().href_b));
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "book.epub"});
  EXPECT_EQ(2, result.exit_status);
  EXPECT_EQ("Fatal error! Unable to open file: " + (dir / "book.epub") + "/" +
                GetParam().named + "\n",
            FirstLine(result.standard_error));
  EXPECT_EQ(std::vector<std::string>{"book.epub"}, ListFolder(dir.path()));
}

// The message gives the href joined to the package's folder without resolving it. In
// "OEBPS/../../b.xhtml" the first ".." reaches the archive's root and the second leaves it, so it
// can name no member.
INSTANTIATE_TEST_SUITE_P(
    Table, EpubStopTest,
    ::testing::Values(
        StopCase{"MissingMember", "text/b.xhtml", "OEBPS/text/b.xhtml"},
        StopCase{"OutsideTheRoot", "../../b.xhtml", "OEBPS/../../b.xhtml"}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return info.param.name; });

// A spine of a million entries naming one document (and, once, the same
// file by another spelling): the document is one section.
TEST(EpubTest, AMillionSpineEntriesNamingOneDocumentGiveOneSection) {
  TempDir dir;
  std::string spine;
  // Each entry is 20 characters, so the spine alone is about 20 MB of XML.
  for (int i = 0; i < 1000000; ++i) spine += "<itemref idref=\"a\"/>";
  WriteZip(dir / "book.epub",
           {{"mimetype", "application/epub+zip"},
            {"META-INF/container.xml", ContainerXml("OEBPS/content.opf")},
            {"OEBPS/content.opf",
             "<package><manifest><item id=\"a\" href=\"text/a.xhtml\"/>"
             "<item id=\"b\" href=\"text/../text/a.xhtml#end\"/></manifest>"
             "<spine>" + spine + "<itemref idref=\"b\"/></spine></package>"},
            {"OEBPS/text/a.xhtml", "<html><body><p>A</p></body></html>"}});
  ProgramResult result =
      RunProgram({ConvertToolPath(), "-o", dir / "book.html", dir / "book.epub"});
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  std::string book = ReadBytes(dir / "book.html");
  EXPECT_NE(std::string::npos, book.find("<section id=\"doc-1\"><p>A</p></section>"));
  // Item b has another id and spelling, but "text/../text/a.xhtml#end" is text/a.xhtml once the
  // dots are resolved and the fragment is dropped. Comparing ids or raw hrefs would give a second
  // section here.
  EXPECT_EQ(std::string::npos, book.find("doc-2"));
}

TEST(EpubTest, MetadataNamesThePackagesCreatorAndTitle) {
  TempDir dir;
  WriteZip(dir / "small.epub", SmallEpub("text/a.xhtml", "text/a.xhtml"));
  WriteBytes(dir / "broken.epub", "not a zip");
  BookMetadata metadata = ReadBookMetadata(dir / "small.epub");
  EXPECT_EQ("Ann", metadata.creator);
  EXPECT_EQ("Small", metadata.title);
  metadata = ReadBookMetadata(testing::SampleEpubPath());
  EXPECT_EQ("Mira Holt", metadata.creator);
  EXPECT_EQ("The Lighthouse Letters", metadata.title);
  // An unreadable EPUB is reported by empty texts alone. The variable held the sample's texts just
  // before, so nothing of them may survive.
  metadata = ReadBookMetadata(dir / "broken.epub");
  EXPECT_EQ("", metadata.creator);
  EXPECT_EQ("", metadata.title);
}

}  // namespace
}  // namespace leafwright
