/*
 * Checks how files of an unpacked book are found and read. ResolveBookReference turns a link in
 * one file into a name relative to the book's root, FolderBookSource reads such a name from disk,
 * and FolderBookRoot works out the root from the path of the package. Together the tests hold one
 * rule: neither a reference nor a symbolic link leads out of the book's folder. ReadWhole answers
 * 0 on success and another number on failure.
 */
#include "conversion/book/book_source.h"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::TempDir;
using testing::WriteBytes;

struct ResolveCase {
  const char* base;
  const char* reference;
  const char* name;  // nullptr: points nowhere inside the book
  const char* fragment;
  // Tells a reference ending in a bare "#" from one without any: both have an empty fragment, but
  // only the first sets this.
  bool has_fragment;
};

class ResolveBookReferenceTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveBookReferenceTest, GivesTheRootRelativeName) {
  const ResolveCase& c = GetParam();
  std::optional<BookReference> resolved = ResolveBookReference(c.base, c.reference);
  if (c.name == nullptr) {
    // The streamed name is evaluated only when the expectation fails, which is when resolved holds
    // a value, so the dereference is valid.
    EXPECT_FALSE(resolved.has_value()) << resolved->name;
    return;
  }
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(c.name, resolved->name);
  EXPECT_EQ(c.fragment, resolved->fragment);
  EXPECT_EQ(c.has_fragment, resolved->has_fragment);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveBookReferenceTest,
    ::testing::Values(
        ResolveCase{"OEBPS/text/ch1.xhtml", "ch2.xhtml", "OEBPS/text/ch2.xhtml", "", false},
        ResolveCase{"OEBPS/text/ch1.xhtml", "../images/a.png", "OEBPS/images/a.png", "", false},
        ResolveCase{"OEBPS/text/ch1.xhtml", "./ch2.xhtml#n1", "OEBPS/text/ch2.xhtml", "n1", true},
        ResolveCase{"OEBPS/text/ch1.xhtml", "#fn1", "OEBPS/text/ch1.xhtml", "fn1", true},
        ResolveCase{"OEBPS/text/ch1.xhtml", "", "OEBPS/text/ch1.xhtml", "", false},
        ResolveCase{"OEBPS/text/ch1.xhtml", "#", "OEBPS/text/ch1.xhtml", "", true},
        ResolveCase{"OEBPS/ch1.xhtml", "my%20pic.png?v=2", "OEBPS/my pic.png", "", false},
        ResolveCase{"OEBPS/ch1.xhtml", "a.xhtml?x#caf%C3%A9", "OEBPS/a.xhtml", "caf\xC3\xA9", true},
        ResolveCase{"OEBPS/ch1.xhtml", "  b.xhtml\n", "OEBPS/b.xhtml", "", false},
        ResolveCase{"OEBPS/ch1.xhtml", "100%.png", "OEBPS/100%.png", "", false},
        ResolveCase{"OEBPS/ch1.xhtml", "x/../../top.css", "top.css", "", false},
        ResolveCase{"ch1.xhtml", "pics/./a//b.png", "pics/a/b.png", "", false},
        ResolveCase{"OEBPS/ch1.xhtml", "../../outside.png", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "..", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "%2e%2e/x.png", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "/etc/passwd", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "//host/a.png", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "http://example.org/a.png", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "mailto:a@example.org", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "data:image/png;base64,AA==", nullptr, "", false},
        ResolveCase{"ch1.xhtml", "a%00b.png", "a%00b.png", "", false}));

TEST(FolderBookSourceTest, ReadsRegularFilesAndNamesThemInMessages) {
  TempDir dir;
  // The length 14 is passed so that the zero byte in the middle does not end the string; the read
  // must keep it too.
  WriteBytes(dir / "OEBPS/text/ch1.xhtml", std::string("<p>one\0two</p>", 14));
  FolderBookSource source(dir.path());
  std::string bytes;
  EXPECT_EQ(0, source.ReadWhole("OEBPS/text/ch1.xhtml", &bytes));
  EXPECT_EQ(std::string("<p>one\0two</p>", 14), bytes);
  EXPECT_EQ(dir / "OEBPS/text/ch1.xhtml", source.DisplayName("OEBPS/text/ch1.xhtml"));
  WriteBytes(dir / "empty.css", "");
  // An empty file is a success, and the text left in bytes by the read before must be gone.
  EXPECT_EQ(0, source.ReadWhole("empty.css", &bytes));
  EXPECT_EQ("", bytes);
}

TEST(FolderBookSourceTest, RefusesWhatIsNotARegularFileOfTheBook) {
  TempDir dir;
  WriteBytes(dir / "OEBPS/ch1.xhtml", "x");
  // Opening a pipe for reading normally blocks until a writer comes, so a source that simply
  // opened it would hang the test.
  ASSERT_EQ(0, mkfifo((dir / "pipe.xhtml").c_str(), 0600));
  FolderBookSource source(dir.path());
  std::string bytes = "stale";
  // The numbers tell the failures apart: 2 for a file missing from an existing folder, 3 for a
  // missing folder on the way, 5 for something that exists but is no regular file. The stale text
  // is cleared on failure.
  EXPECT_EQ(2, source.ReadWhole("missing.xhtml", &bytes));
  EXPECT_EQ("", bytes);
  EXPECT_EQ(3, source.ReadWhole("nofolder/ch1.xhtml", &bytes));
  EXPECT_EQ(5, source.ReadWhole("OEBPS", &bytes));
  EXPECT_EQ(5, source.ReadWhole("pipe.xhtml", &bytes));  // does not wait
}

TEST(FolderBookSourceTest, FollowsSymbolicLinksOnlyInsideTheBook) {
  TempDir outside;
  WriteBytes(outside / "secret.txt", "secret");
  TempDir dir;
  WriteBytes(dir / "book/images/real.png", "png");
  // A relative link is followed from its own folder, so this one stays in book/images and is
  // allowed.
  ASSERT_EQ(0, symlink("real.png", (dir / "book/images/cover.png").c_str()));
  ASSERT_EQ(0, symlink((outside / "secret.txt").c_str(),
                       (dir / "book/images/passwd.png").c_str()));
  // Here a folder on the way is the link, so checking just the last part of the name would not
  // catch it.
  ASSERT_EQ(0, symlink(outside.path().c_str(), (dir / "book/elsewhere").c_str()));
  ASSERT_EQ(0, symlink("/etc/passwd", (dir / "book/etc.png").c_str()));
  // The book's root itself may be reached through a link.
  ASSERT_EQ(0, symlink((dir / "book").c_str(), (dir / "shelf").c_str()));
  for (const std::string& root : {dir / "book/", dir / "shelf/"}) {
    FolderBookSource source(root);
    std::string bytes;
    EXPECT_EQ(0, source.ReadWhole("images/cover.png", &bytes)) << root;
    EXPECT_EQ("png", bytes);
    EXPECT_EQ(5, source.ReadWhole("images/passwd.png", &bytes)) << root;
    EXPECT_EQ("", bytes);
    EXPECT_EQ(5, source.ReadWhole("elsewhere/secret.txt", &bytes)) << root;
    EXPECT_EQ(5, source.ReadWhole("etc.png", &bytes)) << root;
  }
}

TEST(FolderBookSourceTest, RefusesAFileLargerThanTheCap) {
  TempDir dir;
  WriteBytes(dir / "big.png", "");
  // Growing the empty file gives it a size one byte over the cap without building that much data
  // in memory.
  ASSERT_EQ(0, truncate((dir / "big.png").c_str(), kMaxBookFileSize + 1));
  FolderBookSource source(dir.path());
  std::string bytes;
  EXPECT_EQ(5, source.ReadWhole("big.png", &bytes));
}

const char kContainer[] =
    "<?xml version=\"1.0\"?>\n"
    "<container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
    "media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n";

TEST(FolderBookRootTest, IsTheFolderThatHoldsMetaInfForAnUnpackedEpub) {
  TempDir dir;
  WriteBytes(dir / "book/META-INF/container.xml", kContainer);
  WriteBytes(dir / "book/OEBPS/content.opf", "<package/>");
  // The container in book/ names OEBPS/content.opf, which is this very package, so the root is
  // book/ and not the package's own folder. The result keeps its trailing slash.
  EXPECT_EQ(dir / "book/", FolderBookRoot(dir / "book/OEBPS/content.opf"));
}

TEST(FolderBookRootTest, IsThePackagesFolderOtherwise) {
  TempDir dir;
  WriteBytes(dir / "plain/OEBPS/content.opf", "<package/>");
  EXPECT_EQ(dir / "plain/OEBPS/", FolderBookRoot(dir / "plain/OEBPS/content.opf"));
  // A container that names another package does not make its folder the root.
  WriteBytes(dir / "other/META-INF/container.xml", kContainer);
  WriteBytes(dir / "other/text/book.opf", "<package/>");
  EXPECT_EQ(dir / "other/text/", FolderBookRoot(dir / "other/text/book.opf"));
  // A bare file name has no folder part, so the root is empty.
  EXPECT_EQ("", FolderBookRoot("book.opf"));
}

}  // namespace
}  // namespace leafwright
