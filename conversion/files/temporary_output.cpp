// Creating, putting in place and abandoning an output's temporary file.

#include "conversion/files/temporary_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "conversion/files/interrupt_cleanup.h"
#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

bool g_named_only = false;

// How often a fresh hidden name is drawn before giving up.
constexpr int kNameAttempts = 100;

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// ".leafwright-" and six random letters or digits.
std::string FreshHiddenName() {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random_bytes[6] = {};
  if (getrandom(random_bytes, sizeof random_bytes, 0) !=
      static_cast<ssize_t>(sizeof random_bytes)) {
    // Without the kernel's random bytes, the process, the clock and a count
    // of the names drawn differ enough between tries: a taken name is simply
    // drawn again.
    static unsigned long drawn = 0;
    unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761u ^
                         static_cast<unsigned long>(clock()) ^ ++drawn;
    for (unsigned char& byte : random_bytes) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(seed >> 33);
    }
  }
  std::string name = ".leafwright-";
  for (unsigned char byte : random_bytes) {
    name += kAlphabet[byte % (sizeof kAlphabet - 1)];
  }
  return name;
}

// The path through which an unnamed file can be given a name.
std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// True when the open file of fd can be reached by its descriptor path, which
// linking an unnamed file needs (/proc may be missing in a container).
bool ReachableByDescriptorPath(int fd) {
  struct stat st;
  return stat(DescriptorPath(fd).c_str(), &st) == 0;
}

// The errors with which a file system (or an older kernel) refuses unnamed
// files.
bool MeansNoUnnamedFiles(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR ||
         error_number == EINVAL;
}

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                      static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

bool IdentifyFile(const std::string& path, FileIdentity* identity) {
  struct stat st;
  // A symbolic link that leads nowhere is the file that stands there.
  if (stat(path.c_str(), &st) != 0 && lstat(path.c_str(), &st) != 0) {
    return false;
  }
  *identity = IdentityOf(st);
  return true;
}

void SetNamedTemporariesOnly(bool named_only) { g_named_only = named_only; }

int TemporaryOutput::Create(const std::string& target, mode_t mode,
                            int* code) {
  Abandon();
  folder_fd_ = open(FolderOf(target).c_str(),
                    O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    *code = FailureCodeFromErrno(errno);
    return -1;
  }
  target_ = target;
  *code = 0;
  int fd = g_named_only ? -1 : CreateUnnamed(code);
  if (fd < 0 && *code == 0) fd = CreateNamed(code);
  if (fd >= 0 && fchmod(fd, mode) != 0) {
    *code = FailureCodeFromErrno(errno);
    close(fd);
    fd = -1;
  }
  if (fd < 0) Abandon();
  return fd;
}

// -1 with *code 0 when the file system has no unnamed files.
int TemporaryOutput::CreateUnnamed(int* code) {
  *code = 0;
  int fd = openat(folder_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (!MeansNoUnnamedFiles(errno)) *code = FailureCodeFromErrno(errno);
    return -1;
  }
  if (!ReachableByDescriptorPath(fd)) {
    close(fd);
    return -1;
  }
  unnamed_ = true;
  return fd;
}

int TemporaryOutput::CreateNamed(int* code) {
  // The file is recorded before a signal can see it unrecorded.
  CleanupSignalsBlocked blocked;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = FreshHiddenName();
    int fd = openat(folder_fd_, name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *code = FailureCodeFromErrno(errno);
      return -1;
    }
    hidden_name_ = name;
    slot_ = RecordTemporary(folder_fd_, name.c_str());
    if (slot_ < 0) {
      close(fd);
      *code = FailureCodeFromErrno(EMFILE);
      return -1;  // Abandon removes the file
    }
    unnamed_ = false;
    return fd;
  }
  *code = FailureCodeFromErrno(EEXIST);
  return -1;
}

int TemporaryOutput::Commit(int fd, const ReplaceRule& rule) {
  if (fsync(fd) != 0) return FailureCodeFromErrno(errno);
  // Between the link and the rename the file has a name that nothing would
  // remove; no cleanup signal may end the process there.
  CleanupSignalsBlocked blocked;
  int code = 0;
  if (rule.kind == ReplaceRule::Kind::kAnyFile) {
    code = ReplaceTarget(fd);
  } else {
    struct stat st;
    // The name itself: a symbolic link put there is not the file it leads
    // to.
    if (fstatat(AT_FDCWD, target_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      code = rule.Replaces(IdentityOf(st)) ? ReplaceTarget(fd) : kNameTaken;
    } else if (errno == ENOENT) {
      code = TakeFreeTarget(fd);
    } else {
      code = FailureCodeFromErrno(errno);
    }
  }
  if (code == 0) Abandon();
  return code;
}

// Renames the temporary over whatever stands at the target's name.
int TemporaryOutput::ReplaceTarget(int fd) {
  if (unnamed_) {
    if (int code = LinkUnderHiddenName(fd)) return code;
  }
  if (renameat(folder_fd_, hidden_name_.c_str(), AT_FDCWD, target_.c_str()) !=
      0) {
    int code = FailureCodeFromErrno(errno);
    if (unnamed_) {
      unlinkat(folder_fd_, hidden_name_.c_str(), 0);
      hidden_name_.clear();
    }
    return code;
  }
  hidden_name_.clear();
  return 0;
}

// Gives the temporary the target's name in one step that fails (kNameTaken)
// when a file stands there by then.
int TemporaryOutput::TakeFreeTarget(int fd) {
  if (unnamed_) {
    if (linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, target_.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      return 0;
    }
    return errno == EEXIST ? kNameTaken : FailureCodeFromErrno(errno);
  }
  if (renameat2(folder_fd_, hidden_name_.c_str(), AT_FDCWD, target_.c_str(),
                RENAME_NOREPLACE) == 0) {
    hidden_name_.clear();
    return 0;
  }
  if (errno == EEXIST) return kNameTaken;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    return FailureCodeFromErrno(errno);
  }
  // A file system without that rename: a second name never replaces either.
  if (linkat(folder_fd_, hidden_name_.c_str(), AT_FDCWD, target_.c_str(), 0) ==
      0) {
    unlinkat(folder_fd_, hidden_name_.c_str(), 0);
    hidden_name_.clear();
    return 0;
  }
  if (errno == EEXIST) return kNameTaken;
  if (errno != EPERM && errno != EOPNOTSUPP) return FailureCodeFromErrno(errno);
  // Nor hard links (FAT): the name was free a moment ago, it is renamed.
  return ReplaceTarget(fd);
}

int TemporaryOutput::LinkUnderHiddenName(int fd) {
  std::string from = DescriptorPath(fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = FreshHiddenName();
    if (linkat(AT_FDCWD, from.c_str(), folder_fd_, name.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      hidden_name_ = name;
      return 0;
    }
    if (errno != EEXIST) return FailureCodeFromErrno(errno);
  }
  return FailureCodeFromErrno(EEXIST);
}

void TemporaryOutput::Abandon() noexcept {
  if (!hidden_name_.empty()) {
    unlinkat(folder_fd_, hidden_name_.c_str(), 0);
    hidden_name_.clear();
  }
  ForgetTemporary(slot_);
  slot_ = -1;
  if (folder_fd_ >= 0) close(folder_fd_);
  folder_fd_ = -1;
  target_.clear();
  unnamed_ = false;
}

}  // namespace leafwright
