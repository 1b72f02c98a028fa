/*
 * Tests TextFile on real files in a temporary folder, using POSIX calls for links, pipes, sockets
 * and permissions. Most tests put bytes in place with WriteBytes, open a TextFile and compare what
 * it reads, or write through it and compare the file by ReadBytes, which goes around the class
 * under test. Reading is checked by character, line and span, mainly where blocks meet, and
 * refused opens and misused files are checked by their codes. The ReplaceTest cases run twice,
 * with unnamed and with named temporaries; that choice is a global switch which the fixture sets
 * before each test and puts back after it.
 */
#include "conversion/files/text_file.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/report.h"
#include "conversion/files/temporary_output.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::BlockBoundaryOffsets;
using testing::FileExists;
using testing::ListFolder;
using testing::ReadBytes;
using testing::SameBytes;
using testing::TempDir;
using testing::WriteBytes;

// The size of the blocks in which a TextFile reads and writes, and the
// places where the blocks that it reads end: the first block is smaller.
constexpr std::size_t kBlock = TextFile::kBufferSize;
constexpr std::size_t kFirstBlockEnd = TextFile::kFirstBlockSize;
// Blocks after the first have the full size, so the second one ends a whole block past the end of
// the first.
constexpr std::size_t kSecondBlockEnd = kFirstBlockEnd + kBlock;

// A file that cannot be examined gives -1, so that a missing file is not taken for an empty one,
// which gives 0.
long FileSize(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Reads a whole file the careful way: AtEnd before each NextChar.
std::string ReadAll(TextFile& file) {
  // The end has to be asked for first: at the end NextChar still returns a character, the end
  // marker, which would otherwise land in the text.
  std::string text;
  while (!file.AtEnd()) text += file.NextChar();
  return text;
}

// Runs one operation and turns its EInOutError into a code; 0 means that it did not fail. The
// plain function pointer accepts lambdas without captures, so the file is handed over as an
// argument.
int FailureCodeOf(void (*operation)(TextFile&), TextFile& file) {
  try {
    operation(file);
  } catch (const EInOutError& error) {
    return error.code();
  }
  return 0;
}

class TextFileTest : public ::testing::Test {
 protected:
  // Googletest builds a new fixture for each test, so each one starts in an empty folder and file
  // names can be used again.
  TempDir dir_;
};

TEST_F(TextFileTest, EmptyFileIsAtEndAtOnceAndStaysThere) {
  WriteBytes(dir_ / "empty", "");
  TextFile file(dir_ / "empty");
  ASSERT_EQ(0, file.OpenRead());
  EXPECT_TRUE(file.AtEnd());
  // Reading on at the end is allowed and repeats the same answer, without an error and without
  // leaving the end.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kEndMarker, file.NextChar());
  for (int i = 0; i < 3; ++i) EXPECT_EQ("", file.ReadRawLine());
  EXPECT_TRUE(file.AtEnd());
}

TEST_F(TextFileTest, ReadRawLineKeepsCrAndYieldsALastLineWithoutLf) {
  WriteBytes(dir_ / "lines", "AB\r\nCD");
  TextFile file(dir_ / "lines");
  ASSERT_EQ(0, file.OpenRead());
  // The LF is taken off but the CR before it stays with the line.
  EXPECT_EQ("AB\r", file.ReadRawLine());
  EXPECT_FALSE(file.AtEnd());
  EXPECT_EQ("CD", file.ReadRawLine());
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ("", file.ReadRawLine());
}

TEST_F(TextFileTest, Byte26InsideAFileEndsItsText) {
  // The literal is split because C and D are hexadecimal digits: written in one piece they would
  // become part of the \x1a escape.
  WriteBytes(dir_ / "marked", std::string("AB\x1a" "CD"));
  TextFile file(dir_ / "marked");
  ASSERT_EQ(0, file.OpenRead());
  EXPECT_EQ('A', file.NextChar());
  EXPECT_EQ('B', file.NextChar());
  EXPECT_TRUE(file.AtEnd());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kEndMarker, file.NextChar());
  EXPECT_TRUE(file.AtEnd());
}

// Every byte value but 26, in turn, so that a slip at a block boundary shows.
std::string Bytes(std::size_t count) {
  std::string bytes;
  // Runs until enough bytes are collected, not until i reaches count, since 26 is left out. For
  // 300 bytes i goes up to 301, with 26 and 282 skipped. The pattern repeats after 255 bytes, so a
  // slip by 128 or 256 cannot go unnoticed.
  for (std::size_t i = 0; bytes.size() < count; ++i) {
    char c = static_cast<char>(i % 256);
    if (c != kEndMarker) bytes += c;
  }
  return bytes;
}

TEST_F(TextFileTest, AtEndBeforeEachNextCharYieldsEveryByteOnce) {
  // Sizes lie just below, at and above 128 and 256, besides the empty file and a single byte.
  for (std::size_t size : {0u, 1u, 127u, 128u, 129u, 255u, 256u, 257u, 300u}) {
    SCOPED_TRACE(size);
    std::string bytes = Bytes(size);
    WriteBytes(dir_ / "bytes", bytes);
    TextFile file(dir_ / "bytes");
    ASSERT_EQ(0, file.OpenRead());
    EXPECT_TRUE(SameBytes(bytes, ReadAll(file)));
    file.CloseText();
  }
}

TEST_F(TextFileTest, EndMarkerAtABlockBoundaryEndsTheText) {
  for (std::size_t at : {0u, 127u, 128u, 129u, 255u, 256u}) {
    SCOPED_TRACE(at);
    std::string bytes = Bytes(300);
    bytes[at] = kEndMarker;
    WriteBytes(dir_ / "bytes", bytes);
    TextFile file(dir_ / "bytes");
    ASSERT_EQ(0, file.OpenRead());
    // The marker at offset at leaves exactly at bytes of text; at 0 the text is empty although the
    // file is not.
    EXPECT_TRUE(SameBytes(bytes.substr(0, at), ReadAll(file)));
    EXPECT_EQ(kEndMarker, file.NextChar());
  }
}

// Reads a whole file a span at a time; no span holds the end marker.
std::string ReadSpans(TextFile& file) {
  std::string text;
  for (std::string_view span = file.BufferedText(); !span.empty();
       span = file.BufferedText()) {
    EXPECT_EQ(std::string_view::npos, span.find(kEndMarker));
    text += span;
    // BufferedText does not move the position, so without this Skip the loop would get the same
    // span again and never end.
    file.Skip(span.size());
  }
  return text;
}

// Reads a whole file line by line, putting back the LF after each line that
// had one.
std::string ReadLines(TextFile& file) {
  std::string text;
  while (!file.AtEnd()) {
    text += file.ReadRawLine();
    // An LF in the last place cannot be seen this way: "a\n" comes back as "a", because the file
    // is at its end after the line. Texts compared through this function should end in another
    // character.
    if (!file.AtEnd()) text += '\n';
  }
  return text;
}

// Letters only, so that the one character a test puts in stands alone.
std::string Letters(std::size_t count) {
  std::string letters;
  for (std::size_t i = 0; i < count; ++i) letters += static_cast<char>('a' + i % 26);
  return letters;
}

// An end marker, an LF, a '<' or a double quote at the last byte of a block
// and at the first byte of the next: every way of reading yields the text up
// to the end marker and nothing else, and a scan for the character stops
// right after it.
TEST_F(TextFileTest, CharactersAtBlockBoundariesAreReadLikeAnyOther) {
  for (char c : {kEndMarker, '\n', '<', '"'}) {
    for (std::size_t at : BlockBoundaryOffsets()) {
      SCOPED_TRACE("character " + std::to_string(c) + " at " + std::to_string(at));
      // Long enough to hold the first block and two full ones, so that there is text on both sides
      // of the first two boundaries.
      std::string bytes = Letters(kSecondBlockEnd + kBlock);
      bytes[at] = c;
      // With the end marker the expected text stops short of it; the letters that follow it in the
      // file must not appear.
      const std::string text = c == kEndMarker ? bytes.substr(0, at) : bytes;
      WriteBytes(dir_ / "bytes", bytes);
      TextFile file(dir_ / "bytes");

      ASSERT_EQ(0, file.OpenRead());
      EXPECT_TRUE(SameBytes(text, ReadAll(file)));
      EXPECT_EQ(kEndMarker, file.NextChar());
      // The same TextFile is opened again for each way of reading, which starts it over at the
      // first byte.
      ASSERT_EQ(0, file.OpenRead());
      EXPECT_TRUE(SameBytes(text, ReadSpans(file)));
      EXPECT_TRUE(file.AtEnd());
      ASSERT_EQ(0, file.OpenRead());
      EXPECT_TRUE(SameBytes(text, ReadLines(file)));

      ASSERT_EQ(0, file.OpenRead());
      std::string before;
      // In the end marker's case the scan looks for '<', which does not occur among the letters,
      // so it has to stop at the marker and report that nothing was found.
      bool found = ReadThrough(file, c == kEndMarker ? '<' : c,
                               [&before](std::string_view span) { before += span; });
      EXPECT_EQ(c != kEndMarker, found);
      EXPECT_TRUE(SameBytes(text.substr(0, at), before));
      if (found) {
        // The character searched for has been consumed but is not part of the spans handed over,
        // so reading goes on with the byte after it.
        EXPECT_EQ(bytes[at + 1], file.NextChar());
      } else {
        EXPECT_TRUE(file.AtEnd());
      }
    }
  }
}

TEST_F(TextFileTest, AFileThatEndsAtABlockBoundaryEndsThere) {
  // When the size equals a boundary, the last block read is full and nothing in it shows that the
  // file is over; that has to be found out by one more read.
  for (std::size_t size : {kFirstBlockEnd - 1, kFirstBlockEnd,
                           kFirstBlockEnd + 1, kSecondBlockEnd}) {
    SCOPED_TRACE(size);
    WriteBytes(dir_ / "bytes", Letters(size));
    TextFile file(dir_ / "bytes");
    ASSERT_EQ(0, file.OpenRead());
    EXPECT_TRUE(SameBytes(Letters(size), ReadSpans(file)));
    EXPECT_TRUE(file.BufferedText().empty());
    EXPECT_EQ(kEndMarker, file.NextChar());
    EXPECT_EQ("", file.ReadRawLine());
  }
}

TEST_F(TextFileTest, SkipMovesPastPartOfASpan) {
  WriteBytes(dir_ / "bytes", std::string("abcdef\x1a" "gh"));
  TextFile file(dir_ / "bytes");
  ASSERT_EQ(0, file.OpenRead());
  // BufferedText shows abcdef, Skip(2) passes ab, NextChar takes c, and def is left. The marker
  // and the gh behind it never show.
  EXPECT_EQ("abcdef", file.BufferedText());
  file.Skip(2);
  EXPECT_EQ('c', file.NextChar());
  EXPECT_EQ("def", file.BufferedText());
  file.Skip(100);  // no further than the end marker
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ("", file.BufferedText());
  EXPECT_EQ(kEndMarker, file.NextChar());
}

TEST_F(TextFileTest, OpenReadOfAFileBeingReadStartsAgain) {
  WriteBytes(dir_ / "f", Bytes(200));
  TextFile file(dir_ / "f");
  ASSERT_EQ(0, file.OpenRead());
  // Leaves the file in the middle, so a second open that kept the old position or buffer would
  // yield the last 50 bytes at best.
  for (int i = 0; i < 150; ++i) file.NextChar();
  ASSERT_EQ(0, file.OpenRead());
  EXPECT_TRUE(SameBytes(Bytes(200), ReadAll(file)));
}

// Rewinding after reading none, some or all of a file (the first block only,
// or more, or up to its end and beyond) starts it again at its first byte.
TEST_F(TextFileTest, RewindStartsAgainAtTheFirstByte) {
  for (std::size_t size : {0ul, 1ul, kFirstBlockEnd - 1, kFirstBlockEnd,
                           kFirstBlockEnd + 1, kSecondBlockEnd + 5}) {
    // A read of size + 3 calls NextChar three times past the end, so Rewind also has to clear the
    // state of being at the end. For size 1 the counts are 0, 1, 0, 1 and 4.
    for (std::size_t read : {0ul, 1ul, size / 2, size, size + 3}) {
      SCOPED_TRACE("size " + std::to_string(size) + ", read " + std::to_string(read));
      WriteBytes(dir_ / "bytes", Letters(size));
      TextFile file(dir_ / "bytes");
      ASSERT_EQ(0, file.OpenRead());
      for (std::size_t i = 0; i < read; ++i) file.NextChar();
      file.Rewind();
      EXPECT_TRUE(SameBytes(Letters(size), ReadAll(file)));
      // By now the file has been read to its end, so this second Rewind covers that state whatever
      // the count above was.
      file.Rewind();
      EXPECT_TRUE(SameBytes(Letters(size), ReadSpans(file)));
    }
  }
}

TEST_F(TextFileTest, RewindKeepsTheEndMarkerOfAByte26) {
  WriteBytes(dir_ / "marked", std::string("AB\x1a" "CD"));
  TextFile file(dir_ / "marked");
  ASSERT_EQ(0, file.OpenRead());
  EXPECT_EQ("AB", ReadAll(file));
  // Going back must not lose sight of byte 26: CD stays hidden on the second reading too.
  file.Rewind();
  EXPECT_EQ("AB", ReadAll(file));
  EXPECT_EQ(kEndMarker, file.NextChar());
}

TEST_F(TextFileTest, WritesKeepTheirOrderAndWriteLineEndsWithCrLf) {
  TextFile file(dir_ / "out");
  ASSERT_EQ(0, file.OpenWrite());
  // WriteLine adds CR LF, while WriteText passes a lone LF or CR through untouched; the expected
  // bytes show each of them in turn.
  file.WriteLine("x");
  file.WriteText('\n');
  file.WriteText('\r');
  file.WriteText("end");
  file.CloseText();
  EXPECT_TRUE(SameBytes("x\r\n\n\rend", ReadBytes(dir_ / "out")));
}

TEST_F(TextFileTest, WritesAcrossBlockBoundariesKeepEveryByte) {
  std::string expected;
  TextFile file(dir_ / "out");
  ASSERT_EQ(0, file.OpenWrite());
  // Pieces of odd sizes, so that the block boundaries fall anywhere in them.
  for (std::size_t size : {1u, 7u, 100u, 4093u, 65535u, 0u, 3u, 70000u}) {
    // Each piece is followed by a single LF, so the size 0 checks that an empty write adds nothing
    // of its own.
    std::string text = Letters(size);
    file.WriteText(text);
    file.WriteText('\n');
    expected += text + '\n';
  }
  // One write larger than two whole blocks, which cannot fit into the buffer in one go.
  file.WriteText(Letters(2 * kBlock + 7));
  expected += Letters(2 * kBlock + 7);
  file.CloseText();
  EXPECT_TRUE(SameBytes(expected, ReadBytes(dir_ / "out")));
}

TEST_F(TextFileTest, OpenWriteEmptiesAnExistingFileAtOnce) {
  WriteBytes(dir_ / "out", "old content");
  TextFile file(dir_ / "out");
  ASSERT_EQ(0, file.OpenWrite());
  // Measured while the file is still open and nothing has been written: the open itself does the
  // emptying.
  EXPECT_EQ(0, FileSize(dir_ / "out"));
}

TEST_F(TextFileTest, BytesReachTheFileInWholeBlocksUntilClose) {
  const long block = static_cast<long>(kBlock);
  TextFile file(dir_ / "out");
  ASSERT_EQ(0, file.OpenWrite());
  // One byte short of a block stays in memory. The next byte fills the block and sends it out;
  // then kBlock + 44 more bytes send a second one, and the last 44 wait for CloseText.
  file.WriteText(std::string(kBlock - 1, 'a'));
  EXPECT_EQ(0, FileSize(dir_ / "out"));
  file.WriteText('b');
  EXPECT_EQ(block, FileSize(dir_ / "out"));
  file.WriteText(std::string(kBlock + 44, 'c'));
  EXPECT_EQ(2 * block, FileSize(dir_ / "out"));
  file.CloseText();
  EXPECT_EQ(2 * block + 44, FileSize(dir_ / "out"));
}

TEST_F(TextFileTest, DestroyingAnOpenWriterDropsItsBufferedBytes) {
  {
    TextFile file(dir_ / "out");
    ASSERT_EQ(0, file.OpenWrite());
    // One block goes out at once and 72 bytes stay in the buffer. Without CloseText the destructor
    // drops those 72, so a caller that wants its last bytes has to close the file.
    file.WriteText(std::string(kBlock + 72, 'a'));
  }
  EXPECT_EQ(static_cast<long>(kBlock), FileSize(dir_ / "out"));
}

TEST_F(TextFileTest, OpenReadOfAWriterPassesItsBufferFirst) {
  TextFile file(dir_ / "out");
  ASSERT_EQ(0, file.OpenWrite());
  file.WriteText("abc");
  // Opening for reading must first pass abc on to the file; otherwise the reader would find it
  // empty.
  ASSERT_EQ(0, file.OpenRead());
  EXPECT_EQ("abc", ReadAll(file));
}

TEST_F(TextFileTest, FailedOpensReturnTheirCodeAndLeaveTheFileClosed) {
  WriteBytes(dir_ / "folder/file", "x");
  struct Case {
    std::string name;
    bool for_writing;
    int code;
  } cases[] = {
      {dir_ / "missing", false, 2},
      {dir_ / "no-folder/file", false, 3},
      {dir_ / "no-folder/file", true, 3},
      {dir_ / "folder/file/below", false, 3},
      {dir_ / "folder", false, 5},
      {dir_ / "folder", true, 5},
      {dir_ / std::string(300, 'n'), false, 206},
      {dir_ / std::string(300, 'n'), true, 206},
  };
  // A missing file gives 2, a path whose folder is missing or is a file gives 3, a folder gives 5,
  // and a name of 300 bytes, more than the usual limit of 255, gives 206. Afterwards the object
  // must behave as one that was never opened.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file(c.name);
    EXPECT_EQ(c.code, c.for_writing ? file.OpenWrite() : file.OpenRead());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(kNotOpenForReading,
              FailureCodeOf([](TextFile& f) { f.NextChar(); }, file));
  }
  // The failed opens for writing must not have created anything.
  EXPECT_EQ(std::vector<std::string>{"folder"}, ListFolder(dir_.path()));
}

// Makes a listening Unix socket at path; false when the system refuses.
bool MakeSocket(const std::string& path, int* fd) {
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // Paths in a socket address are short. Refusing an equal length too keeps room for the closing
  // zero byte, which the zeroed address supplies. On this way out fd is left as the caller set it.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  *fd = socket(AF_UNIX, SOCK_STREAM, 0);
  return *fd >= 0 &&
         bind(*fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
         listen(*fd, 1) == 0;
}

TEST_F(TextFileTest, OnlyRegularFilesAreReadAndNoOpenWaits) {
  // Nobody opens the other end of this pipe, so an open that waited for a writer would hang the
  // test.
  ASSERT_EQ(0, mkfifo((dir_ / "fifo.html").c_str(), 0644));
  // /dev/zero never ends, and the link gives it the look of a book file: what counts is the
  // target, not the name.
  ASSERT_EQ(0, symlink("/dev/zero", (dir_ / "zero.html").c_str()));
  ASSERT_EQ(0, symlink("fifo.html", (dir_ / "to-fifo.html").c_str()));
  int socket_fd = -1;
  bool have_socket = MakeSocket(dir_ / "socket.html", &socket_fd);
  struct Case {
    std::string name;
    int code;
  };
  std::vector<Case> cases = {
      {dir_ / "fifo.html", kNotARegularFile},
      {dir_ / "zero.html", kNotARegularFile},
      {dir_ / "to-fifo.html", kNotARegularFile},
      {"/dev/zero", kNotARegularFile},
      {"/dev/null", kNotARegularFile},
      {"/dev/full", kNotARegularFile},
  };
  // A socket cannot even be opened.
  if (have_socket) cases.push_back({dir_ / "socket.html", 1000 + ENXIO});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile file(c.name);
    EXPECT_EQ(c.code, file.OpenRead());
    EXPECT_FALSE(file.IsOpen());
  }
  // Closed even when bind or listen failed, since the descriptor was already open by then.
  if (socket_fd >= 0) close(socket_fd);
  // A regular file is read as usual.
  WriteBytes(dir_ / "regular.html", "abc");
  TextFile regular(dir_ / "regular.html");
  ASSERT_EQ(0, regular.OpenRead());
  EXPECT_EQ("abc", ReadAll(regular));
}

TEST_F(TextFileTest, ReadersShareAFileButAWriterIsRefusedAndChangesNothing) {
  WriteBytes(dir_ / "book", "content");
  TextFile reader(dir_ / "book");
  TextFile second_reader(dir_ / "book");
  TextFile writer(dir_ / "book");
  ASSERT_EQ(0, reader.OpenRead());
  EXPECT_EQ(0, second_reader.OpenRead());
  // The refusal has to come before the file is emptied; the checks below find the old content
  // whole and the first reader undisturbed.
  EXPECT_EQ(kSharingConflict, writer.OpenWrite());
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_EQ("content", ReadBytes(dir_ / "book"));
  EXPECT_EQ('c', reader.NextChar());
}

TEST_F(TextFileTest, AFileOpenForWritingCannotBeOpenedAgain) {
  TextFile writer(dir_ / "out");
  TextFile other(dir_ / "out");
  ASSERT_EQ(0, writer.OpenWrite());
  writer.WriteText("abc");
  // A writer shares with nobody, not even with a reader. Once it is closed the same object opens
  // without trouble.
  EXPECT_EQ(kSharingConflict, other.OpenRead());
  EXPECT_EQ(kSharingConflict, other.OpenWrite());
  writer.CloseText();
  EXPECT_EQ(0, other.OpenRead());
  EXPECT_EQ("abc", ReadAll(other));
}

TEST_F(TextFileTest, OperationsInTheWrongStateFailWithTheirOwnCodes) {
  WriteBytes(dir_ / "in", "x");
  // This file exists but is never opened, so the failures below come from the object's state and
  // not from a missing file.
  TextFile closed(dir_ / "in");
  TextFile reader(dir_ / "in");
  TextFile writer(dir_ / "out");
  ASSERT_EQ(0, reader.OpenRead());
  ASSERT_EQ(0, writer.OpenWrite());
  EXPECT_EQ(kNotOpen, FailureCodeOf([](TextFile& f) { f.CloseText(); }, closed));
  EXPECT_EQ(kNotOpenForReading,
            FailureCodeOf([](TextFile& f) { f.AtEnd(); }, closed));
  // A file open for writing counts as not open for reading, and the other way round; kNotOpen is
  // left for CloseText, where neither direction matters.
  EXPECT_EQ(kNotOpenForReading,
            FailureCodeOf([](TextFile& f) { f.BufferedText(); }, writer));
  EXPECT_EQ(kNotOpenForReading,
            FailureCodeOf([](TextFile& f) { f.Rewind(); }, closed));
  EXPECT_EQ(kNotOpenForReading,
            FailureCodeOf([](TextFile& f) { f.NextChar(); }, writer));
  EXPECT_EQ(kNotOpenForWriting,
            FailureCodeOf([](TextFile& f) { f.WriteText("a"); }, reader));
  EXPECT_EQ(kNotOpenForWriting,
            FailureCodeOf([](TextFile& f) { f.WriteLine("a"); }, closed));
}

TEST_F(TextFileTest, ErrorBoxShowsTheFailuresMessageWithAPeriod) {
  TextFile closed(dir_ / "gone");
  try {
    closed.CloseText();
    // Reached when nothing was thrown. Without it a silent success would pass the test, because
    // the checks stand in the handler.
    FAIL() << "CloseText of a closed file did not fail";
  } catch (const EInOutError& error) {
    EXPECT_EQ("I/O error 103.", ErrorBoxText(error.what()));
  }
  try {
    // Erasing needs no open file, so here the failure is that of the missing file, code 2, which
    // has a text of its own.
    closed.EraseText();
    FAIL() << "EraseText of a missing file did not fail";
  } catch (const EInOutError& error) {
    EXPECT_EQ(2, error.code());
    EXPECT_EQ("File not found.", ErrorBoxText(error.what()));
  }
}

TEST(InOutMessageTest, MessageTable) {
  struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "File not found"},     {3, "Invalid filename"},
      {4, "Too many open files"}, {5, "File access denied"},
      {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"},  {32, "I/O error 32"},
      {103, "I/O error 103"},   {112, "I/O error 112"},
  };
  // Codes without a text of their own fall back to "I/O error" and the number, as 32, 103 and 112
  // do here.
  for (const auto& c : cases) EXPECT_EQ(c.message, InOutMessage(c.code));
}

TEST(InOutMessageTest, ErrnoValuesMapOntoTheClassicCodes) {
  struct {
    int error_number;
    int code;
  } cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3},  {EMFILE, 4},        {ENFILE, 4},
      {EACCES, 5},   {EPERM, 5},    {EISDIR, 5},        {EROFS, 5},
      {ENOSPC, 101}, {EDQUOT, 101}, {ENAMETOOLONG, 206}, {EIO, 1000 + EIO},
  };
  // Several errno values share one code, for example EACCES, EPERM, EISDIR and EROFS all give 5.
  // EIO stands for those without a classic code: they are moved up by 1000, clear of the classic
  // numbers.
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, FailureCodeFromErrno(c.error_number)) << c.error_number;
  }
}

// A replacement leaves the named file alone until it is closed, whether its
// temporary is unnamed (false) or named (true).
class ReplaceTest : public TextFileTest,
                    public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { SetNamedTemporariesOnly(GetParam()); }
  // The switch outlives the fixture, so it is put back for the tests that run after this one.
  void TearDown() override { SetNamedTemporariesOnly(false); }
};

INSTANTIATE_TEST_SUITE_P(Temporaries, ReplaceTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // Gives readable test names in place of the 0 and 1 that the parameter
                           // would get.
                           return info.param ? "Named" : "Unnamed";
                         });

// Some megabytes, so that the file is written back to disk while it grows.
TEST_P(ReplaceTest, ALargeReplacementKeepsEveryByte) {
  std::string expected;
  // Line lengths run from 0 to 699 and start over, so CR LF falls at changing places relative to
  // the blocks.
  for (int line = 0; expected.size() < 100 * kBlock; ++line) {
    expected += Letters(static_cast<std::size_t>(line % 700)) + "\r\n";
  }
  TextFile output(dir_ / "book.html");
  ASSERT_EQ(0, output.OpenReplace());
  // Pieces of 1000 bytes; substr shortens the last one to what is left.
  for (std::size_t at = 0; at < expected.size(); at += 1000) {
    output.WriteText(std::string_view(expected).substr(at, 1000));
  }
  output.CloseText();
  EXPECT_TRUE(SameBytes(expected, ReadBytes(dir_ / "book.html")));
}

TEST_P(ReplaceTest, ClosingMovesTheNewBytesInPlaceAndLeavesNoTemporary) {
  WriteBytes(dir_ / "book.html", "old");
  // chmod is not subject to the umask, so the mode is exactly 0640. The new file has to take it
  // over, which the end of the test checks.
  chmod((dir_ / "book.html").c_str(), 0640);
  TextFile output(dir_ / "book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText(std::string(300, 'n'));
  // Until the close a reader of the name still finds the old bytes.
  EXPECT_EQ("old", ReadBytes(dir_ / "book.html"));
  output.CloseText();
  EXPECT_TRUE(SameBytes(std::string(300, 'n'), ReadBytes(dir_ / "book.html")));
  EXPECT_EQ(std::vector<std::string>{"book.html"}, ListFolder(dir_.path()));
  struct stat st;
  ASSERT_EQ(0, stat((dir_ / "book.html").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777);
}

TEST_P(ReplaceTest, TheTemporaryHasANameOnlyWhereUnnamedOnesAreImpossible) {
  WriteBytes(dir_ / "book.html", "old");
  TextFile output(dir_ / "book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText(std::string(300, 'n'));
  std::vector<std::string> names = ListFolder(dir_.path());
  if (GetParam()) {
    ASSERT_EQ(2u, names.size());
    // A find result of 0 means that the name begins with this prefix; a dot sorts before the b of
    // book.html, so the temporary is looked for first.
    EXPECT_EQ(0u, names[0].find(".leafwright-")) << names[0];
    EXPECT_EQ(1, RecordedTemporaryCount());
  } else {
    EXPECT_EQ(std::vector<std::string>{"book.html"}, names);
    // An unnamed temporary leaves nothing in the folder that would have to be removed by name, so
    // none is recorded.
    EXPECT_EQ(0, RecordedTemporaryCount());
  }
  output.CloseText();
  EXPECT_EQ(std::vector<std::string>{"book.html"}, ListFolder(dir_.path()));
  EXPECT_EQ(0, RecordedTemporaryCount());
}

TEST_P(ReplaceTest, AnOutputThroughASymlinkReplacesItsTarget) {
  WriteBytes(dir_ / "real.html", "old");
  ASSERT_EQ(0, symlink("real.html", (dir_ / "link.html").c_str()));
  TextFile output(dir_ / "link.html");
  // The link must be followed before the replacement: a rename onto the link's own name would put
  // a regular file in its place and leave real.html as it was.
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText("new");
  output.CloseText();
  EXPECT_EQ("new", ReadBytes(dir_ / "real.html"));
  struct stat st;
  // lstat examines the link itself, where stat would report on real.html.
  ASSERT_EQ(0, lstat((dir_ / "link.html").c_str(), &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ((std::vector<std::string>{"link.html", "real.html"}),
            ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, AFolderRenamedBeforeCloseFailsAndKeepsNothingOfTheNew) {
  WriteBytes(dir_ / "out/book.html", "old");
  TextFile output(dir_ / "out/book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText(std::string(300, 'n'));
  // The path given at the open now leads nowhere, though the folder and the old file live on under
  // another name.
  ASSERT_EQ(0, rename((dir_ / "out").c_str(), (dir_ / "moved").c_str()));
  try {
    output.CloseText();
    FAIL() << "closing into a folder that has gone did not fail";
  } catch (const EInOutError& error) {
    EXPECT_EQ("File not found.", ErrorBoxText(error.what()));
  }
  EXPECT_FALSE(output.IsOpen());
  // The close must neither make the folder out again nor leave a temporary behind in the moved
  // one.
  EXPECT_EQ(std::vector<std::string>{"moved"}, ListFolder(dir_.path()));
  EXPECT_EQ(std::vector<std::string>{"book.html"}, ListFolder(dir_ / "moved"));
  EXPECT_EQ("old", ReadBytes(dir_ / "moved/book.html"));
  EXPECT_EQ(0, RecordedTemporaryCount());
}

TEST_P(ReplaceTest, AFolderRemovedBeforeCloseFailsWithFileNotFound) {
  mkdir((dir_ / "out").c_str(), 0755);
  TextFile output(dir_ / "out/book.html");
  ASSERT_EQ(0, output.OpenReplace());
  output.WriteText("new");
  if (GetParam()) {
    // The named temporary stands in the folder: the folder cannot be removed
    // before the temporary is.
    EXPECT_NE(0, rmdir((dir_ / "out").c_str()));
    output.Discard();
  } else {
    // An unnamed temporary is no entry of the folder, so the folder counts as empty and can go
    // while the output is open.
    ASSERT_EQ(0, rmdir((dir_ / "out").c_str()));
    try {
      output.CloseText();
      FAIL() << "closing into a removed folder did not fail";
    } catch (const EInOutError& error) {
      EXPECT_EQ(2, error.code());
    }
  }
  EXPECT_EQ(0, RecordedTemporaryCount());
  // Holds in both cases: the folder is either still there without the temporary or gone, and a
  // folder that is gone lists as empty.
  EXPECT_TRUE(ListFolder(dir_ / "out").empty());
}

TEST_P(ReplaceTest, AbandonedReplacementLeavesTheOldFileAndNoTemporary) {
  WriteBytes(dir_ / "kept.html", "old");
  {
    // Given up in two ways: this output by its destructor at the end of the block, the other one
    // by Discard. Neither may touch the name it was opened for.
    TextFile output(dir_ / "kept.html");
    ASSERT_EQ(0, output.OpenReplace());
    output.WriteText(std::string(300, 'n'));
    TextFile absent(dir_ / "absent.html");
    ASSERT_EQ(0, absent.OpenReplace());
    absent.WriteText(std::string(300, 'n'));
    absent.Discard();
  }
  EXPECT_EQ("old", ReadBytes(dir_ / "kept.html"));
  EXPECT_EQ(std::vector<std::string>{"kept.html"}, ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, TheNameCountsAsOpenForWritingFromTheStart) {
  WriteBytes(dir_ / "existing.html", "old");
  TextFile existing(dir_ / "existing.html");
  TextFile fresh(dir_ / "fresh.html");
  ASSERT_EQ(0, existing.OpenReplace());
  ASSERT_EQ(0, fresh.OpenReplace());

  // While a replacement is open its name is refused to others, even for reading, although the old
  // file is still there with its old bytes.
  TextFile other(dir_ / "existing.html");
  EXPECT_EQ(kSharingConflict, other.OpenRead());
  EXPECT_EQ(kSharingConflict, other.OpenWrite());
  EXPECT_EQ(kSharingConflict, other.OpenReplace());
  // However the name is spelled.
  other.SetName(dir_.path() + "./fresh.html");
  // The path now goes through "./", so the claim must be compared by the place it means and not by
  // its letters. No file stands there yet, so it cannot rest on an open file of that name either.
  EXPECT_EQ(kSharingConflict, other.OpenWrite());
  EXPECT_EQ(kSharingConflict, other.OpenReplace());
  EXPECT_FALSE(FileExists(dir_ / "fresh.html"));
  EXPECT_EQ("old", ReadBytes(dir_ / "existing.html"));

  existing.Discard();
  fresh.Discard();
  // Discard has given the claim back, so the name can be opened again.
  other.SetName(dir_ / "fresh.html");
  EXPECT_EQ(0, other.OpenWrite());
}

TEST_P(ReplaceTest, AFileOpenForReadingCannotBeReplaced) {
  WriteBytes(dir_ / "book.opf", "package");
  TextFile input(dir_ / "book.opf");
  ASSERT_EQ(0, input.OpenRead());
  TextFile output(dir_ / "book.opf");
  // The converter's input cannot become its own output while it is being read, and the refused
  // open leaves no temporary next to it.
  EXPECT_EQ(kSharingConflict, output.OpenReplace());
  EXPECT_EQ("package", ReadBytes(dir_ / "book.opf"));
  EXPECT_EQ(std::vector<std::string>{"book.opf"}, ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, FailedReplacementsReturnTheCodesOfAFailedCreate) {
  mkdir((dir_ / "folder").c_str(), 0755);
  struct {
    std::string name;
    int code;
  } cases[] = {
      {dir_ / "missing/book.html", 3},
      {dir_ / "folder", 5},
      {dir_ / (std::string(300, 'n') + ".html"), 206},
  };
  // The failure shows at the open and not at the close, with the codes that OpenWrite gives for a
  // missing folder, a folder and an overlong name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextFile output(c.name);
    EXPECT_EQ(c.code, output.OpenReplace());
    EXPECT_FALSE(output.IsOpen());
  }
  EXPECT_EQ(std::vector<std::string>{"folder"}, ListFolder(dir_.path()));
}

TEST_P(ReplaceTest, AReadOnlyTargetOrFolderIsRefused) {
  // Root may write in spite of the modes set below, so the refusals would not come.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  WriteBytes(dir_ / "readonly.html", "old");
  chmod((dir_ / "readonly.html").c_str(), 0444);
  TextFile output(dir_ / "readonly.html");
  // A rename needs write permission for the folder, not for the file it replaces, so the read-only
  // target has to be checked for separately.
  EXPECT_EQ(5, output.OpenReplace());
  // Mode 0555 forbids new entries in the folder, so no temporary can be made there.
  mkdir((dir_ / "locked").c_str(), 0555);
  TextFile inside(dir_ / "locked/book.html");
  EXPECT_EQ(5, inside.OpenReplace());
  EXPECT_EQ("old", ReadBytes(dir_ / "readonly.html"));
}

TEST_P(ReplaceTest, ADeviceIsWrittenDirectlyAndItsFailuresAreRaised) {
  TextFile output("/dev/full");
  ASSERT_EQ(0, output.OpenReplace());
  // One byte short of a block, so this stays in the buffer. The next 100 bytes force a block out,
  // and /dev/full answers that the disk is full, which becomes code 101.
  output.WriteText(std::string(kBlock - 1, 'x'));
  try {
    output.WriteText(std::string(100, 'x'));
    FAIL() << "writing to a full device did not fail";
  } catch (const EInOutError& error) {
    EXPECT_EQ(101, error.code());
    EXPECT_EQ("Disk full.", ErrorBoxText(error.what()));
  }
  // The buffer may still hold bytes that cannot be written, so the output is given up and not
  // closed.
  output.Discard();
  TextFile null_output("/dev/null");
  ASSERT_EQ(0, null_output.OpenReplace());
  null_output.WriteText("abc");
  null_output.CloseText();
}

// What a replacement's rule lets it take the place of: each row says what
// stands at the name when the replacement opens, what happens to the name
// while it is written, and the rule; and whether the open, or else the close,
// finds the name taken.  A taken name keeps what stands there.
TEST_P(ReplaceTest, TheRuleDecidesWhichFileMayBeReplaced) {
  enum class Before { kNothing, kOld, kOther };
  enum class Meanwhile { kNothing, kOtherArrives, kOldRemoved };
  enum class Rule { kAny, kNone, kOld };
  enum class Ends { kReplaced, kTakenAtOpen, kTakenAtClose };
  struct {
    const char* name;
    Before before;
    Meanwhile meanwhile;
    Rule rule;
    Ends ends;
  } rows[] = {
      {"free name, no rule", Before::kNothing, Meanwhile::kNothing, Rule::kNone,
       Ends::kReplaced},
      {"free name taken meanwhile", Before::kNothing, Meanwhile::kOtherArrives,
       Rule::kNone, Ends::kTakenAtClose},
      {"a file stands there", Before::kOld, Meanwhile::kNothing, Rule::kNone,
       Ends::kTakenAtOpen},
      {"the agreed file", Before::kOld, Meanwhile::kNothing, Rule::kOld,
       Ends::kReplaced},
      {"the agreed file replaced meanwhile", Before::kOld,
       Meanwhile::kOtherArrives, Rule::kOld, Ends::kTakenAtClose},
      {"the agreed file removed meanwhile", Before::kOld,
       Meanwhile::kOldRemoved, Rule::kOld, Ends::kReplaced},
      {"the agreed file gone before", Before::kNothing, Meanwhile::kNothing,
       Rule::kOld, Ends::kReplaced},
      {"another file than the agreed one", Before::kOther, Meanwhile::kNothing,
       Rule::kOld, Ends::kTakenAtOpen},
      {"as cp does", Before::kOld, Meanwhile::kOtherArrives, Rule::kAny,
       Ends::kReplaced},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string name = dir / "book.html";
    // The agreed file is known by its identity, whatever stands there.
    WriteBytes(dir / "agreed.html", "agreed");
    FileIdentity agreed;
    // The identity is taken while the file is still called agreed.html. The rename below keeps it,
    // so the rule recognizes the file at its new name; where nothing is renamed, agreed.html stays
    // in the folder to the end.
    ASSERT_TRUE(IdentifyFile(dir / "agreed.html", &agreed));
    if (row.before == Before::kOld) {
      ASSERT_EQ(0, rename((dir / "agreed.html").c_str(), name.c_str()));
    } else if (row.before == Before::kOther) {
      WriteBytes(name, "other");
    }
    // Three kinds of rule: any file may be replaced, none may, or just the file with the agreed
    // identity. With the last one a free name is also accepted, both at the open and at the close.
    ReplaceRule rule = row.rule == Rule::kAny    ? ReplaceRule::AnyFile()
                       : row.rule == Rule::kNone ? ReplaceRule::NoFile()
                                                 : ReplaceRule::ThisFile(agreed);
    TextFile output(name);
    const int opened = output.OpenReplace(rule);
    if (row.ends == Ends::kTakenAtOpen) {
      EXPECT_EQ(kNameTaken, opened);
      EXPECT_FALSE(output.IsOpen());
      // Of the rows that are refused at the open, one has the agreed file at the name and one
      // another file; either must keep its bytes.
      EXPECT_EQ(row.before == Before::kOld ? "agreed" : "other",
                ReadBytes(name));
      continue;
    }
    ASSERT_EQ(0, opened);
    output.WriteText("new");
    if (row.meanwhile == Meanwhile::kOtherArrives) {
      // Another program puts its own file there (as a rename does).
      WriteBytes(dir / "other.tmp", "other");
      // The rename swaps in a file with a different identity in one step, so the name is never
      // free in between.
      ASSERT_EQ(0, rename((dir / "other.tmp").c_str(), name.c_str()));
    } else if (row.meanwhile == Meanwhile::kOldRemoved) {
      ASSERT_EQ(0, unlink(name.c_str()));
    }
    if (row.ends == Ends::kTakenAtClose) {
      try {
        output.CloseText();
        // The name was fine at the open, so it takes a second check at the close to notice the
        // newcomer; without it the other program's file would be lost.
        FAIL() << "the close did not find the name taken";
      } catch (const EInOutError& error) {
        EXPECT_EQ(kNameTaken, error.code());
      }
      EXPECT_FALSE(output.IsOpen());
      EXPECT_EQ("other", ReadBytes(name));
    } else {
      output.CloseText();
      EXPECT_EQ("new", ReadBytes(name));
    }
    std::vector<std::string> left = ListFolder(dir.path());
    EXPECT_EQ(0, RecordedTemporaryCount());
    for (const std::string& file : left) {
      // Neither a temporary nor other.tmp may remain, whichever way the row ended.
      EXPECT_TRUE(file == "book.html" || file == "agreed.html") << file;
    }
  }
}

// A device takes the book only when the rule lets it replace the device.
TEST_P(ReplaceTest, ADeviceIsWrittenOnlyWhereTheRuleAllows) {
  FileIdentity null_device;
  ASSERT_TRUE(IdentifyFile("/dev/null", &null_device));
  TextFile refused("/dev/null");
  // A device is already something that stands at the name, so a rule that allows no file refuses
  // it at the open, before a byte is written to it.
  EXPECT_EQ(kNameTaken, refused.OpenReplace(ReplaceRule::NoFile()));
  TextFile allowed("/dev/null");
  // With the device's own identity as the agreed one the open succeeds, and the bytes go to the
  // device itself.
  ASSERT_EQ(0, allowed.OpenReplace(ReplaceRule::ThisFile(null_device)));
  allowed.WriteText("abc");
  allowed.CloseText();
}

TEST(TextFileReadTest, APipeOrADeviceIsRefusedWithoutWaiting) {
  testing::TempDir dir;
  ASSERT_EQ(0, mkfifo((dir / "pipe.html").c_str(), 0600));
  TextFile pipe(dir / "pipe.html");
  EXPECT_EQ(5, pipe.OpenRead());  // returns at once: no writer is awaited
  EXPECT_FALSE(pipe.IsOpen());
  TextFile device("/dev/zero");
  // The same device gives kNotARegularFile in the earlier test, so that code is 5 and reads "File
  // access denied" in the message table.
  EXPECT_EQ(5, device.OpenRead());
}

}  // namespace
}  // namespace leafwright
