#include "conversion/plain/body_copier.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/encoded_documents.h"
#include "tests/package_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::BlockBoundaryOffsets;
using testing::CaseName;
using testing::JoinedPackage;
using testing::JoinPackage;
using testing::kOneDocumentPackage;
using testing::kPackageName;
using testing::ReadBytes;
using testing::SameBytes;
using testing::TempDir;
using testing::Utf16Bytes;
using testing::WriteBytes;

const std::string kEndByte(1, 26);

// A content document and what its body adds to the joined book.
struct BodyCase {
  const char* name;
  std::string document;
  std::string body;
};

std::ostream& operator<<(std::ostream& out, const BodyCase& body_case) {
  return out << body_case.name;
}

// Converts a package of the one document "doc.html" and returns the whole
// joined book.
std::string JoinOneDocument(const std::string& document) {
  TempDir dir;
  WriteBytes(dir / kPackageName, kOneDocumentPackage);
  WriteBytes(dir / "doc.html", document);
  return JoinPackage(dir);
}

class BodyCopierTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyCopierTest, JoinsTheDocumentsBody) {
  EXPECT_TRUE(SameBytes(JoinedPackage(GetParam().body),
                        JoinOneDocument(GetParam().document)));
}

// ASCII text (as every case's document is) widened to UTF-16 code units.
std::u16string Widened(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

// Stored as UTF-16, in either byte order, every document gives the same body.
TEST_P(BodyCopierTest, JoinsTheSameBodyStoredAsUtf16) {
  for (bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    EXPECT_TRUE(SameBytes(
        JoinedPackage(GetParam().body),
        JoinOneDocument(Utf16Bytes(Widened(GetParam().document), big_endian))));
  }
}

// Where the copy starts: the first ">" of the first line holding "<body",
// taken only when at least two characters follow it.
INSTANTIATE_TEST_SUITE_P(
    BodyLine, BodyCopierTest,
    ::testing::Values(
        BodyCase{"BodyTagAloneGivesNothing",
                 "<html>\n<head></head>\n<body>\nHello\n</body>\n</html>\n",
                 "Hello\n\n\n"},
        BodyCase{"OneCharacterAfterTheTagIsNotTaken", "<body>X\nY\n", "Y\n"},
        BodyCase{"CrLfRestRunsIntoTheNextLine",
                 "<body>Hello\r\nWorld\r\n</body>\r\n",
                 "Hello\rWorld\r\n\r\n"},
        BodyCase{"CrLfBodyTagAloneGivesNothing", "<body>\r\nWorld\r\n",
                 "World\r\n"},
        BodyCase{"FirstAngleOfTheLineCounts",
                 "<html><head><title>T</title></head><body>Text\nMore\n",
                 "<head><title>T</title></head><body>TextMore\n"},
        BodyCase{"AttributesInTheBodyTag",
                 "<body bgcolor=white>Text\nEnd\n", "TextEnd\n"},
        BodyCase{"BodyTagOverTwoLinesIsTakenWhole",
                 "<head>\n<body\n bgcolor=white>\nText\n",
                 "<body bgcolor=white>\nText\n"},
        BodyCase{"BodyInAnEarlierCommentMakesTheBodyLine",
                 "<!-- <body --> x>\n<body>\nText\n",
                 " x><body>\nText\n"},
        BodyCase{"BodyLineIsTheLastLine", "<head>\n<body>Hello",
                 "Hello"},
        BodyCase{"LongRestOfTheBodyLineGoesOutWholeAndCleaned",
                 "<body>" + std::string(280, 'x') + "</html>" +
                     std::string(13, 'z') + "\nnext\n",
                 std::string(280, 'x') + std::string(13, 'z') + "next\n"},
        BodyCase{"CapitalBodyTagMakesNoBodyLine",
                 "<HTML>\n<BODY>\nText\n</HTML>\n", ""},
        BodyCase{"EmptyDocument", "", ""},
        BodyCase{"EndByteBeforeTheBodyLine",
                 "<head>\n" + kEndByte + "<body>\nText\n", ""}),
    CaseName<BodyCase>);

// Pieces, their cleaning, and where the document's text ends.
INSTANTIATE_TEST_SUITE_P(
    ClosingTags, BodyCopierTest,
    ::testing::Values(
        BodyCase{"CrLfClosingLine",
                 "<body>\r\n<p>Hi\r\n</p></body></html>\r\n",
                 "<p>Hi\r\n</p>\r\n"},
        BodyCase{"OnlyTheFirstBodyTagOfALineGoes",
                 "<body>\n</body></body>\n", "</body>\n"},
        BodyCase{"OnlyLowerCaseTagsGo", "<body>\n</BODY></Html></html>\n",
                 "</BODY></Html>\n"},
        BodyCase{"CutPiecesOfALongLineAreNotCleaned",
                 "<body>\nA\n</body>" + std::string(248, 'a') +
                     std::string(38, 'b') + "</html>\n",
                 "A\n</body>" + std::string(248, 'a') +
                     std::string(38, 'b') + "\n"},
        BodyCase{"TagCutAcrossTwoPiecesStays",
                 "<body>\n" + std::string(252, 'a') + "</body>" +
                     std::string(41, 'b') + "\n",
                 std::string(252, 'a') + "</body>" + std::string(41, 'b') +
                     "\n"},
        BodyCase{"LastLineWithoutLf", "<body>\nText</body>", "Text"},
        // The LF after a line of exactly 255 characters starts the next
        // piece, so the next line is cut one character earlier.
        BodyCase{"LineOfExactly255Characters",
                 "<body>\n" + std::string(100, 'a') + "</html>" +
                     std::string(148, 'a') + "\n" + std::string(254, 'y') +
                     "</body>" + std::string(39, 'z') + "\n",
                 std::string(248, 'a') + "\n" + std::string(254, 'y') +
                     std::string(39, 'z') + "\n"},
        BodyCase{"LineOfExactly255CharactersAtTheEnd",
                 "<body>\n" + std::string(255, 'a') + "\n",
                 std::string(255, 'a') + "\n"},
        BodyCase{"EndByteAfterTheClosingTag",
                 "<body>\nText\n</p></html>" + kEndByte + "</body>\nafter\n",
                 "Text\n</p>"}),
    CaseName<BodyCase>);

// A document cut in two: the character that starts `after` is the one put at
// a block boundary of the file layer.
struct BoundaryCase {
  const char* name;
  std::string before;
  std::string after;
  std::string body;
};

std::ostream& operator<<(std::ostream& out, const BoundaryCase& c) {
  return out << c.name;
}

class BodyCopierBoundaryTest : public ::testing::TestWithParam<BoundaryCase> {};

// The character at the last byte of a block and at the first of the next
// (the first block read is the smaller one); a head line of spaces before the
// document moves it there.
TEST_P(BodyCopierBoundaryTest, ReadsAcrossBlockBoundaries) {
  const BoundaryCase& c = GetParam();
  for (std::size_t at : BlockBoundaryOffsets()) {
    SCOPED_TRACE(at);
    ASSERT_LT(c.before.size() + 1, at);
    std::string head_line(at - c.before.size() - 1, ' ');
    EXPECT_TRUE(SameBytes(JoinedPackage(c.body),
                          JoinOneDocument(head_line + "\n" + c.before + c.after)));
  }
}

const std::string k255 = "</body>" + std::string(248, 'x');

INSTANTIATE_TEST_SUITE_P(
    Characters, BodyCopierBoundaryTest,
    ::testing::Values(
        BoundaryCase{"TheAngleThatStartsTheBody", "<body", ">\nText\n",
                     "Text\n"},
        BoundaryCase{"TheLfOfALine", "<body>\nline one", "\nline two\n",
                     "line one\nline two\n"},
        BoundaryCase{"TheAngleOfAClosingTag", "<body>\nend of text",
                     "</body></html>\nafter\n", "end of text\nafter\n"},
        BoundaryCase{"TheMiddleOfAClosingTag", "<body>\nend</bo", "dy>\n",
                     "end\n"},
        BoundaryCase{"AByte26", "<body>\nlast words",
                     kEndByte + "</body>\nafter\n", "last words"},
        BoundaryCase{"TheLfAfterALineOfExactly255Characters",
                     "<body>\n" + k255, "\n</html>next\n",
                     std::string(248, 'x') + "\nnext\n"},
        BoundaryCase{"The256thCharacterOfALongLine", "<body>\n" + k255,
                     "yz</html>\n", k255 + "yz\n"}),
    CaseName<BoundaryCase>);

// Documents that begin with a UTF-16 byte-order mark are copied as UTF-8;
// every other document byte for byte.
class BodyEncodingTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyEncodingTest, JoinsTheDocumentsBody) {
  EXPECT_TRUE(SameBytes(JoinedPackage(GetParam().body),
                        JoinOneDocument(GetParam().document)));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, BodyEncodingTest,
    ::testing::Values(
        BodyCase{"Utf16BytesOf26DoNotEndTheText",
                 Utf16Bytes(u"<body>\n\u011a\u1a1a\u0100\n", false),
                 "\xC4\x9A\xE1\xA8\x9A\xC4\x80\n"},
        BodyCase{"Utf16CharacterOf26EndsTheText",
                 Utf16Bytes(u"<body>\nA\u001aB\n", true), "A"},
        BodyCase{"Utf16SurrogatePairsAndStrayHalves",
                 Utf16Bytes(u"<body>\n\U0001F600 ", false) + "\x3D\xD8" +
                     Utf16Bytes(u"x", false).substr(2) +
                     std::string("\x00\xDC!", 3),
                 "\xF0\x9F\x98\x80 \xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD"},
        BodyCase{"Utf16ByteOrderMarkAlone", "\xFF\xFE", ""},
        BodyCase{"Utf8ByteOrderMarkIsCopied",
                 "\xEF\xBB\xBF<body\n\xFF\xFE\n",
                 "\xEF\xBB\xBF<body\xFF\xFE\n"},
        BodyCase{"MarkOnlyCountsAtTheStart",
                 std::string("\n\xFF\xFE<body>\n\x00""A\x00\n", 14),
                 std::string("\x00""A\x00\n", 4)}),
    CaseName<BodyCase>);

class EncodedBodyTest
    : public ::testing::TestWithParam<testing::EncodedDocument> {};

// A document in an old encoding, declared each way or not at all, joins as
// UTF-8.
TEST_P(EncodedBodyTest, JoinsTheBodyInUtf8) {
  EXPECT_TRUE(SameBytes(JoinedPackage("<p>" + GetParam().text + "</p>\n\n"),
                        JoinOneDocument(GetParam().document)));
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, EncodedBodyTest, ::testing::ValuesIn(testing::EncodedDocuments()),
    [](const ::testing::TestParamInfo<testing::EncodedDocument>& info) {
      return info.param.name;
    });

// A head on the body line reaches the book: its declaration then says
// UTF-8, as the book does.
TEST(EncodedBodyTest, ADeclarationThatReachesTheBookSaysUtf8) {
  EXPECT_TRUE(SameBytes(
      JoinedPackage("<head><meta charset=\"UTF-8\"></head><body>"
                    "\xD0\x9F\xD1\x80\n"),
      JoinOneDocument("<html><head><meta charset=\"windows-1251\"></head>"
                      "<body>\xCF\xF0\n</body></html>\n")));
}

// A converted document is read a block at a time: lines across the blocks'
// edges, and a closing tag in its last line, come out as from a UTF-8 one.
TEST(EncodedBodyTest, ALongConvertedDocumentReadsAcrossItsBlocks) {
  std::string document =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<body>\n";
  std::string body;
  for (int i = 0; i < 20000; ++i) {
    document += "\xC6 " + std::to_string(i) + "\n";
    body += "\xD0\x96 " + std::to_string(i) + "\n";
  }
  document += "\xE6</p></body></html>\n";
  body += "\xD0\xB6</p>\n";
  EXPECT_TRUE(SameBytes(JoinedPackage(body), JoinOneDocument(document)));
}

// An undeclared document is UTF-8 only when all of it is: one byte that is
// not, far beyond the first block, makes the whole document windows-1252.
TEST(EncodedBodyTest, TheWholeUndeclaredDocumentDecides) {
  const std::string run(100000, 'a');
  EXPECT_TRUE(SameBytes(
      JoinedPackage("\xC3\x83\xC2\xA9" + run + "\xC3\xA9\n"),
      JoinOneDocument("<body>\n\xC3\xA9" + run + "\xE9\n")));
  EXPECT_TRUE(SameBytes(JoinedPackage("\xC3\xA9" + run + "\xC3\xA9\n"),
                        JoinOneDocument("<body>\n\xC3\xA9" + run +
                                        "\xC3\xA9\n")));
}

// Converts a package whose manifest names a.html and b.html and whose spine
// is given, and returns the joined book.
std::string JoinTwoDocuments(const std::string& spine, const std::string& a,
                             const std::string& b) {
  TempDir dir;
  WriteBytes(dir / kPackageName,
             "<item id=\"a\" href=\"a.html\"/>\n"
             "<item id=\"b\" href=\"b.html\"/>\n" + spine);
  WriteBytes(dir / "a.html", a);
  WriteBytes(dir / "b.html", b);
  return JoinPackage(dir);
}

TEST(BodyCopierJoinTest, DocumentWithoutBodyLineAddsNothingAndTheNextFollows) {
  EXPECT_TRUE(SameBytes(
      JoinedPackage("<p>B</p>\n\n"),
      JoinTwoDocuments("<itemref idref=\"a\"/>\n<itemref idref=\"b\"/>\n"
                       "<itemref idref=\"a\"/>\n",
                       "<html>\nno body here\n</html>\n",
                       "<body>\n<p>B</p>\n</body>\n")));
}

// Each document once, at its first place in the spine.
TEST(BodyCopierJoinTest, BodiesFollowOneAnotherDirectly) {
  EXPECT_TRUE(SameBytes(
      JoinedPackage("AB\r\n\r\n"),
      JoinTwoDocuments("<itemref idref=\"a\"/><itemref idref=\"b\"/>\n"
                       "<itemref idref=\"b\"/>\n<itemref idref=\"a\"/>\n",
                       "<body>\nA</body>",
                       "<body>\r\nB\r\n</body></html>\r\n")));
}

// The copier on its own: the output is left open and takes nothing else.
TEST(AppendDocumentBodyTest, AppendsToAnOpenOutputAndLeavesItOpen) {
  TempDir dir;
  WriteBytes(dir / "doc.html", "<body>\nText\n</body>\n");
  TextFile output(dir / "out.html");
  ASSERT_EQ(output.OpenWrite(), 0);
  output.WriteText("before|");
  AppendDocumentBody(dir / "doc.html", output);
  AppendDocumentBody(dir / "doc.html", output);
  ASSERT_TRUE(output.IsOpenForWriting());
  output.WriteText("|after");
  output.CloseText();
  EXPECT_TRUE(SameBytes("before|Text\n\nText\n\n|after",
                        ReadBytes(dir / "out.html")));
}

TEST(AppendDocumentBodyTest, MissingDocumentRaisesAFatalStop) {
  TempDir dir;
  TextFile output(dir / "out.html");
  ASSERT_EQ(output.OpenWrite(), 0);
  try {
    AppendDocumentBody(dir / "missing.html", output);
    FAIL() << "no fatal stop";
  } catch (const FatalStopRequest& stop) {
    EXPECT_EQ(SplitReason(stop.message).first,
              "Fatal error! Unable to open file: " + (dir / "missing.html"));
  }
}

}  // namespace
}  // namespace leafwright
