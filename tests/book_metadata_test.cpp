/*
 * Checks what ReadBookMetadata learns from a path: creator and title from an .opf package, a title
 * alone from an HTML cover page, and empty texts from anything else. Each test writes its inputs
 * into a temporary folder and reads them by name, since the file's extension takes part in
 * choosing how it is read. Input that cannot be read must give empty fields rather than an
 * exception.
 */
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

// The title carries outer spaces and an &amp; reference, so the expected "Leaves & Roots" shows
// both trimming and decoding.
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

// A page chain names no author; its title is its cover page's <title>, read
// in the page's encoding.
TEST(ReadBookMetadataTest, APageChainIsTitledByItsCoverPage) {
  // The expected titles are UTF-8 whatever the page used: the windows-1251 byte EA becomes D0 BA,
  // and a lone E9 in an undeclared page becomes C3 A9. A line break inside a title shrinks to one
  // space. The UTF-16 page gives its length, 36, because its zero bytes would otherwise end the
  // string early.
  const std::string head = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n";
  struct {
    const char* name;
    std::string page;
    std::string title;
  } cases[] = {
      {"plain", head + "<html><head><title>The Lantern\n Keeper</title>",
       "The Lantern Keeper"},
      {"declared windows-1251",
       head + "<meta http-equiv=\"Content-Type\" "
              "content=\"text/html; charset=windows-1251\">"
              "<title>\xD4\xEE\xED\xE0\xF0\xFC &amp; \xEA\xEE</title>",
       "\xD0\xA4\xD0\xBE\xD0\xBD\xD0\xB0\xD1\x80\xD1\x8C & "
       "\xD0\xBA\xD0\xBE"},
      {"undeclared, not UTF-8", head + "<title>Caf\xE9</title>",
       "Caf\xC3\xA9"},
      {"UTF-16", std::string("\xFF\xFE<\0t\0i\0t\0l\0e\0>\0Z\0\xEB\0<\0/\0t\0i\0t\0l\0e\0>\0", 36),
       "Z\xC3\xAB"},
      // Undeclared UTF-8 whose first block ends inside a character.
      {"long UTF-8", "<title>\xC3\xA9t\xC3\xA9</title>" +
                         std::string(16 * 1024 - 23, ' ') + "\xC3\xA9",
       "\xC3\xA9t\xC3\xA9"},
      // Only the page's start is read for it.
      {"title far down", head + std::string(100 * 1024, ' ') + "<title>x</title>",
       ""},
      {"no title", head + "<html><body>text</body></html>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "cover.html", c.page);
    BookMetadata metadata = ReadBookMetadata(dir / "cover.html");
    EXPECT_EQ("", metadata.creator);
    EXPECT_EQ(c.title, metadata.title);
  }
}

TEST(ReadBookMetadataTest, OtherInputsNameNothing) {
  TempDir dir;
  // The same package text that names a book as .opf names nothing under another extension: its
  // <dc:title> does not count as a page's <title>.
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
  // Writing a file below it makes folder.opf a folder.
  WriteBytes(dir / "folder.opf/x", "");
#ifndef _WIN32  // no /proc on Windows: memory.opf is then a missing file
  // On Linux this link can be opened, but reading from its start fails because nothing is mapped
  // at address 0.
  ASSERT_EQ(symlink("/proc/self/mem", (dir / "memory.opf").c_str()), 0);
#endif
  // The package at the front is one that the first test reads, so the 16 MiB of spaces after it
  // must be the reason for the empty result.
  WriteBytes(dir / "huge.opf",
             kPackage + std::string(16 << 20, ' ') + "\n");
  ExpectEmpty(ReadBookMetadata(dir / "missing.opf"));
  ExpectEmpty(ReadBookMetadata(dir / "folder.opf"));
  ExpectEmpty(ReadBookMetadata(dir / "memory.opf"));
  ExpectEmpty(ReadBookMetadata(dir / "huge.opf"));
}

}  // namespace
}  // namespace leafwright
