/*
 * Checks that documents drawn one at a time arrive whole and in reading order, whatever the number
 * of workers. RecordingSource serves a book from a map and logs its reads; the tests hand it to
 * ParseAhead with the list of names, draw documents through Next() and compare the log with what
 * came out. The log has no lock, so it relies on the rule under test that reads happen on the
 * calling thread. ParseAhead is declared after the source and the list, and is therefore destroyed
 * before them.
 */
#include "conversion/complete/parse_ahead.h"

#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/files/report.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

// A book held in memory that notes every read and the thread that made it.
class RecordingSource : public BookSource {
 public:
  int ReadWhole(const std::string& name, std::string* bytes) override {
    // Noted before the lookup, so a read that fails still shows in the log.
    reads.push_back(name);
    threads.push_back(std::this_thread::get_id());
    auto file = files.find(name);
    if (file == files.end()) return 2;
    *bytes = file->second;
    return 0;
  }
  std::string DisplayName(const std::string& name) const override {
    return "/book/" + name;
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> reads;
  std::vector<std::thread::id> threads;
};

std::string Name(int number) { return "text/c" + std::to_string(number) + ".html"; }

std::string Text(int number) {
  return "<body><p id=\"n\">" + std::to_string(number) + "</p></body>";
}

// A book of `count` documents; those in `missing` are not there.
std::vector<std::string> WriteBook(RecordingSource& source, int count,
                                   const std::vector<int>& missing = {}) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back(Name(i));
    source.files[Name(i)] = Text(i);
  }
  // Only the bytes go: the returned list still names these documents, so a reader meets them and
  // fails.
  for (int i : missing) source.files.erase(Name(i));
  return names;
}

class ParseAheadTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ParseAheadTest, DocumentsComeInReadingOrderReadByTheCaller) {
  RecordingSource source;
  std::vector<std::string> names = WriteBook(source, 50);
  {
    // The inner block ends the reader before the log is examined, so no late read can slip past
    // the checks.
    BookDocuments documents(names);
    ParseAhead ahead(source, documents, GetParam());
    for (int i = 0; i < 50; ++i) {
      std::unique_ptr<ParsedDocument> document = ahead.Next();
      ASSERT_NE(nullptr, document) << i;
      EXPECT_EQ(Text(i), document->html);
      EXPECT_EQ(document->html, document->parsed->html());
    }
    EXPECT_EQ(nullptr, ahead.Next());
  }
  EXPECT_EQ(names, source.reads);
  for (std::thread::id thread : source.threads) {
    EXPECT_EQ(std::this_thread::get_id(), thread);
  }
}

TEST_P(ParseAheadTest, AnUnreadableDocumentStopsAtItsTurn) {
  RecordingSource source;
  // Document 15 is missing too, so the stop must name the first gap, 12, while 0 to 11 still come
  // out whole.
  std::vector<std::string> names = WriteBook(source, 40, {12, 15});
  BookDocuments documents(names);
  ParseAhead ahead(source, documents, GetParam());
  for (int i = 0; i < 12; ++i) {
    std::unique_ptr<ParsedDocument> document = ahead.Next();
    ASSERT_NE(nullptr, document) << i;
    EXPECT_EQ(Text(i), document->html);
  }
  try {
    ahead.Next();
    ADD_FAILURE() << "no fatal stop";
  } catch (const FatalStopRequest& stop) {
    // The path in the message is the one DisplayName gives, here /book/text/c12.html, not the bare
    // name that was read.
    EXPECT_EQ("Fatal error! Unable to open file: /book/" + Name(12), SplitReason(stop.message).first);
  }
  EXPECT_EQ(Name(12), source.reads.back());  // nothing read past it
}

TEST_P(ParseAheadTest, AStopBeforeTheEndLeavesNothingRunning) {
  RecordingSource source;
  std::vector<std::string> names = WriteBook(source, 40);
  BookDocuments documents(names);
  ParseAhead ahead(source, documents, GetParam());
  EXPECT_EQ(Text(0), ahead.Next()->html);
  // Leaving with documents read and parsed ahead joins the workers.
}

INSTANTIATE_TEST_SUITE_P(Workers, ParseAheadTest, ::testing::Values(0u, 1u, 3u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "Workers" + std::to_string(info.param);
                         });

TEST(ParseAheadTest, LargeDocumentsAreNotReadFarAhead) {
  constexpr std::size_t kSize = 1 << 20;
  RecordingSource source;
  std::vector<std::string> names;
  for (int i = 0; i < 8; ++i) {
    names.push_back(Name(i));
    source.files[Name(i)] = "<p>" + std::string(kSize, 'a' + i) + "</p>";
  }
  BookDocuments documents(names);
  ParseAhead ahead(source, documents, 1);
  EXPECT_EQ('a', ahead.Next()->html[3]);
  // One document was handed out; beyond it, only as many as fit in kAheadBytes may have been read.
  // If kAheadBytes were 4 MiB, the quotient would be 4 and the limit 5 of the 8.
  EXPECT_LE(source.reads.size(), 1 + ParseAhead::kAheadBytes / kSize);
  for (int i = 1; i < 8; ++i) EXPECT_EQ('a' + i, ahead.Next()->html[3]);
}

TEST(ParseDocumentTest, GivesUtf8WithoutAByteOrderMark) {
  const struct {
    const char* name;
    std::string bytes;
    std::string html;
  } kCases[] = {
      {"plain", "<p>x</p>", "<p>x</p>"},
      {"utf8 mark", "\xEF\xBB\xBF<p>x</p>", "<p>x</p>"},
      {"utf16", testing::Utf16Bytes(u"<p>\u00e9</p>", false), "<p>\xC3\xA9</p>"},
      {"utf16 big-endian", testing::Utf16Bytes(u"<p>\u00e9</p>", true),
       "<p>\xC3\xA9</p>"},
  };
  for (const auto& c : kCases) {
    std::unique_ptr<ParsedDocument> document = ParseDocument(c.bytes);
    EXPECT_EQ(c.html, document->html) << c.name;
    // The parser has to hold the converted text as well, not the raw bytes: U+00E9 must be C3 A9
    // there too.
    EXPECT_EQ(c.html, document->parsed->html()) << c.name;
  }
}

}  // namespace
}  // namespace leafwright
