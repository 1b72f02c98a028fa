// The parts of the test support that call the system: temporary folders,
// listing and removing files, and running programs (fork and exec).
#include "tests/test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace leafwright {
namespace testing {
namespace {

void RemoveTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);
    for (const std::string& name : ListFolder(path)) RemoveTree(path + "/" + name);
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace

void MakeParentFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") +
                        "/leafwright-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
  }
  path_ = pattern + "/";
}

TempDir::~TempDir() { RemoveTree(path_.substr(0, path_.size() - 1)); }

bool FileExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

RunningProgram::RunningProgram(const std::vector<std::string>& argv,
                               const std::string& working_folder,
                               StandardInput input)
    : program_(argv.at(0)) {
  std::string out_path = streams_ / "stdout";
  std::string err_path = streams_ / "stderr";
  int input_ends[2] = {-1, -1};
  if (input == StandardInput::kOpenPipe && pipe2(input_ends, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe failed";
  }
  pid_ = fork();
  if (pid_ == 0) {
    int in = input_ends[0] >= 0 ? input_ends[0] : open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (!working_folder.empty() && chdir(working_folder.c_str()) != 0) _exit(126);
    // The program starts with the signals as a shell would give them, not
    // as the test runner happens to have them.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
      signal(signal_number, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  if (input_ends[0] >= 0) close(input_ends[0]);
  input_pipe_ = input_ends[1];
  if (pid_ < 0) {
    ADD_FAILURE() << "fork failed";
    ended_ = true;
    status_ = -1;
  }
}

namespace {

// The high-water mark of the resident set of process pid since it started
// `program` (its image after exec), or -1 while it runs something else.
// The rusage of a child would count the test's own pages too: a forked
// child's peak starts at its parent's size, and exec keeps it.
long PeakOfProgram(pid_t pid, const std::string& program) {
  std::string proc = "/proc/" + std::to_string(pid);
  char exe[4096];
  ssize_t length = readlink((proc + "/exe").c_str(), exe, sizeof exe - 1);
  if (length <= 0) return -1;
  char* real = realpath(program.c_str(), nullptr);
  bool same = real != nullptr && std::string(exe, static_cast<std::size_t>(length)) == real;
  std::free(real);
  if (!same) return -1;
  std::ifstream status(proc + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

}  // namespace

RunningProgram::~RunningProgram() {
  if (!ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (input_pipe_ >= 0) close(input_pipe_);
}

bool RunningProgram::Running() {
  struct rusage usage;
  if (ended_) return false;
  long peak = PeakOfProgram(pid_, program_);
  if (peak >= 0) program_peak_kb_ = std::max(program_peak_kb_, peak);
  if (wait4(pid_, &status_, WNOHANG, &usage) == pid_) {
    ended_ = true;
    // what was seen of the program itself, where it was seen; the last few
    // milliseconds before it ended are not, so rusage stays the fallback
    peak_memory_kb_ = program_peak_kb_ > 0 ? program_peak_kb_ : usage.ru_maxrss;
  }
  return !ended_;
}

ProgramResult RunningProgram::Wait(int timeout_seconds) {
  ProgramResult result;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::seconds(timeout_seconds);
  while (Running()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      ended_ = true;
      ADD_FAILURE() << program_ << " did not end within " << timeout_seconds
                    << " s";
      status_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (input_pipe_ >= 0) close(input_pipe_);
  input_pipe_ = -1;
  if (status_ != -1 && WIFEXITED(status_)) result.exit_status = WEXITSTATUS(status_);
  if (status_ != -1 && WIFSIGNALED(status_)) result.end_signal = WTERMSIG(status_);
  result.peak_memory_kb = peak_memory_kb_;
  result.standard_output = ReadBytes(streams_ / "stdout");
  result.standard_error = ReadBytes(streams_ / "stderr");
  return result;
}

}  // namespace testing
}  // namespace leafwright
