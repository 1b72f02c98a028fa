// The parts of the test support that call the system, on Windows:
// temporary folders, listing and removing files, and running programs
// (CreateProcessW).  Paths are UTF-8 with '/' between folders.
#include "tests/test_support.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

#include "conversion/files/windows_text.h"

namespace leafwright {
namespace testing {
namespace {

namespace fs = std::filesystem;

// u8path reads the bytes as UTF-8; the plain path constructor would take a narrow string in the
// system's code page and garble letters beyond ASCII.
fs::path PathOf(const std::string& utf8) { return fs::u8path(utf8); }

std::string Utf8Of(const fs::path& path) { return path.generic_u8string(); }

std::wstring Wide(const std::string& utf8) { return Utf8ToWide(utf8); }

// One argument as the C runtime's command-line parser reads it back:
// quoted, with backslashes doubled only before a quote.
void AppendArgument(const std::wstring& argument, std::wstring* line) {
  if (!line->empty()) *line += L' ';
  // An empty argument goes on to the quoted form: unquoted it would leave nothing on the line, and
  // the program would get one argument fewer.
  if (!argument.empty() &&
      argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    *line += argument;
    return;
  }
  *line += L'"';
  // Backslashes are held back here until the next character shows whether they stand before a
  // quote.
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // A quote inside the argument needs a backslash of its own besides the doubled ones: one
    // backslash before it gives 1 * 2 + 1 = 3, read back as a backslash and a quote.
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line->append(backslashes, L'\\');
    backslashes = 0;
    *line += c;
  }
  // Backslashes at the end stand before the closing quote, so they are doubled; an odd number
  // there would make the parser take that quote as part of the argument.
  line->append(backslashes * 2, L'\\');
  *line += L'"';
}

// A handle the program inherits, to a new file at path.
HANDLE InheritableFile(const std::string& path, DWORD access, DWORD creation) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(Wide(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Takes the handle by reference and clears it, so that a second call does nothing. CreateFileW
// reports failure with INVALID_HANDLE_VALUE and not with null, hence both tests.
void CloseIfOpen(void*& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

void MakeParentFolders(const std::string& path) {
  std::error_code ignored;
  fs::create_directories(PathOf(path).parent_path(), ignored);
}

TempDir::TempDir() {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path folder =
        base / ("leafwright-test-" + std::to_string(random() % 100000000));
    // create_directory returns false for a folder that already stands there, so a number in use
    // leads to another try and a folder made by another run is not taken over.
    if (fs::create_directory(folder, error)) {
      path_ = Utf8Of(folder) + "/";
      return;
    }
  }
  ADD_FAILURE() << "cannot make a temporary folder";
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Cuts off the slash that the constructor put at the end.
  fs::path folder = PathOf(path_.substr(0, path_.size() - 1));
  // Read-only files are made writable so that they can go.
  for (auto it = fs::recursive_directory_iterator(folder, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add,
                    ignored);
  }
  fs::remove_all(folder, ignored);
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // Asks about the link itself, so a link whose target is gone still counts as existing.
  return fs::exists(fs::symlink_status(PathOf(path), ignored));
}

RunningProgram::RunningProgram(const std::vector<std::string>& argv,
                               const std::string& working_folder,
                               StandardInput input)
    : program_(argv.at(0)) {
  std::wstring command_line;
  for (const std::string& argument : argv) {
    AppendArgument(Wide(argument), &command_line);
  }
  // Output goes to files and not to pipes, so a program that writes a lot cannot block on a full
  // pipe while nobody reads. Wait reads the files once the program has ended.
  void* out = InheritableFile(streams_ / "stdout", GENERIC_WRITE, CREATE_ALWAYS);
  void* err = InheritableFile(streams_ / "stderr", GENERIC_WRITE, CREATE_ALWAYS);
  void* in = nullptr;
  if (input == StandardInput::kOpenPipe) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) {
      ADD_FAILURE() << "CreatePipe failed";
    }
    // The program must not inherit the write end: holding it, the program would keep its own input
    // open and never see the end of it.
    SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
    in = read_end;
    input_handle_ = write_end;
  } else {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    in = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, OPEN_EXISTING, 0, nullptr);
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION started = {};
  std::wstring folder = Wide(working_folder);
  // wine now and then fails to start a process on a busy machine with an
  // internal error; a second try starts it.
  BOOL ok = FALSE;
  for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
    if (attempt > 0) {
      if (GetLastError() != ERROR_INTERNAL_ERROR) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // CreateProcessW may write into the command line, hence the modifiable buffer. An empty
    // working folder becomes null, which stands for the current folder of this process.
    ok = CreateProcessW(Wide(program_).c_str(), command_line.data(), nullptr,
                        nullptr, TRUE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup,
                        &started);
  }
  CloseIfOpen(in);
  CloseIfOpen(out);
  CloseIfOpen(err);
  if (!ok) {
    ADD_FAILURE() << "cannot start " << program_ << " (error "
                  << GetLastError() << ")";
    // Makes Running return false at once; the status -1 keeps Wait from reporting an exit status.
    ended_ = true;
    status_ = -1;
    return;
  }
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  pid_ = static_cast<pid_t>(started.dwProcessId);
}

RunningProgram::~RunningProgram() {
  if (!ended_ && process_ != nullptr) {
    TerminateProcess(process_, 1);
    // TerminateProcess returns before the process is gone, and until then it may hold its output
    // files open.
    WaitForSingleObject(process_, INFINITE);
  }
  CloseIfOpen(process_);
  CloseIfOpen(input_handle_);
}

bool RunningProgram::Running() {
  if (ended_) return false;
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process_, &memory, sizeof memory)) {
    program_peak_kb_ = std::max(
        program_peak_kb_, static_cast<long>(memory.PeakWorkingSetSize / 1024));
  }
  // A timeout of 0 asks without waiting, so Running can be called in a loop.
  if (WaitForSingleObject(process_, 0) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    status_ = static_cast<int>(code);
    ended_ = true;
    peak_memory_kb_ = program_peak_kb_;
  }
  return !ended_;
}

ProgramResult RunningProgram::Wait(int timeout_seconds) {
  ProgramResult result;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::seconds(timeout_seconds);
  bool timed_out = false;
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, INFINITE);
      // Set by hand because Running did not see this end; timed_out keeps the forced exit code 1
      // out of the result.
      ended_ = true;
      timed_out = true;
      ADD_FAILURE() << program_ << " did not end within " << timeout_seconds
                    << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Closed after the loop and not before it, so Wait itself does not give a program that reads an
  // open pipe the end of its input.
  CloseIfOpen(input_handle_);
  if (!timed_out && status_ != -1) result.exit_status = status_;
  result.peak_memory_kb = peak_memory_kb_;
  result.standard_output = ReadBytes(streams_ / "stdout");
  result.standard_error = ReadBytes(streams_ / "stderr");
  return result;
}

}  // namespace testing
}  // namespace leafwright
