// The spool: an unnamed file written in order and read back once, whose
// bytes come back whole however they were written and read, and that leaves
// nothing in its folder.

#include "conversion/files/spool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ListFolder;
using testing::SameBytes;
using testing::TempDir;

// Bytes of every value, longer than the spool's own blocks.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST(SpoolTest, BytesWrittenInPiecesOfAnySizeComeBackWhole) {
  TempDir dir;
  const std::string expected = Pattern(300000);
  {
    Spool spool(dir.path());
    // small writes gathered, and writes larger than a block
    for (std::size_t at = 0, step = 1; at < expected.size(); at += step, step = step * 3 + 1) {
      spool.Write(std::string_view(expected).substr(at, step));
    }
    EXPECT_EQ(expected.size(), spool.size());
#ifndef _WIN32
    // Unnamed from the start (Windows' has a hidden name until it closes).
    EXPECT_EQ(std::vector<std::string>{}, ListFolder(dir.path()));
#endif
    spool.Rewind();
    std::string read;
    char buffer[5000];
    while (std::size_t count = spool.Read(buffer, sizeof buffer)) read.append(buffer, count);
    EXPECT_TRUE(SameBytes(expected, read));
  }
  EXPECT_EQ(std::vector<std::string>{}, ListFolder(dir.path()));
}

TEST(SpoolTest, ReadExactlyAndReadAtEndWhereTheBytesEnd) {
  TempDir dir;
  const std::string expected = Pattern(70000);
  Spool spool(dir.path());
  spool.Write(expected);
  spool.Rewind();
  std::string first(69999, '\0');
  ASSERT_TRUE(spool.ReadExactly(first.data(), first.size()));
  EXPECT_TRUE(SameBytes(expected.substr(0, 69999), first));
  // what stands anywhere, without moving the reading on
  std::string middle(10, '\0');
  ASSERT_TRUE(spool.ReadAt(65530, middle.data(), middle.size()));
  EXPECT_EQ(expected.substr(65530, 10), middle);
  std::string last(2, '\0');
  EXPECT_FALSE(spool.ReadExactly(last.data(), last.size()));
  EXPECT_FALSE(spool.ReadAt(69999, last.data(), last.size()));
}

TEST(SpoolTest, WhatItsWriterHandleWritesIsReadBack) {
  TempDir dir;
  Spool spool(dir.path());
  FileHandle writer = kNoFile;
  ASSERT_TRUE(spool.OpenWriter(&writer).ok());
  const std::string bytes = "spooled bytes";
  ASSERT_TRUE(Files().Write(writer, bytes.data(), bytes.size()).ok());
  ASSERT_TRUE(Files().Close(writer).ok());
  spool.Rewind();
  std::string back(bytes.size(), '\0');
  ASSERT_TRUE(spool.ReadExactly(back.data(), back.size()));
  EXPECT_EQ(bytes, back);
}

}  // namespace
}  // namespace leafwright
