#include "conversion/book/book_metadata.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::TempDir;
using testing::WriteBytes;

const std::string kPackage =
    "<?xml version=\"1.0\"?>\n<package>\n<metadata>\n"
    "<dc:title> Leaves &amp; Roots </dc:title>\n"
    "<dc:creator>Tomas Fern</dc:creator>\n</metadata>\n</package>\n";

void ExpectEmpty(const BookMetadata& metadata) {
  EXPECT_EQ(metadata.creator, "");
  EXPECT_EQ(metadata.title, "");
}

TEST(ReadBookMetadataTest, APackageInAnyLetterCaseNamesItsCreatorAndTitle) {
  TempDir dir;
  for (const char* name : {"book.opf", "CONTENT.OPF"}) {
    SCOPED_TRACE(name);
    WriteBytes(dir / name, kPackage);
    BookMetadata metadata = ReadBookMetadata(dir / name);
    EXPECT_EQ(metadata.creator, "Tomas Fern");
    EXPECT_EQ(metadata.title, "Leaves & Roots");
  }
}

TEST(ReadBookMetadataTest, OtherInputsNameNothing) {
  TempDir dir;
  WriteBytes(dir / "cover.html", kPackage);
  WriteBytes(dir / "book.xml", kPackage);
  WriteBytes(dir / "lines.opf", "<dc:title>T</dc:title>\n<x>\n");
  ExpectEmpty(ReadBookMetadata(dir / "cover.html"));
  ExpectEmpty(ReadBookMetadata(dir / "book.xml"));
  ExpectEmpty(ReadBookMetadata(dir / "lines.opf"));
  ExpectEmpty(ReadBookMetadata(""));
}

TEST(ReadBookMetadataTest, APackageThatCannotBeReadNamesNothingAndNeverThrows) {
  TempDir dir;
  WriteBytes(dir / "folder.opf/x", "");
#ifndef _WIN32  // no /proc on Windows: memory.opf is then a missing file
  ASSERT_EQ(symlink("/proc/self/mem", (dir / "memory.opf").c_str()), 0);
#endif
  WriteBytes(dir / "huge.opf",
             kPackage + std::string(16 << 20, ' ') + "\n");
  ExpectEmpty(ReadBookMetadata(dir / "missing.opf"));
  ExpectEmpty(ReadBookMetadata(dir / "folder.opf"));
  ExpectEmpty(ReadBookMetadata(dir / "memory.opf"));
  ExpectEmpty(ReadBookMetadata(dir / "huge.opf"));
}

}  // namespace
}  // namespace leafwright
