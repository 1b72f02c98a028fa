// One checked conversion of a fuzzed book.

#include "fuzz/fuzz_book.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "conversion/driver.h"
#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/report.h"
#include "conversion/files/text_file.h"
#include "conversion/plain/book_frame.h"

namespace leafwright {
namespace fuzz {
namespace {

// Gives each fuzz input a freshly emptied folder, converts the book written there and aborts the
// process when the result breaks a rule. ConvertAndCheck drives it: it writes the book's files
// and, on alternate calls, an old output, runs the conversion, then passes the outcome to
// CheckOutput and the folder to CheckFolder. The folder's path and the run counter are static and
// shared by successive calls without a lock, so calls must not overlap.
const char kOutputName[] = "out.html";
const char kOldOutput[] = "an earlier book that must survive";

// abort() skips the atexit handlers, so the files of the failing run stay in the folder.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void RemoveTree(const std::string& path) {
  struct stat st;
  // lstat does not follow a symbolic link, so a link is unlinked itself and its target is left
  // alone.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      // The names are collected and the handle closed before anything is deleted, so removals
      // cannot disturb readdir and recursion holds no folder open.
      std::vector<std::string> names;
      while (dirent* entry = readdir(dir)) names.push_back(entry->d_name);
      closedir(dir);
      for (const std::string& name : names) {
        if (name != "." && name != "..") RemoveTree(path + "/" + name);
      }
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

// The process's book folder, ending in '/'; removed when the process ends.
const std::string& BookFolder() {
  static const std::string folder = [] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") +
                          "/leafwright-fuzz-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so pattern then holds the real path.
    if (mkdtemp(pattern.data()) == nullptr) Fail("no temporary folder");
    std::atexit([] { RemoveTree(BookFolder()); });
    return pattern + "/";
  }();
  return folder;
}

void EmptyFolder(const std::string& folder) {
  RemoveTree(folder);
  // RemoveTree reports no errors, but a folder it could not remove makes mkdir fail here, so no
  // run starts among old files.
  if (mkdir(folder.c_str(), 0700) != 0) Fail("cannot make " + folder);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::size_t slash = path.rfind('/');
  // Makes the one subfolder level of a name such as "text/c2.html". The result is ignored because
  // the folder usually exists already; if it is really missing, the open below fails. The path
  // must contain a '/'.
  mkdir(path.substr(0, slash).c_str(), 0700);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) Fail("cannot write " + path);
}

bool ReadFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  // Leaves *bytes untouched when the file cannot be opened; CheckOutput relies on this.
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *bytes = content.str();
  return true;
}

// Every name in the folder and its subfolders, as "name" or "sub/name".
std::vector<std::string> NamesIn(const std::string& folder,
                                 const std::string& prefix = std::string()) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    // folder must end in '/', as names are appended directly. Only prefix goes into the result, so
    // entries compare equal to BookFiles names.
    if (lstat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      for (const std::string& inner : NamesIn(folder + name + "/", prefix + name + "/")) {
        names.push_back(inner);
      }
    } else {
      names.push_back(prefix + name);
    }
  }
  closedir(dir);
  return names;
}

bool EndsWith(const std::string& text, const std::string& ending) {
  return text.size() >= ending.size() &&
         text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

void CheckFolder(const BookFiles& files, const std::string& folder) {
  for (const std::string& name : NamesIn(folder)) {
    // CheckOutput has already judged this file.
    if (name == kOutputName) continue;
    bool is_book_file =
        std::any_of(files.begin(), files.end(),
                    [&](const auto& file) { return file.first == name; });
    if (!is_book_file) Fail("a file was left behind: " + name);
  }
  if (RecordedTemporaryCount() != 0) Fail("a temporary stays recorded");
}

void CheckOutput(ConversionOutcome outcome, bool had_old_output,
                 bool complete, const RecordingReporter& reporter,
                 const std::string& output_path) {
  std::string output;
  bool exists = ReadFile(output_path, &output);
  if (outcome != ConversionOutcome::kSucceeded) {
    // A deleted old file is caught too: output then stays empty, which differs from kOldOutput.
    if (had_old_output && output != kOldOutput) {
      Fail("the old output lost its bytes after a failed conversion");
    }
    if (!had_old_output && exists) Fail("a failed conversion left an output");
    return;
  }
  if (!exists) Fail("a successful conversion left no output");
  if (output.find(kEndMarker) != std::string::npos) {
    Fail("byte 26 reached the output");
  }
  // The complete book ends its own way; the plain one with the footer.
  const std::string footer =
      complete ? std::string("</body>\n</html>\n") : kBookFooter;
  if (!EndsWith(output, footer)) Fail("the output does not end with its footer");
  // Compares the whole list, so a missing, extra or differently worded message fails.
  if (reporter.messages !=
      std::vector<std::string>{kSuccessMessage + output_path}) {
    Fail("a success without its one message");
  }
}

}  // namespace

void ConvertAndCheck(const BookFiles& files, const std::string& input_name,
                     bool complete) {
  static unsigned long runs = 0;
  const std::string& folder = BookFolder();
  EmptyFolder(folder);
  for (const auto& [name, bytes] : files) WriteFile(folder + name, bytes);
  const std::string output_path = folder + kOutputName;
  // Depends on the call count, not the input's bytes: call 1 gives 1 % 2 and starts without an old
  // output, call 2 gives 0 and has one.
  bool had_old_output = ++runs % 2 == 0;
  if (had_old_output) WriteFile(output_path, kOldOutput);

  ConversionRequest request;
  request.input_file_name = folder + input_name;
  request.output_name_chosen = true;
  request.save_dialog_file_name = output_path;
  request.author = "Ann Author";
  request.title = "A Title";
  request.complete = complete;
  RecordingReporter reporter;
  // Stays in force when ConvertBook throws EInOutError, so a file failure is checked like any
  // other failed conversion.
  ConversionOutcome outcome = ConversionOutcome::kFatalStop;
  try {
    outcome = ConvertBook(request, reporter);
  } catch (const EInOutError&) {
    // A file failure is one of the ways a conversion may end.
  }
  CheckOutput(outcome, had_old_output, complete, reporter, output_path);
  CheckFolder(files, folder);
}

}  // namespace fuzz
}  // namespace leafwright
