// Helpers shared by the tests: temporary folders, whole-file comparison, a
// reporter that records what the conversion says, and running a program.

#ifndef LEAFWRIGHT_TESTS_TEST_SUPPORT_H_
#define LEAFWRIGHT_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/report.h"

namespace leafwright {
namespace testing {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's path, ending in '/'.
  const std::string& path() const { return path_; }
  // path() + name.
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Writes bytes to path (creating or emptying it); creates missing folders.
void WriteBytes(const std::string& path, const std::string& bytes);
// The whole content of path; fails the test if it cannot be read.
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);
// The names in a folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& path);

// text as UTF-16 bytes, little- or big-endian, after their byte-order mark.
std::string Utf16Bytes(const std::u16string& text, bool big_endian);

// Succeeds when both byte strings are equal; otherwise says where they first
// differ, with a few bytes of each around that place, made readable.
::testing::AssertionResult SameBytes(const std::string& expected,
                                     const std::string& actual);

// Records every message in the order the conversion gave them.
class RecordingReporter : public Reporter {
 public:
  void ReportMessage(const std::string& text) override {
    messages.push_back(text);
  }
  void FatalStop(const std::string& text) override {
    messages.push_back(text);
    fatal_messages.push_back(text);
  }

  std::vector<std::string> messages;        // every message, fatal ones too
  std::vector<std::string> fatal_messages;  // those given to FatalStop
};

struct ProgramResult {
  int exit_status = -1;  // -1 when the program did not exit normally
  std::string standard_output;
  std::string standard_error;
};

// Runs a program with arguments (no shell), standard input from /dev/null,
// optionally in another working folder, and waits for it at most
// timeout_seconds (then kills it and reports exit_status -1).
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::string& working_folder = std::string(),
                         int timeout_seconds = 60);

// The path of the built command-line tool.
std::string ConvertToolPath();

// Where the blocks that a TextFile reads meet: the offsets of the last byte
// of its first block (the smaller one) and of its second, and of the first
// byte after each.
std::vector<std::size_t> BlockBoundaryOffsets();

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_TEST_SUPPORT_H_
