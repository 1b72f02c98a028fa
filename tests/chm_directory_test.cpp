/*
 * Checks that a CHM's directory is validated before chmlib works on it. SmallChm compiles a sound
 * two-page file with chmcmd; each damage case overwrites a few header bytes in a copy and expects
 * the convert tool to refuse it with a fixed reason. Le32 and PutLe32 read and write the
 * little-endian fields that locate those bytes. Two more tests list the entries of the sound file
 * and make sure that a pipe is not opened as a book.
 */
#include "conversion/book/chm_directory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/book/book_metadata.h"
#include "tests/chm_fixture.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ChmProject;
using testing::CompileChm;
using testing::ConvertToolPath;
using testing::Hhc;
using testing::HhcEntry;
using testing::HhcList;
using testing::ProgramResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::TempDir;
using testing::WriteBytes;

std::uint32_t Le32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The bytes are taken from the highest down. The cast to unsigned char keeps a byte of 0x80 or
  // more from being sign-extended over the rest. The caller must make sure that at + 3 lies inside
  // the string.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void PutLe32(std::string* bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
}

std::string SmallChm(const TempDir& dir) {
  ChmProject project;
  // The title matters: a damaged copy must give an empty one, which would prove nothing if the
  // project had none.
  project.options = "Title=Small\n";
  project.contents = Hhc(HhcList(HhcEntry("A", "a.htm") + HhcEntry("B", "b.htm")));
  project.files = {{"a.htm", "<html><body><p>A</p></body></html>"},
                   {"b.htm", "<html><body><p>B</p></body></html>"}};
  return ReadBytes(CompileChm(dir, project));
}

// What each change to a compiled CHM leaves of it.
struct Damage {
  const char* what;
  void (*apply)(std::string* chm);
  const char* reason;
};

// Where the directory's blocks begin (after the ITSP header).
std::size_t Blocks(const std::string& chm) { return Le32(chm, 0x48) + 0x54; }
// The field at 0x48 of the file's header holds the directory's offset; the other directory fields
// used here are counted from it.
std::size_t Itsp(const std::string& chm) { return Le32(chm, 0x48); }

// chmlib trusts these fields: with them it would loop forever, read past
// its buffers or divide by zero.  Each is refused before chmlib sees it.
TEST(ChmDirectoryTest, FieldsThatChmlibTrustsAreCheckedFirst) {
  const std::vector<Damage> cases = {
      // "!" sorts before every name, so each look-up is led back to block 0.
      {"an index block that leads to itself",
       [](std::string* chm) {
         std::size_t block = Blocks(*chm);
         std::uint32_t length = Le32(*chm, Itsp(*chm) + 0x10);
         std::string index = "PMGI" + std::string(4, '\0') + "\x01" "!" "\x00";
         PutLe32(&index, 4, length - static_cast<std::uint32_t>(index.size()));
         // As many bytes are replaced as are put in, so the file keeps its length and the offsets
         // stored elsewhere still hold.
         chm->replace(block, index.size(), index);
         PutLe32(chm, Itsp(*chm) + 0x1C, 0);  // the index's root
       },
       "the CHM's directory is damaged"},
      {"a leaf block whose entries run past its end",
       [](std::string* chm) { PutLe32(chm, Blocks(*chm) + 4, 0); },
       "the CHM's directory is damaged"},
      {"blocks shorter than their header",
       [](std::string* chm) { PutLe32(chm, Itsp(*chm) + 0x10, 8); },
       "the CHM's directory is damaged"},
      {"more blocks than the file holds",
       [](std::string* chm) { PutLe32(chm, Itsp(*chm) + 0x2C, 100000); },
       "the CHM's directory is damaged"},
      {"a compression window of no size",
       [](std::string* chm) { PutLe32(chm, chm->find("LZXC") + 0x0C, 0); },
       "the CHM's compressed section is damaged"},
      {"no window per reset",
       [](std::string* chm) { PutLe32(chm, chm->find("LZXC") + 0x10, 0); },
       "the CHM's compressed section is damaged"},
  };
  TempDir dir;
  const std::string whole = SmallChm(dir);
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so damages do not add up and the compiler runs just
    // once.
    std::string chm = whole;
    c.apply(&chm);
    WriteBytes(dir / "damaged.chm", chm);
    ProgramResult result = RunProgram(
        {ConvertToolPath(), "-o", dir / "out.html", dir / "damaged.chm"}, "", 20);
    EXPECT_EQ(1, result.exit_status);
    EXPECT_EQ(std::string("Selected file have wrong format!\n") + c.reason + "\n",
              result.standard_error);
    // The metadata reader takes its own way to the file, so it must refuse the damage as well.
    EXPECT_EQ("", ReadBookMetadata(dir / "damaged.chm").title);
  }
}

TEST(ChmDirectoryTest, ListsTheFilesOfACompiledChm) {
  TempDir dir;
  WriteBytes(dir / "small.chm", SmallChm(dir));
  RegularFile file;
  ASSERT_EQ(0, file.Open(dir / "small.chm"));
  ChmDirectory directory;
  // An empty string means success; otherwise the text is the reason for the refusal.
  EXPECT_EQ("", ReadChmDirectory(file, &directory));
  std::vector<std::string> names;
  for (const ChmEntry& entry : directory.entries) names.push_back(entry.name);
  // Names in the directory start with a slash. /toc.hhc comes from the project's contents and
  // /#SYSTEM is added by the compiler.
  for (const char* name : {"/a.htm", "/b.htm", "/toc.hhc", "/#SYSTEM"}) {
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), name)) << name;
  }
}

// A pipe named like a CHM is never waited on.
TEST(ChmDirectoryTest, APipeIsNoChm) {
  TempDir dir;
  ASSERT_EQ(0, mkfifo((dir / "pipe.chm").c_str(), 0600));
  EXPECT_EQ("", ReadBookMetadata(dir / "pipe.chm").title);
  ProgramResult result = RunProgram({ConvertToolPath(), dir / "pipe.chm"}, "", 20);
  // A file that cannot be opened exits with 2, unlike the 1 for a damaged CHM.
  EXPECT_EQ(2, result.exit_status);
  // The text before the path is 34 characters long, so this compares the message up to the end of
  // the path and ignores what follows on the line.
  EXPECT_EQ("Fatal error! Unable to open file: " + (dir / "pipe.chm"),
            testing::FirstLine(result.standard_error).substr(0, 34 + (dir / "pipe.chm").size()));
}

}  // namespace
}  // namespace leafwright
