// Helpers shared by the tests: temporary folders, whole-file comparison, a
// reporter that records what the conversion says, and running a program.

#ifndef LEAFWRIGHT_TESTS_TEST_SUPPORT_H_
#define LEAFWRIGHT_TESTS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "conversion/files/report.h"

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
// Creates the folders above path that are missing.
void MakeParentFolders(const std::string& path);
// The whole content of path; fails the test if it cannot be read.
std::string ReadBytes(const std::string& path);

// How many times part stands in text, the places not overlapping.
std::size_t Occurrences(const std::string& text, const std::string& part);

// A message's first line, with its LF when it has one: what a program's
// standard error held before a reason followed on a second line.
inline std::string FirstLine(const std::string& text) {
  std::size_t lf = text.find('\n');
  return lf == std::string::npos ? text : text.substr(0, lf + 1);
}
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
using ::leafwright::RecordingReporter;

struct ProgramResult {
  int exit_status = -1;  // -1 when the program did not exit normally
  int end_signal = 0;    // the signal that ended it, 0 when it exited
  long peak_memory_kb = 0;  // its largest resident set, in KiB
  std::string standard_output;
  std::string standard_error;
};

// Where a program's standard input comes from.
enum class StandardInput {
  kNull,      // /dev/null
  kOpenPipe,  // a pipe that stays open, and empty, until the program ends
};

// A program started with arguments (no shell), optionally in another working
// folder, running while the test looks at it.
class RunningProgram {
 public:
  RunningProgram(const std::vector<std::string>& argv,
                 const std::string& working_folder = std::string(),
                 StandardInput input = StandardInput::kNull);
  // Kills the program if it still runs.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  // True while the program has not ended.
  bool Running();
  // Waits for the program to end, at most timeout_seconds (then kills it,
  // fails the test and reports exit_status -1).
  ProgramResult Wait(int timeout_seconds = 60);

 private:
  std::string program_;
  TempDir streams_;
  pid_t pid_ = -1;
  int input_pipe_ = -1;  // the writing end, for StandardInput::kOpenPipe
#ifdef _WIN32
  void* process_ = nullptr;     // the program's process handle
  void* input_handle_ = nullptr;  // the pipe's writing end
#endif
  int status_ = 0;
  bool ended_ = false;
  long peak_memory_kb_ = 0;
  long program_peak_kb_ = 0;  // VmHWM of the program's own image
};

// Runs a program with arguments (no shell), standard input from /dev/null,
// optionally in another working folder, and waits for it at most
// timeout_seconds (then kills it and reports exit_status -1).
ProgramResult RunProgram(const std::vector<std::string>& argv,
                         const std::string& working_folder = std::string(),
                         int timeout_seconds = 60);

// Waits until condition() holds or the program ends, polling; at most
// timeout_seconds.  Returns whether the condition holds.
bool WaitWhileRunning(RunningProgram& program,
                      const std::function<bool()>& condition,
                      int timeout_seconds = 60);

// The path of the built command-line tool.
std::string ConvertToolPath();
// The command-line tool built to behave as on a file system without unnamed
// temporary files.
std::string NamedTemporariesConvertToolPath();

// Where the blocks that a TextFile reads meet: the offsets of the last byte
// of its first block (the smaller one) and of its second, and of the first
// byte after each.
std::vector<std::size_t> BlockBoundaryOffsets();

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_TEST_SUPPORT_H_
