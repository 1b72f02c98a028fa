// EPUBs built to be hostile, against the command line's complete book: each
// row of books ends with its exit status and message, leaves only what it
// should, and stays within the memory bound (64 MB beyond the book's largest
// file), read from the child's resource usage.  The books are made here,
// small as archives and large when unpacked.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "conversion/book/package_reader.h"
#include "tests/test_support.h"
#include "tests/zip_fixture.h"

namespace leafwright {
namespace {

using testing::ConvertToolPath;
using testing::ListFolder;
using testing::Occurrences;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteZip;
using testing::ZipMembers;

// The figure is in KiB, the unit of peak_memory_kb: 64 << 10 is 65536 KiB, or 64 MB.
constexpr long kMemoryBeyondLargestFileKb = 64 << 10;

// Books that use this container must store their package as OEBPS/content.opf, the one path it
// names.
const std::string kContainer = testing::ContainerXml("OEBPS/content.opf");

// A package whose spine names each of the documents once, in order.
std::string PackageOf(const std::vector<std::string>& documents) {
  // One loop fills both lists, so the ids d0, d1 and so on match between manifest and spine. Each
  // name is an href relative to the package, which makes "c.xhtml" the member OEBPS/c.xhtml. Names
  // go in unescaped and must hold no quote, & or <.
  std::string manifest, spine;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    std::string id = "d" + std::to_string(i);
    manifest += "<item id=\"" + id + "\" href=\"" + documents[i] +
                "\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"" + id + "\"/>";
  }
  return "<package><metadata><dc:title xmlns:dc=\"dc\">Hostile</dc:title>"
         "<dc:creator xmlns:dc=\"dc\">Tester</dc:creator></metadata>"
         "<manifest>" + manifest + "</manifest><spine>" + spine +
         "</spine></package>";
}

std::string Repeated(const std::string& piece, std::size_t count) {
  std::string text;
  // Reserving the whole size first avoids regrowing and copying a text of many megabytes: "<span>"
  // a million times is 6,000,000 bytes.
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

std::size_t FileSizeOf(const std::string& path) {
  struct stat st;
  // A path that stat cannot read counts as 0 bytes, so the figures line can still be printed when
  // a conversion left no output.
  return stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// Runs the command line on the EPUB at dir/book.epub, writing dir/out.html.
ProgramResult ConvertEpub(const TempDir& dir) {
  return RunProgram({ConvertToolPath(), "-o", dir / "out.html", dir / "book.epub"},
                    std::string(), 300);
}

// The same, with its time, peak memory and output size shown as figures.
ProgramResult ConvertEpubWithFigures(const TempDir& dir, const std::string& row) {
  // The steady clock is not moved by changes to the system time. The span covers the whole child
  // process, its start included.
  auto start = std::chrono::steady_clock::now();
  ProgramResult result = ConvertEpub(dir);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  // These figures are only printed; the time is held to no limit here.
  std::cout << "[ figures  ] " << row << ": " << took.count() << " s, "
            << result.peak_memory_kb << " KiB peak, output "
            << FileSizeOf(dir / "out.html") << " bytes\n";
  return result;
}

// A book joined: success said, nothing on standard error, and only the
// EPUB and the joined book in the folder.
void ExpectJoinedAlone(const ProgramResult& result, const TempDir& dir) {
  // These checks are EXPECTs, so a failure does not stop the caller. Tests that go on to search
  // the book assert the exit status themselves first.
  EXPECT_EQ(0, result.end_signal);
  EXPECT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + dir / "out.html" + "\n",
            result.standard_output);
  EXPECT_EQ("", result.standard_error);
  // The list is compared whole and in order, so a temporary file left behind fails the test. The
  // folder must have held nothing but book.epub before the run.
  EXPECT_EQ((std::vector<std::string>{"book.epub", "out.html"}),
            ListFolder(dir.path()));
}

// Under AddressSanitizer every allocation carries shadow memory and freed
// memory waits in quarantine, so the bound holds for the ordinary build
// only; the sanitizer build records the figure.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsTheProgramsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question to __has_feature stands in an #if of its own because a preprocessor without it
// could not parse the call, even behind a defined() in the same condition.
constexpr bool kMemoryIsTheProgramsOwn = false;
#else
constexpr bool kMemoryIsTheProgramsOwn = true;
#endif
#else
// A compiler that offers neither macro is taken to make the ordinary build, so the bound is
// enforced there.
constexpr bool kMemoryIsTheProgramsOwn = true;
#endif

// largest_file is an unpacked size in bytes, not the size in the archive. For 30,000,000 bytes the
// shift gives 29296 KiB, and the peak must stay below 29296 + 65536 = 94832 KiB.
void ExpectWithinMemory(const ProgramResult& result, std::size_t largest_file) {
  if (!kMemoryIsTheProgramsOwn) {
    ::testing::Test::RecordProperty("peak_memory_kb",
                                    static_cast<int>(result.peak_memory_kb));
    return;
  }
  EXPECT_LT(result.peak_memory_kb,
            static_cast<long>(largest_file >> 10) + kMemoryBeyondLargestFileKb)
      << "peak resident set " << result.peak_memory_kb << " KiB";
}

// A converter that called itself once per open element would run out of stack at this depth, which
// shows as a signal rather than an exit status. The chapter is about 13 MB, so the memory bound
// leaves roughly 67 bytes for each of the million levels beyond the file itself.
TEST(HostileEpubTest, AMillionNestedSpansConvertWithTheirText) {
  TempDir dir;
  const std::size_t depth = 1000000;
  std::string chapter = "<html><body>" + Repeated("<span>", depth) +
                        "deepest words" + Repeated("</span>", depth) +
                        "<p>after</p></body></html>";
  WriteZip(dir / "book.epub", {{"META-INF/container.xml", kContainer},
                               {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
                               {"OEBPS/c.xhtml", chapter}});
  ProgramResult result = ConvertEpub(dir);
  EXPECT_EQ(0, result.end_signal);
  // This one is an ASSERT because the lines below read out.html.
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + dir / "out.html" + "\n",
            result.standard_output);
  std::string book = ReadBytes(dir / "out.html");
  // The first text lies at the bottom of the nest and the second after it, so both the way in and
  // the way out are covered.
  EXPECT_NE(std::string::npos, book.find("deepest words"));
  EXPECT_NE(std::string::npos, book.find("<p>after</p>"));
  EXPECT_EQ((std::vector<std::string>{"book.epub", "out.html"}),
            ListFolder(dir.path()));
  ExpectWithinMemory(result, chapter.size());
}

TEST(HostileEpubTest, AHundredThousandNestedDivsConvertWithTheirText) {
  TempDir dir;
  const std::size_t depth = 100000;
  // Each level carries one letter of its own, so text lost at any depth lowers the count below.
  std::string chapter = "<html><body>" + Repeated("<div>x", depth) +
                        Repeated("</div>", depth) + "</body></html>";
  WriteZip(dir / "book.epub", {{"META-INF/container.xml", kContainer},
                               {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
                               {"OEBPS/c.xhtml", chapter}});
  ProgramResult result = ConvertEpubWithFigures(dir, "100,000 nested divs");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  ExpectJoinedAlone(result, dir);
  std::string book = ReadBytes(dir / "out.html");
  // Every character of text arrives, however many tags were left out.
  std::size_t letters = 0;
  // Counting starts at the first section so that an x in the page's head is not taken for text.
  // With no section, find gives npos, the loop does not run, and the count of 0 fails the check.
  for (std::size_t at = book.find("<section"); at < book.size(); ++at) {
    letters += book[at] == 'x';
  }
  EXPECT_EQ(depth, letters);
  ExpectWithinMemory(result, chapter.size());
}

// One chapter, converted; the book it gives.
std::string ConvertOneChapter(const TempDir& dir, const std::string& chapter,
                              ProgramResult* result, const std::string& row) {
  // The archive goes to the name ConvertEpub reads. The child's figures return through result,
  // because the caller still needs them for the memory check.
  WriteZip(dir / "book.epub", {{"META-INF/container.xml", kContainer},
                               {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
                               {"OEBPS/c.xhtml", chapter}});
  *result = ConvertEpubWithFigures(dir, row);
  ExpectJoinedAlone(*result, dir);
  return ReadBytes(dir / "out.html");
}

TEST(HostileEpubTest, AHundredThousandAttributesOnOneElementAreCut) {
  TempDir dir;
  std::string tag = "<p id=\"first\"";
  // The names a0 to a99999 all differ, so none can be dropped as a duplicate; only a limit on the
  // number of attributes shortens the tag.
  for (int i = 0; i < 100000; ++i) tag += " a" + std::to_string(i) + "=\"v\"";
  ProgramResult result;
  std::string book = ConvertOneChapter(
      dir, "<html><body>" + tag + ">the text</p></body></html>", &result,
      "100,000 attributes on one element");
  EXPECT_NE(std::string::npos, book.find("the text"));
  // The id and 255 more are kept.
  EXPECT_NE(std::string::npos, book.find(" a254=\"v\" >the text"));
  // With the id counted first, a254 is the 256th attribute and a255 the 257th, the first to be
  // cut.
  EXPECT_EQ(std::string::npos, book.find(" a255=\"v\""));
  ExpectWithinMemory(result, tag.size());
}

TEST(HostileEpubTest, AHundredThousandElementsWithOneIdAreRenamedOnce) {
  TempDir dir;
  ProgramResult result;
  // Looking for a free name from the start again for each element would take about 5 billion tries
  // for 100,000 equal ids.
  std::string chapter =
      "<html><body>" + Repeated("<p id=\"same\">x</p>", 100000) + "</body></html>";
  std::string book =
      ConvertOneChapter(dir, chapter, &result, "100,000 elements with one id");
  EXPECT_NE(std::string::npos, book.find("id=\"same\""));
  // One element keeps the id as it was and the other 99,999 are renamed, so 99999 is the highest
  // number expected and 100000 must not occur.
  EXPECT_NE(std::string::npos, book.find("id=\"doc-1-same-99999\""));
  EXPECT_EQ(std::string::npos, book.find("id=\"doc-1-same-100000\""));
  ExpectWithinMemory(result, chapter.size());
}

TEST(HostileEpubTest, FourThirtyMegabyteChaptersOfSmallElementsStayWithinMemory) {
  TempDir dir;
  // "<i>x</i>" is 8 bytes, so 3,750,000 of them make 30,000,000 bytes.
  const std::size_t count = 30000000 / 8;
  std::string chapter =
      "<html><body>" + Repeated("<i>x</i>", count) + "<p>end</p></body></html>";
  std::vector<std::string> names = {"c1.xhtml", "c2.xhtml", "c3.xhtml", "c4.xhtml"};
  ZipMembers members = {{"META-INF/container.xml", kContainer},
                        {"OEBPS/content.opf", PackageOf(names)}};
  // The four chapters unpack to about 120 MB, more than the bound of 94832 KiB worked out from one
  // of them, so holding them all at once fails the test.
  for (const std::string& name : names) members.push_back({"OEBPS/" + name, chapter});
  WriteZip(dir / "book.epub", members);
  ProgramResult result = ConvertEpubWithFigures(dir, "four 30 MB chapters of <i>x</i>");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  ExpectJoinedAlone(result, dir);
  // Each chapter's text whole, in its own section.
  std::string book = ReadBytes(dir / "out.html");
  // The 12 characters of "<html><body>" and the 14 of "</body></html>" are taken off, which leaves
  // what the joined book should carry.
  std::string body = chapter.substr(12, chapter.size() - 12 - 14);
  for (int n = 1; n <= 4; ++n) {
    std::string section = "<section id=\"doc-" + std::to_string(n) + "\">";
    std::size_t at = book.find(section);
    // The search must succeed before compare runs, since a position worked out from npos would be
    // meaningless. The text has to follow the section's tag at once and match byte for byte.
    ASSERT_NE(std::string::npos, at) << section;
    EXPECT_EQ(0, book.compare(at + section.size(), body.size(), body)) << section;
  }
  ExpectWithinMemory(result, chapter.size());
}

TEST(HostileEpubTest, AContainerOfTenMillionStartTagsIsAWrongFormat) {
  TempDir dir;
  WriteZip(dir / "book.epub",
           {{"META-INF/container.xml", Repeated("<a>", 10000000)},
            {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
            {"OEBPS/c.xhtml", "<html><body>x</body></html>"}});
  // This shows that the book really is small as an archive: 30,000,000 bytes of tags fit in less
  // than 100 KiB.
  ASSERT_LT(FileSizeOf(dir / "book.epub"), 100u << 10);
  ProgramResult result = ConvertEpub(dir);
  EXPECT_EQ(1, result.exit_status);
  // rfind with position 0 tries only the start of the text, so this is a prefix test and a reason
  // may follow the message.
  EXPECT_EQ(0u, result.standard_error.rfind("Selected file have wrong format!", 0))
      << result.standard_error;
  EXPECT_EQ(std::vector<std::string>{"book.epub"}, ListFolder(dir.path()));
  // Ten million tags of 3 bytes make the 30,000,000. The 64 MB beyond that is under 7 bytes a tag,
  // too little to keep a node for each one.
  ExpectWithinMemory(result, 30000000);
}

TEST(HostileEpubTest, ALargeSheetImportedByManyDocumentsIsEmbeddedOnce) {
  TempDir dir;
  const std::size_t documents = 300;
  // Each repeated rule is 16 bytes, so the sheet is about 30.4 MB. The first rule occurs once in
  // it and so counts the copies in the book; one copy per document would come to over 9 GB.
  std::string sheet = "#first-rule{}\n" + Repeated(".big{color:red}\n", 1900000);
  ZipMembers members = {{"META-INF/container.xml", kContainer},
                        {"OEBPS/big.css", sheet}};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < documents; ++i) {
    names.push_back("c" + std::to_string(i) + ".xhtml");
    // each document's own <style>, so that no two texts are the same
    members.push_back({"OEBPS/" + names.back(),
                       "<html><head><style>@import \"big.css\"; .c" +
                           std::to_string(i) + "{}</style></head><body>text " +
                           std::to_string(i) + "</body></html>"});
  }
  // The package goes in last because the loop above gathers the names it lists.
  members.push_back({"OEBPS/content.opf", PackageOf(names)});
  WriteZip(dir / "book.epub", members);
  ProgramResult result = ConvertEpubWithFigures(dir, "30 MB sheet imported by 300");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  ExpectJoinedAlone(result, dir);
  std::string book = ReadBytes(dir / "out.html");
  EXPECT_EQ(1u, Occurrences(book, "#first-rule{}"));
  // The spare 1 MiB covers the page and the 300 short documents, but no second copy of the sheet.
  EXPECT_LT(book.size(), sheet.size() + (1u << 20));
  // the imported sheet goes before the sheets that import it
  EXPECT_LT(book.find("#first-rule{}"), book.find(".c0{}"));
  EXPECT_NE(std::string::npos, book.find("text 299"));
  ExpectWithinMemory(result, sheet.size());
}

TEST(HostileEpubTest, SheetsThatEachImportTheNextEightAreEachEmbeddedOnce) {
  TempDir dir;
  const int sheets = 24;
  ZipMembers members = {{"META-INF/container.xml", kContainer},
                        {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
                        {"OEBPS/c.xhtml",
                         "<html><head><link rel=\"stylesheet\" href=\"s0.css\"/>"
                         "</head><body>text</body></html>"}};
  for (int i = 0; i < sheets; ++i) {
    std::string css;
    // the last sheets import the first ones again: cycles too
    for (int next = i + 1; next <= i + 8; ++next) {
      // The remainder closes the ring: sheet 23 imports 24 % 24 = 0 up to 31 % 24 = 7. Following
      // every import without remembering the sheets already met would branch eight ways at each
      // step and never end.
      css += "@import \"s" + std::to_string(next % sheets) + ".css\";\n";
    }
    // The sheet's own rule follows its imports because CSS honours @import only ahead of other
    // rules.
    members.push_back({"OEBPS/s" + std::to_string(i) + ".css",
                       css + "#rule-" + std::to_string(i) + "{}"});
  }
  WriteZip(dir / "book.epub", members);
  ProgramResult result = ConvertEpubWithFigures(dir, "imports fanning out by 8");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  ExpectJoinedAlone(result, dir);
  std::string book = ReadBytes(dir / "out.html");
  for (int i = 0; i < sheets; ++i) {
    // The braces are part of the search, so "#rule-1{}" is not also found in "#rule-10{}".
    EXPECT_EQ(1u, Occurrences(book, "#rule-" + std::to_string(i) + "{}")) << i;
  }
  // s0 imports the rest: it comes last
  EXPECT_LT(book.find("#rule-1{}"), book.find("#rule-0{}"));
  EXPECT_EQ(std::string::npos, book.find("@import"));
  // 1000 >> 10 is 0, so the peak must stay below the plain 65536 KiB.
  ExpectWithinMemory(result, 1000);
}

// 64 KB that do not compress, as a picture's bytes.
std::string NoisePicture() {
  // The bytes open with the PNG signature.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // A fixed seed gives the same picture on every run.
  std::uint32_t state = 12345;
  while (bytes.size() < (64u << 10)) {
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    // One byte is added per turn, so the picture ends at exactly 65536 bytes.
    bytes += static_cast<char>(state >> 24);
  }
  return bytes;
}

TEST(HostileEpubTest, ASheetNamingOnePictureTwentyThousandTimesStaysWithinMemory) {
  TempDir dir;
  const std::size_t uses = 20000;
  std::string sheet = Repeated("p{background:url(p.png)}\n", uses);
  WriteZip(dir / "book.epub",
           {{"META-INF/container.xml", kContainer},
            {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
            {"OEBPS/c.xhtml", "<html><head><link rel=\"stylesheet\" href=\"s.css\"/>"
                              "</head><body>text</body></html>"},
            {"OEBPS/s.css", sheet},
            {"OEBPS/p.png", NoisePicture()}});
  ProgramResult result = ConvertEpubWithFigures(dir, "20,000 url()s of one picture");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  ExpectJoinedAlone(result, dir);
  // Every url() is the picture's data: URI, as the declarations need it.
  const std::size_t uri = std::string("data:image/png;base64,").size() +
                          ((64u << 10) + 2) / 3 * 4;
  // Base64 turns 65536 bytes into 21846 groups of 4 characters, 87384 in all, and the 22 of the
  // prefix make 87406. Times 20,000 that is about 1.75 GB, so the size is asked of the file system
  // instead of reading the book.
  EXPECT_GT(FileSizeOf(dir / "out.html"), uses * uri);
  // Each use may add up to 64 bytes for the declaration around its URI, and the rest of the page
  // up to 1 MiB.
  EXPECT_LT(FileSizeOf(dir / "out.html"), uses * (uri + 64) + (1u << 20));
  // The bound is 64 + 65536 = 65600 KiB against an output of about 1.75 GB, so the output cannot
  // be gathered in memory before it is written.
  ExpectWithinMemory(result, 64u << 10);
}

TEST(HostileEpubTest, TwentyThousandStyleAttributesNamingOnePictureAreWrittenAsMade) {
  TempDir dir;
  const std::size_t uses = 20000;
  WriteZip(dir / "book.epub",
           {{"META-INF/container.xml", kContainer},
            {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
            {"OEBPS/c.xhtml",
             "<html><body style=\"background:url(p.png)\">" +
                 Repeated("<p style=\"background:url(p.png)\">x</p>", uses) +
                 "</body></html>"},
            {"OEBPS/p.png", NoisePicture()}});
  ProgramResult result = ConvertEpubWithFigures(dir, "20,000 style attributes");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  ExpectJoinedAlone(result, dir);
  const std::size_t uri = std::string("data:image/png;base64,").size() +
                          ((64u << 10) + 2) / 3 * 4;
  // The one beyond uses is the body's own style attribute, whose picture must reach the book too.
  EXPECT_GT(FileSizeOf(dir / "out.html"), (uses + 1) * uri);
  EXPECT_LT(FileSizeOf(dir / "out.html"), (uses + 1) * (uri + 64) + (1u << 20));
  ExpectWithinMemory(result, 64u << 10);
}

// Sheets that name the next sheet eight times from a picture's place, four
// levels deep: each named sheet is a picture, its bytes as they are, so the
// book holds each level once per reference instead of 8^4 copies of the
// last.
TEST(HostileEpubTest, SheetsNamingTheNextEightTimesAsPicturesAreEmbeddedAsTheyAre) {
  TempDir dir;
  ZipMembers members = {{"META-INF/container.xml", kContainer},
                        {"OEBPS/content.opf", PackageOf({"c.xhtml"})},
                        {"OEBPS/c.xhtml",
                         "<html><head><link rel=\"stylesheet\" href=\"top.css\"/>"
                         "</head><body>text</body></html>"}};
  // Each sheet names the one a level further down: top.css names l1.css, and l3.css names l4.css,
  // which is added after the loop.
  const std::vector<std::string> sheets = {"top", "l1", "l2", "l3"};
  for (std::size_t level = 0; level < sheets.size(); ++level) {
    std::string css;
    for (int i = 0; i < 8; ++i) {
      css += "p.r" + std::to_string(i) + "{background:url(l" +
             std::to_string(level + 1) + ".css)}\n";
    }
    members.push_back({"OEBPS/" + sheets[level] + ".css", css});
  }
  // The last sheet is 13 * 16000 = 208,000 bytes; 4096 copies of it would be about 852 MB, even
  // before base64.
  const std::string last = Repeated("p{color:red}\n", 16000);
  members.push_back({"OEBPS/l4.css", last});
  WriteZip(dir / "book.epub", members);
  ProgramResult result = ConvertEpubWithFigures(dir, "sheets naming sheets, 8 by 4");
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  ExpectJoinedAlone(result, dir);
  std::string book = ReadBytes(dir / "out.html");
  // top.css in the head names l1.css's bytes, which name l2.css as written
  EXPECT_NE(std::string::npos, book.find("p.r7{background:url(\"data:text/css;base64,"));
  // The last sheet's rule must not appear as plain text, and the size limit below rules out its
  // many encoded copies.
  EXPECT_EQ(std::string::npos, book.find("{color:red}"));
  EXPECT_LT(book.size(), std::size_t{4} << 20);
  ExpectWithinMemory(result, last.size());
}

TEST(HostileEpubTest, ASymlinkOutOfAnUnpackedBookIsNotEmbedded) {
  TempDir dir;
  WriteBytes(dir / "book/META-INF/container.xml", kContainer);
  WriteBytes(dir / "book/OEBPS/content.opf", PackageOf({"c.xhtml"}));
  WriteBytes(dir / "book/OEBPS/c.xhtml",
             "<html><body><img src=\"images/cover.png\"/>"
             "<img src=\"images/inside.png\"/></body></html>");
  WriteBytes(dir / "book/OEBPS/images/real.png", "inside picture");
  // This link leads out of the book's folder, while the next one names a neighbour in the same
  // folder, so the pair tells a refused link from a followed one.
  ASSERT_EQ(0, symlink("/etc/passwd", (dir / "book/OEBPS/images/cover.png").c_str()));
  ASSERT_EQ(0, symlink("real.png", (dir / "book/OEBPS/images/inside.png").c_str()));
  // The input is a package in a folder, not book.epub, so ConvertEpub does not serve here and the
  // complete book is asked for with --complete.
  ProgramResult result =
      RunProgram({ConvertToolPath(), "--complete", "-o", dir / "out.html",
                  dir / "book/OEBPS/content.opf"});
  ASSERT_EQ(0, result.exit_status) << result.standard_error;
  EXPECT_EQ("Successfully make file " + dir / "out.html" + "\n",
            result.standard_output);
  EXPECT_EQ((std::vector<std::string>{"book", "out.html"}), ListFolder(dir.path()));
  ExpectWithinMemory(result, 100);
  std::string book = ReadBytes(dir / "out.html");
  // The refused picture keeps its src as the chapter wrote it, and the conversion still succeeds.
  EXPECT_NE(std::string::npos, book.find("src=\"images/cover.png\""));
  EXPECT_EQ(std::string::npos, book.find("root:"));
  // base64 of "inside picture": a link inside the book is followed.
  EXPECT_NE(std::string::npos, book.find("aW5zaWRlIHBpY3R1cmU="));
}

}  // namespace
}  // namespace leafwright
