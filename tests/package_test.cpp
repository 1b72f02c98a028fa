#include "conversion/package.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "conversion/driver.h"
#include "conversion/text_file.h"
#include "tests/package_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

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
using testing::WriteBytes;

const std::string kWrongFormat = "Selected file have wrong format!";
const std::string kSuccess = "Successfully make file ";

// The content documents that every package case may name; each body is one
// word that tells which document was joined.
void WriteDocuments(const TempDir& dir) {
  WriteBytes(dir / "c1.html", "<html>\n<body>\nONE\n</body>\n");
  WriteBytes(dir / "c2.html", "<body>\nTWO\n");
  WriteBytes(dir / "c10.html", "<body>\nTEN\n");
  WriteBytes(dir / "toc.html", "<body>\nTOC\n");
  WriteBytes(dir / "other.html", "<body>\nOTHER\n");
  WriteBytes(dir / "text/ch1.html", "<body>\nCH1\n");
}

// A package and what its spine joins.
struct PackageCase {
  const char* name;
  std::string package;
  std::string bodies;
};

std::ostream& operator<<(std::ostream& out, const PackageCase& package_case) {
  return out << package_case.name;
}

// The usual manifest of c1 and c2.
const std::string kManifest =
    "<manifest>\n"
    "<item id=\"c1\" href=\"c1.html\" media-type=\"text/x-oeb1-document\"/>\n"
    "<item id=\"c2\" href=\"c2.html\" media-type=\"text/x-oeb1-document\"/>\n"
    "</manifest>\n";

class PackageTest : public ::testing::TestWithParam<PackageCase> {};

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
        PackageCase{"SameIdentifierTwice",
                    kManifest + "<itemref idref=\"c1\"/>\n"
                                "<itemref idref=\"c2\"/>\n"
                                "<itemref idref=\"c1\"/>\n",
                    "ONE\n\nTWO\nONE\n\n"},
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
                    "TEN\nTEN\n"},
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

// The manifest search as a plain search of every line from the package's
// start, for comparison: the file names of the spine's documents in order.
std::vector<std::string> SpineFileNames(const std::string& package) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < package.size()) {
    std::size_t lf = package.find('\n', start);
    if (lf == std::string::npos) lf = package.size();
    lines.push_back(package.substr(start, lf - start));
    start = lf + 1;
  }
  std::vector<std::string> names;
  for (const std::string& spine_line : lines) {
    if (spine_line.find("itemref idref=\"") == std::string::npos) continue;
    std::string identifier = spine_line.substr(spine_line.find('"') + 1);
    identifier = identifier.substr(0, identifier.find('"'));
    for (const std::string& line : lines) {
      if (line.find("id=\"" + identifier + "\"") == std::string::npos) continue;
      std::size_t href = line.find("href=\"");
      if (href != std::string::npos) {
        std::string name = line.substr(href + 6);
        names.push_back(name.substr(0, name.find('"')));
      }
      break;
    }
  }
  return names;
}

// Packages of random lines made of the pieces that the search looks for.
TEST(PackageRandomTest, JoinsWhatALineByLineSearchFinds) {
  const std::vector<std::string> pieces = {
      "id=\"", "\"", "c1", "c10", "id=", "\r", " ", "x:",
      "href=\"one.html\"", "href=\"two.html", "href=\"",
      "itemref idref=\"", "itemref idref=\"c1\"", "id=\"c1\"",
      "id=\"c10\" "};
  std::mt19937 random(20240611);
  for (int round = 0; round < 500; ++round) {
    std::string package;
    int lines = 1 + static_cast<int>(random() % 8);
    for (int line = 0; line < lines; ++line) {
      int count = 1 + static_cast<int>(random() % 7);
      for (int i = 0; i < count; ++i) package += pieces[random() % pieces.size()];
      if (line + 1 < lines || random() % 2 == 0) package += '\n';
    }
    SCOPED_TRACE("package: " + package);
    std::string bodies;
    bool stops = false;
    std::string missing;
    for (const std::string& name : SpineFileNames(package)) {
      if (name != "one.html" && name != "two.html") {
        stops = true;
        missing = name;
        break;
      }
      bodies += name + "\n";
    }
    bool names_a_document = !SpineFileNames(package).empty();

    TempDir dir;
    WriteBytes(dir / "one.html", "<body>\none.html\n");
    WriteBytes(dir / "two.html", "<body>\ntwo.html\n");
    WriteBytes(dir / kPackageName, package);
    RecordingReporter reporter;
    ConversionOutcome outcome = ConvertBook(PackageRequest(dir), reporter);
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
    EXPECT_FALSE(FileExists(dir / "tmp.lfw"));
  }
}

TEST(PackageHeaderTest, EmptyAuthorAndTitleAndAChosenOutputName) {
  TempDir dir;
  WriteDocuments(dir);
  WriteBytes(dir / kPackageName, kManifest + "<itemref idref=\"c2\"/>\n");
  ConversionRequest request;
  request.input_file_name = dir / kPackageName;
  request.output_name_chosen = true;
  request.save_dialog_file_name = dir / "joined";
  RecordingReporter reporter;
  EXPECT_EQ(ConvertBook(request, reporter), ConversionOutcome::kSucceeded);
  EXPECT_EQ(reporter.messages,
            std::vector<std::string>{kSuccess + (dir / "joined")});
  EXPECT_TRUE(SameBytes(PackageHeader("", "") + "TWO\n\n</body>\n</html>",
                        ReadBytes(dir / "joined")));
}

// Names in the book's folder after a conversion that did not succeed must be
// exactly those before it.
class PackageFailureTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteDocuments(dir_); }

  ConversionOutcome Convert(const std::string& package) {
    WriteBytes(dir_ / kPackageName, package);
    before_ = ListFolder(dir_.path());
    return ConvertBook(PackageRequest(dir_), reporter_);
  }

  void ExpectFolderUnchanged() {
    EXPECT_EQ(ListFolder(dir_.path()), before_);
  }

  TempDir dir_;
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
    WriteBytes(dir_ / kOutputName, "the earlier book");
    reporter_.messages.clear();
    EXPECT_EQ(Convert(package), ConversionOutcome::kWrongFormat);
    EXPECT_EQ(reporter_.messages, std::vector<std::string>{kWrongFormat});
    EXPECT_EQ(ReadBytes(dir_ / kOutputName), "the earlier book");
    ExpectFolderUnchanged();
  }
}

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
  EXPECT_EQ(Convert(kManifest + "<item id=\"c3\" href=\"c3%20x.html#top\"/>\n"
                                "<itemref idref=\"c1\"/>\n"
                                "<itemref idref=\"c3\"/>\n"
                                "<itemref idref=\"c2\"/>\n"),
            ConversionOutcome::kFatalStop);
  std::vector<std::string> fatal = {"Fatal error! Unable to open file: " +
                                    (dir_ / "c3%20x.html#top")};
  EXPECT_EQ(reporter_.fatal_messages, fatal);
  EXPECT_EQ(reporter_.messages, fatal);
  EXPECT_EQ(ReadBytes(dir_ / kOutputName), "the earlier book");
  ExpectFolderUnchanged();
}

TEST_F(PackageFailureTest, DocumentThatIsTheOutputCannotBeOpened) {
  EXPECT_EQ(Convert("<item id=\"c1\" href=\"" + kOutputName + "\"/>\n"
                    "<itemref idref=\"c1\"/>\n"),
            ConversionOutcome::kFatalStop);
  EXPECT_EQ(reporter_.fatal_messages,
            std::vector<std::string>{"Fatal error! Unable to open file: " +
                                     (dir_ / kOutputName)});
  ExpectFolderUnchanged();
}

TEST_F(PackageFailureTest, DocumentThatIsAFolderCannotBeOpened) {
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
  WriteBytes(dir_ / kOutputName, "the earlier book");
  std::string up;
  for (char c : dir_.path()) {
    if (c == '/') up += "../";
  }
  try {
    Convert(kManifest + "<item id=\"c3\" href=\"" + up + "proc/self/mem\"/>\n"
                        "<itemref idref=\"c1\"/>\n<itemref idref=\"c3\"/>\n");
    FAIL() << "no file failure";
  } catch (const EInOutError& error) {
    EXPECT_NE(error.code(), 0);
  }
  EXPECT_EQ(ReadBytes(dir_ / kOutputName), "the earlier book");
  ExpectFolderUnchanged();
}

// The name "tmp.lfw" is an output name like any other.
TEST_F(PackageFailureTest, OutputNamedTmpLfwIsAnOrdinaryOutput) {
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
  void SetUp() override {
    PackageFailureTest::SetUp();
    WriteBytes(dir_ / "tmp.lfw", "the user's own notes");
  }
  void TearDown() override {
    EXPECT_EQ(ReadBytes(dir_ / "tmp.lfw"), "the user's own notes");
  }
};

TEST_F(UsersTemporaryNameTest, SurvivesASuccess) {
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
  WriteBytes(dir / kPackageName, kManifest);
  std::vector<std::string> before = ListFolder(dir.path());
  ProgramResult result = RunProgram(
      {ConvertToolPath(), "-a", kAuthor, "-t", kTitle, dir / kPackageName});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(result.standard_error, kWrongFormat + "\n");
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

}  // namespace
}  // namespace leafwright
