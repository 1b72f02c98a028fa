// The file system seam: a fault put in place of the system's own reaches the
// user as the system's own failure would, and a failed conversion keeps the
// old output and leaves no temporary behind.

#include "conversion/files/file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/driver.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"
#include "tests/test_support.h"

namespace leafwright {
namespace {

using testing::ListFolder;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const char kOldOutput[] = "the user's earlier book";

// The system's own file system, but for the faults a test asks for.
class FaultyFileSystem : public FileSystem {
 public:
  // Writes fail with 101 once this many bytes have been written in all.
  std::uint64_t room = ~std::uint64_t{0};
  // Syncs fail with this code (0: they succeed).
  int sync_failure = 0;

  FileStatus OpenForReading(const std::string& path, FileHandle* file) override {
    return system_.OpenForReading(path, file);
  }
  FileStatus OpenForWriting(const std::string& path, FileHandle* file) override {
    return system_.OpenForWriting(path, file);
  }
  FileStatus OpenToReplace(const std::string& path, FileHandle* file) override {
    return system_.OpenToReplace(path, file);
  }
  FileStatus LockShared(FileHandle file) override { return system_.LockShared(file); }
  FileStatus LockExclusive(FileHandle file) override {
    return system_.LockExclusive(file);
  }
  FileStatus Read(FileHandle file, char* buffer, std::size_t count,
                  std::size_t* got) override {
    return system_.Read(file, buffer, count, got);
  }
  FileStatus ReadAt(FileHandle file, std::uint64_t offset, char* buffer,
                    std::size_t count, std::size_t* got) override {
    return system_.ReadAt(file, offset, buffer, count, got);
  }
  FileStatus Write(FileHandle file, const char* bytes,
                   std::size_t count) override {
    // Testing before subtracting keeps the unsigned room from wrapping round to a huge value. A
    // refused write passes no bytes on and leaves room as it was: with room 100, a write of 60
    // leaves 40, a second 60 fails, and a later 40 would still go through.
    if (count > room) return FileStatus{101, FailureReason(101)};
    room -= count;
    return system_.Write(file, bytes, count);
  }
  FileStatus Tell(FileHandle file, std::uint64_t* offset) override {
    return system_.Tell(file, offset);
  }
  FileStatus Seek(FileHandle file, std::uint64_t offset) override {
    return system_.Seek(file, offset);
  }
  FileStatus Sync(FileHandle file) override {
    // The system's sync is skipped when a code is set, and the code stays set, so later syncs fail
    // as well.
    if (sync_failure != 0) return FileStatus{sync_failure, FailureReason(sync_failure)};
    return system_.Sync(file);
  }
  void StartWriteback(FileHandle file) override { system_.StartWriteback(file); }
  FileStatus Close(FileHandle file) override { return system_.Close(file); }
  FileStatus Duplicate(FileHandle file, FileHandle* copy) override {
    return system_.Duplicate(file, copy);
  }
  FileStatus Describe(FileHandle file, FileInfo* info) override {
    return system_.Describe(file, info);
  }
  FileStatus Inspect(const std::string& path, FileInfo* info) override {
    return system_.Inspect(path, info);
  }
  FileStatus RealPath(const std::string& path, std::string* real) override {
    return system_.RealPath(path, real);
  }
  FileStatus RealPathOfOpenFile(FileHandle file, const std::string& path,
                                std::string* real) override {
    return system_.RealPathOfOpenFile(file, path, real);
  }
  FileStatus CanonicalPath(const std::string& path,
                           std::string* canonical) override {
    return system_.CanonicalPath(path, canonical);
  }
  FileStatus Remove(const std::string& path) override { return system_.Remove(path); }
  FileStatus CurrentFolder(std::string* folder) override {
    return system_.CurrentFolder(folder);
  }
  FileStatus CreateScratchFile(const std::string& folder,
                               FileHandle* file) override {
    return system_.CreateScratchFile(folder, file);
  }

 private:
  // Forwarding must end at the system's own implementation; sent back to the installed one, a call
  // would recurse without end.
  FileSystem& system_ = SystemFileSystem();
};

// Puts a faulty file system in place while it lives.
class FaultyFiles {
 public:
  FaultyFiles() { SetFileSystemForTesting(&files_); }
  // This body runs before files_ is destroyed, so the installed pointer never dangles. No earlier
  // file system is remembered, so two guards must not overlap.
  ~FaultyFiles() { SetFileSystemForTesting(nullptr); }
  FaultyFileSystem* operator->() { return &files_; }

 private:
  FaultyFileSystem files_;
};

// A package of one chapter of about a megabyte, and an old output beside it.
class FaultyDiskTest : public ::testing::TestWithParam<bool> {
 protected:
  // This runs before the test body creates its guard, so preparing the book uses up none of the
  // room.
  void SetUp() override {
    WriteBytes(dir_ / "book.opf",
               "<?xml version=\"1.0\"?>\n<package>\n<manifest>\n"
               "<item id=\"c1\" href=\"c1.html\"/>\n</manifest>\n"
               "<spine>\n<itemref idref=\"c1\"/>\n</spine>\n</package>\n");
    WriteBytes(dir_ / "c1.html", "<body>\n" + std::string(1 << 20, 'x') + "\n");
    WriteBytes(dir_ / "out.html", kOldOutput);
  }

  // Joins the book into out.html; the error box's text, or "" on success.
  std::string Convert() {
    ConversionRequest request;
    request.input_file_name = dir_ / "book.opf";
    request.output_name_chosen = true;
    request.save_dialog_file_name = dir_ / "out.html";
    request.complete = GetParam();
    try {
      // The returned outcome is dropped, so an empty result means only that no EInOutError was
      // thrown. Any other exception escapes and fails the test.
      ConvertBook(request, reporter_);
    } catch (const EInOutError& error) {
      return ErrorBoxText(error.what());
    }
    return std::string();
  }

  TempDir dir_;
  RecordingReporter reporter_;
};

TEST_P(FaultyDiskTest, AFullDiskSaysSoAndKeepsTheOldOutput) {
  FaultyFiles files;
  // 262144 bytes, about a quarter of the chapter's 1048584, so the room runs out partway through
  // the book.
  files->room = 256 * 1024;
  EXPECT_EQ("Disk full.", Convert());
  EXPECT_EQ(kOldOutput, ReadBytes(dir_ / "out.html"));
  // A leftover temporary would show up here as a fourth name.
  EXPECT_EQ((std::vector<std::string>{"book.opf", "c1.html", "out.html"}),
            ListFolder(dir_.path()));
}

TEST_P(FaultyDiskTest, AFailedSyncKeepsTheOldOutput) {
  FaultyFiles files;
  // Room stays at its maximum, so the sync is the only fault. The code 1005 reappears in the
  // expected message.
  files->sync_failure = 1000 + 5;
  EXPECT_EQ("I/O error 1005.", Convert());
  EXPECT_EQ(kOldOutput, ReadBytes(dir_ / "out.html"));
  EXPECT_EQ((std::vector<std::string>{"book.opf", "c1.html", "out.html"}),
            ListFolder(dir_.path()));
}

TEST_P(FaultyDiskTest, WithRoomEnoughTheBookReplacesTheOldOutput) {
  FaultyFiles files;
  // 4194304 bytes, about four times the chapter, so the write limit is active but not reached.
  files->room = 4u << 20;
  EXPECT_EQ("", Convert());
  // Finding the whole run of 1048576 letters shows that the chapter arrived unbroken.
  EXPECT_NE(std::string::npos,
            ReadBytes(dir_ / "out.html").find(std::string(1 << 20, 'x')));
  EXPECT_EQ((std::vector<std::string>{"book.opf", "c1.html", "out.html"}),
            ListFolder(dir_.path()));
}

// Each test runs twice, with false as Plain and true as Complete; Convert passes the value on as
// request.complete.
INSTANTIATE_TEST_SUITE_P(Books, FaultyDiskTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Complete" : "Plain";
                         });

}  // namespace
}  // namespace leafwright
