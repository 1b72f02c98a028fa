// Creating, putting in place and abandoning an output's temporary file.

#include "conversion/files/temporary_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <string>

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

FileStatus FromErrno(int error_number) {
  int code = FailureCodeFromErrno(error_number);
  return FileStatus{code, FailureReason(code, error_number)};
}

FileStatus NameTaken() { return FileStatus{kNameTaken, SystemErrorText(EEXIST)}; }

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                      static_cast<std::uint64_t>(st.st_ino)};
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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

FileStatus TemporaryOutput::Create(const std::string& target,
                                   unsigned permissions, FileHandle* file) {
  *file = kNoFile;
  FileHandle held = held_;
  held_ = kNoFile;  // kept over the Abandon of an earlier temporary
  Abandon();
  held_ = held;
  int folder = open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return FromErrno(errno);
  folder_ = folder;
  active_ = true;
  target_ = target;
  bool created = false;
  FileStatus status;
  if (!g_named_only) status = CreateUnnamed(&created, file);
  if (status.ok() && !created) status = CreateNamed(file);
  mode_t mode = permissions == kNewFilePermissions
                    ? NewFileMode()
                    : static_cast<mode_t>(permissions);
  if (status.ok() && fchmod(static_cast<int>(*file), mode) != 0) {
    status = FromErrno(errno);
    close(static_cast<int>(*file));
    *file = kNoFile;
  }
  if (!status.ok()) {
    held_ = kNoFile;
    Abandon();
    held_ = held;
  }
  return status;
}

void TemporaryOutput::Hold(FileHandle old_file) {
  CloseHeld();
  held_ = old_file;
}

void TemporaryOutput::CloseHeld() noexcept {
  if (held_ != kNoFile) close(static_cast<int>(held_));
  held_ = kNoFile;
}

// *created stays false, with no failure, when the file system has no unnamed
// files.
FileStatus TemporaryOutput::CreateUnnamed(bool* created, FileHandle* file) {
  int fd = openat(static_cast<int>(folder_), ".",
                  O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (!MeansNoUnnamedFiles(errno)) return FromErrno(errno);
    return FileStatus{};
  }
  if (!ReachableByDescriptorPath(fd)) {
    close(fd);
    return FileStatus{};
  }
  unnamed_ = true;
  *created = true;
  *file = fd;
  return FileStatus{};
}

FileStatus TemporaryOutput::CreateNamed(FileHandle* file) {
  // The file is recorded before a signal can see it unrecorded.
  CleanupSignalsBlocked blocked;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = FreshHiddenName();
    int fd = openat(static_cast<int>(folder_), name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return FromErrno(errno);
    hidden_name_ = name;
    slot_ = RecordTemporary(folder_, fd, name.c_str());
    if (slot_ < 0) {
      close(fd);
      return FromErrno(EMFILE);  // Abandon removes the file
    }
    unnamed_ = false;
    *file = fd;
    return FileStatus{};
  }
  return FromErrno(EEXIST);
}

FileStatus TemporaryOutput::Commit(FileHandle file, const ReplaceRule& rule) {
  FileStatus synced = Files().Sync(file);
  if (!synced.ok()) return synced;
  // Between the link and the rename the file has a name that nothing would
  // remove; no cleanup signal may end the process there.
  CleanupSignalsBlocked blocked;
  FileStatus status;
  if (rule.kind == ReplaceRule::Kind::kAnyFile) {
    status = ReplaceTarget(file);
  } else {
    struct stat st;
    // The name itself: a symbolic link put there is not the file it leads
    // to.
    if (fstatat(AT_FDCWD, target_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      status = rule.Replaces(IdentityOf(st)) ? ReplaceTarget(file) : NameTaken();
    } else if (errno == ENOENT) {
      status = TakeFreeTarget(file);
    } else {
      status = FromErrno(errno);
    }
  }
  if (status.ok()) Abandon();
  return status;
}

// Renames the temporary over whatever stands at the target's name.
FileStatus TemporaryOutput::ReplaceTarget(FileHandle file) {
  if (unnamed_) {
    FileStatus linked = LinkUnderHiddenName(file);
    if (!linked.ok()) return linked;
  }
  const int folder = static_cast<int>(folder_);
  if (renameat(folder, hidden_name_.c_str(), AT_FDCWD, target_.c_str()) != 0) {
    FileStatus status = FromErrno(errno);
    if (unnamed_) {
      unlinkat(folder, hidden_name_.c_str(), 0);
      hidden_name_.clear();
    }
    return status;
  }
  hidden_name_.clear();
  return FileStatus{};
}

// Gives the temporary the target's name in one step that fails (kNameTaken)
// when a file stands there by then.
FileStatus TemporaryOutput::TakeFreeTarget(FileHandle file) {
  const int folder = static_cast<int>(folder_);
  if (unnamed_) {
    if (linkat(AT_FDCWD, DescriptorPath(static_cast<int>(file)).c_str(),
               AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return FileStatus{};
    }
    return errno == EEXIST ? NameTaken() : FromErrno(errno);
  }
  if (renameat2(folder, hidden_name_.c_str(), AT_FDCWD, target_.c_str(),
                RENAME_NOREPLACE) == 0) {
    hidden_name_.clear();
    return FileStatus{};
  }
  if (errno == EEXIST) return NameTaken();
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
    return FromErrno(errno);
  }
  // A file system without that rename: a second name never replaces either.
  if (linkat(folder, hidden_name_.c_str(), AT_FDCWD, target_.c_str(), 0) == 0) {
    unlinkat(folder, hidden_name_.c_str(), 0);
    hidden_name_.clear();
    return FileStatus{};
  }
  if (errno == EEXIST) return NameTaken();
  if (errno != EPERM && errno != EOPNOTSUPP) return FromErrno(errno);
  // Nor hard links (FAT): the name was free a moment ago, it is renamed.
  return ReplaceTarget(file);
}

FileStatus TemporaryOutput::LinkUnderHiddenName(FileHandle file) {
  std::string from = DescriptorPath(static_cast<int>(file));
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = FreshHiddenName();
    if (linkat(AT_FDCWD, from.c_str(), static_cast<int>(folder_), name.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
      hidden_name_ = name;
      return FileStatus{};
    }
    if (errno != EEXIST) return FromErrno(errno);
  }
  return FromErrno(EEXIST);
}

void TemporaryOutput::Abandon() noexcept {
  if (!hidden_name_.empty()) {
    unlinkat(static_cast<int>(folder_), hidden_name_.c_str(), 0);
    hidden_name_.clear();
  }
  ForgetTemporary(slot_);
  slot_ = -1;
  CloseHeld();
  if (folder_ != kNoFile) close(static_cast<int>(folder_));
  folder_ = kNoFile;
  active_ = false;
  target_.clear();
  unnamed_ = false;
}

}  // namespace leafwright
