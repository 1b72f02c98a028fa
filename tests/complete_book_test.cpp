#include "conversion/complete_book.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "conversion/book_source.h"
#include "conversion/epub_archive.h"
#include "conversion/report.h"
#include "tests/complete_book_fixture.h"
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

std::string SampleMember(const std::string& name) {
  EpubArchive archive(testing::SampleEpubPath());
  EXPECT_EQ(0, archive.Open());
  std::string bytes;
  EXPECT_EQ(0, archive.ReadWhole(name, &bytes)) << name;
  return bytes;
}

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
  for (const std::string& uri : DataUrisIn(book)) decoded.insert(DecodeDataUri(uri));
  // The lamp is shown once, in chapter 1; the wave is the style sheet's
  // heading background, and the sheet is in the head once.
  std::multiset<std::string> expected = {
      SampleMember("OEBPS/images/lamp.png"),
      SampleMember("OEBPS/images/wave.svg")};
  EXPECT_EQ(expected, decoded);
  EXPECT_NE(std::string::npos, book.find("data:image/png;base64,"));
  EXPECT_NE(std::string::npos, book.find("url(\"data:image/svg+xml;base64,"));
}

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
      EXPECT_EQ(1, ids[element.href.substr(1)]) << element.href;
    } else {
      EXPECT_EQ("https://example.org/lighthouses", element.href);
    }
  }
  EXPECT_EQ(11, in_book_links);
}

TEST(CompleteBookSampleTest, LinksLeadWhereTheBookMeantThem) {
  TempDir dir;
  std::string book = JoinSampleEpub(dir);
  // The contents: a chapter's section, a fragment in a chapter.
  EXPECT_NE(std::string::npos, book.find("<a href=\"#doc-2\">The Keeper's"));
  EXPECT_NE(std::string::npos, book.find("<a href=\"#storm\">The night"));
  EXPECT_NE(std::string::npos, book.find("<a href=\"#letter\">A Letter"));
  // Chapter 2's footnote is its own, under a prefix; chapter 1's stays.
  EXPECT_NE(std::string::npos,
            book.find("<a href=\"#doc-3-fn1\" id=\"doc-3-ref1\"><sup>1</sup>"));
  EXPECT_NE(std::string::npos, book.find("<p id=\"doc-3-fn1\"><a href=\"#doc-3-ref1\">"));
  EXPECT_NE(std::string::npos, book.find("<a href=\"#fn1\">see its note</a>"));
  EXPECT_NE(std::string::npos, book.find("<a href=\"#toc\">contents</a>"));
}

TEST(CompleteBookSampleTest, SectionsKeepDirectionLanguageAndOrder) {
  TempDir dir;
  std::vector<ElementFacts> sections = Sections(ElementsOf(JoinSampleEpub(dir)));
  ASSERT_EQ(4u, sections.size());
  EXPECT_EQ("rtl", sections[3].dir);
  EXPECT_EQ("ar", sections[3].lang);
  EXPECT_EQ("", sections[1].dir);
  EXPECT_EQ("en", sections[1].lang);
  // Each chapter's text, in reading order, in its own section.
  const struct {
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
    if (expected.section != section) at = 0;
    section = expected.section;
    std::size_t found = sections[section].text.find(expected.text, at);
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
  EXPECT_LT(sheet, head_end);
  EXPECT_EQ(std::string::npos, book.find(".footnotes {", sheet + 1));
  std::size_t note_style = book.find(".storm-note { color: #5c1d1d; }");
  EXPECT_LT(note_style, head_end);
  EXPECT_EQ(std::string::npos, book.find(".storm-note {", note_style + 1));
  EXPECT_EQ(std::string::npos, book.find("<link"));
  EXPECT_EQ(std::string::npos, book.find("book.css"));
}

}  // namespace
}  // namespace leafwright
