/*
 * Builds small zip archives in temporary folders and checks how EpubArchive opens them and hands
 * out their members. A test writes GoodBook or a variation of it, calls Open, and asks for the
 * package name or for members only once Open has returned 0. Results are numbers: 0 for success,
 * the errno values 2 (ENOENT) and 5 (EIO), and the named codes kNotAnEpub and kDamagedMember.
 * Archives that lie about a member's size take two steps: WriteZip makes an honest one, then
 * StateMemberSize patches its bytes.
 */
#include "conversion/book/epub_archive.h"
#include "conversion/book/package_reader.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/test_support.h"
#include "tests/zip_fixture.h"

namespace leafwright {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using testing::WriteZip;

using Members = testing::ZipMembers;

// The second rootfile names other.opf, which GoodBook does not hold, so the expected package name
// comes out only if the first rootfile is taken.
const char kContainer[] =
    "<?xml version=\"1.0\"?>\n"
    "<container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "<rootfiles>\n"
    "<rootfile full-path=\"OEBPS/content.opf\" "
    "media-type=\"application/oebps-package+xml\"/>\n"
    "<rootfile full-path=\"other.opf\"/>\n"
    "</rootfiles></container>\n";

// Zip headers store numbers with the lowest byte first: 100 (0x64) becomes 64 00 00 00. The four
// bytes are overwritten in place, so at + 3 must lie inside the string.
void PutLittleEndian32(std::string* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

// Makes the archive at path state `size` as the uncompressed size of the
// member `name`, in its local header and in the central directory.
void StateMemberSize(const std::string& path, const std::string& name,
                     std::uint32_t size) {
  std::string bytes = ReadBytes(path);
  int patched = 0;
  // Each row is a header's signature, then the offsets from it of the member's name and of its
  // uncompressed size. The two kinds of header are laid out differently, hence 30 and 22 for the
  // local one but 46 and 24 for the central one.
  for (const auto& [signature, name_at, size_at] :
       {std::make_tuple(std::string("PK\3\4", 4), 30, 22),
        std::make_tuple(std::string("PK\1\2", 4), 46, 24)}) {
    for (std::size_t at = bytes.find(signature); at != std::string::npos;
         at = bytes.find(signature, at + 4)) {
      // Only as many bytes as name has are compared, so a longer member name that begins with it
      // would match too; the count below would then exceed 2.
      if (bytes.compare(at + name_at, name.size(), name) == 0) {
        PutLittleEndian32(&bytes, at + size_at, size);
        ++patched;
      }
    }
  }
  // One local header and one central entry make two. On failure ASSERT leaves only this helper,
  // before the archive is rewritten; the calling test runs on, already marked as failed.
  ASSERT_EQ(2, patched);
  WriteBytes(path, bytes);
}

// The picture holds a NUL byte, so its length of 10 is given explicitly; without it the string
// would end after eight bytes.
Members GoodBook() {
  return {{"mimetype", "application/epub+zip"},
          {"META-INF/container.xml", kContainer},
          {"OEBPS/content.opf", "<package/>"},
          {"OEBPS/text/ch1.xhtml", "<p>Chapter one</p>"},
          {"OEBPS/images/a.png", std::string("\x89PNG\r\n\x1a\n\0\1", 10)}};
}

TEST(EpubArchiveTest, FindsThePackageOfTheFirstRootfileAndReadsMembers) {
  TempDir dir;
  WriteZip(dir / "book.epub", GoodBook());
  EpubArchive archive(dir / "book.epub");
  ASSERT_EQ(0, archive.Open());
  EXPECT_EQ("OEBPS/content.opf", archive.package_name());
  std::string bytes;
  EXPECT_EQ(0, archive.ReadWhole("OEBPS/text/ch1.xhtml", &bytes));
  EXPECT_EQ("<p>Chapter one</p>", bytes);
  EXPECT_EQ(0, archive.ReadWhole("OEBPS/images/a.png", &bytes));
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n\0\1", 10), bytes);
  EXPECT_EQ(dir / "book.epub/OEBPS/text/ch9.xhtml",
            archive.DisplayName("OEBPS/text/ch9.xhtml"));
  EXPECT_EQ(2, archive.ReadWhole("OEBPS/text/ch9.xhtml", &bytes));
  // The string still held the picture from the read before, so this shows that a failed read
  // empties it.
  EXPECT_EQ("", bytes);
  EXPECT_EQ(2, archive.ReadWhole("oebps/text/ch1.xhtml", &bytes));  // case counts
  // A name ending in a slash gives 5 and not 2, although no such member was written.
  EXPECT_EQ(5, archive.ReadWhole("OEBPS/text/", &bytes));
  EXPECT_TRUE(testing::ListFolder(dir.path()) == std::vector<std::string>{"book.epub"});
}

struct WrongCase {
  const char* name;
  Members members;
};

class EpubArchiveWrongFormatTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(EpubArchiveWrongFormatTest, IsNotAnEpub) {
  TempDir dir;
  WriteZip(dir / "book.epub", GetParam().members);
  EpubArchive archive(dir / "book.epub");
  EXPECT_EQ(kNotAnEpub, archive.Open());
}

// A container whose rootfile lies inside `depth` nested elements.
std::string ContainerNested(int depth) {
  // Depth 2 gives two opening tags, the rootfile and two closing tags, so the rootfile itself
  // stands at level 3, one deeper than depth.
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<a>";
  xml += "<rootfile full-path=\"OEBPS/content.opf\"/>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  return xml;
}

// With kXmlNestingLimit - 1 elements around it, the rootfile is exactly at the limit and is still
// found. The ContainerNestedTooDeep row adds one more level and must fail.
TEST(EpubArchiveTest, AContainerIsReadToThePackagesNestingLimit) {
  TempDir dir;
  WriteZip(dir / "deep.epub", {{"META-INF/container.xml",
                                ContainerNested(kXmlNestingLimit - 1)},
                               {"OEBPS/content.opf", "<package/>"}});
  EpubArchive archive(dir / "deep.epub");
  EXPECT_EQ(0, archive.Open());
  EXPECT_EQ("OEBPS/content.opf", archive.package_name());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EpubArchiveWrongFormatTest,
    ::testing::Values(
        WrongCase{"NoContainer", {{"mimetype", "application/epub+zip"},
                                  {"OEBPS/content.opf", "<package/>"}}},
        WrongCase{"ContainerWithoutRootfile",
                  {{"META-INF/container.xml", "<container><rootfiles/></container>"},
                   {"OEBPS/content.opf", "<package/>"}}},
        WrongCase{"ContainerNotXml",
                  {{"META-INF/container.xml", "<container><rootfile full-path="},
                   {"OEBPS/content.opf", "<package/>"}}},
        WrongCase{"PackageMissing", {{"META-INF/container.xml", kContainer}}},
        WrongCase{"ContainerNestedTooDeep",
                  {{"META-INF/container.xml", ContainerNested(kXmlNestingLimit)},
                   {"OEBPS/content.opf", "<package/>"}}}),
    [](const ::testing::TestParamInfo<WrongCase>& info) { return info.param.name; });

TEST(EpubArchiveTest, AFileThatIsNotAZipIsNotAnEpub) {
  TempDir dir;
  WriteBytes(dir / "text.epub", "<html>not a zip at all</html>\n");
  WriteBytes(dir / "empty.epub", "");
  EXPECT_EQ(kNotAnEpub, EpubArchive(dir / "text.epub").Open());
  EXPECT_EQ(kNotAnEpub, EpubArchive(dir / "empty.epub").Open());
}

TEST(EpubArchiveTest, OpensOnlyARegularFile) {
  TempDir dir;
  ASSERT_EQ(0, mkfifo((dir / "pipe.epub").c_str(), 0600));
  ASSERT_EQ(0, mkdir((dir / "folder.epub").c_str(), 0700));
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so an
  // Open that waited would hang the test.
  EXPECT_EQ(5, EpubArchive(dir / "pipe.epub").Open());  // does not wait
  EXPECT_EQ(5, EpubArchive(dir / "folder.epub").Open());
  EXPECT_EQ(2, EpubArchive(dir / "missing.epub").Open());
}

TEST(EpubArchiveTest, AMemberLongerThanItsStatedSizeIsDamaged) {
  TempDir dir;
  Members members = GoodBook();
  // 8 << 20 is 8,388,608 zero bytes, while the headers are then made to state 100.
  members.emplace_back("OEBPS/images/bomb.png", std::string(8 << 20, '\0'));
  WriteZip(dir / "book.epub", members);
  StateMemberSize(dir / "book.epub", "OEBPS/images/bomb.png", 100);
  EpubArchive archive(dir / "book.epub");
  // A false size does not stop the archive from opening; it shows only when that member is read,
  // and the other members stay readable afterwards.
  ASSERT_EQ(0, archive.Open());
  std::string bytes;
  EXPECT_EQ(kDamagedMember, archive.ReadWhole("OEBPS/images/bomb.png", &bytes));
  EXPECT_EQ("", bytes);
  EXPECT_EQ(0, archive.ReadWhole("OEBPS/text/ch1.xhtml", &bytes));
}

TEST(EpubArchiveTest, AMemberStatedLargerThanTheCapIsRefused) {
  TempDir dir;
  Members members = GoodBook();
  members.emplace_back("OEBPS/images/huge.png", "small really");
  WriteZip(dir / "book.epub", members);
  // The content is only 12 bytes, so the refusal must come from the stated size, one byte over the
  // cap. The cap plus one has to fit in 32 bits, or the cast would state a smaller size.
  StateMemberSize(dir / "book.epub", "OEBPS/images/huge.png",
                  static_cast<std::uint32_t>(kMaxBookFileSize + 1));
  EpubArchive archive(dir / "book.epub");
  ASSERT_EQ(0, archive.Open());
  std::string bytes;
  EXPECT_EQ(5, archive.ReadWhole("OEBPS/images/huge.png", &bytes));
}

}  // namespace
}  // namespace leafwright
