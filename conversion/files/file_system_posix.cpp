// The file system on POSIX: descriptors, flock, realpath and /proc.

#include "conversion/files/file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

// Carries out the program's file calls with POSIX descriptors and turns each errno into a
// FileStatus. The opening calls hand out a descriptor as a FileHandle, which the other calls take
// back through Descriptor. Failures pass through FromErrno, or through OpenFailure where a missing
// folder must be told from a missing file. The file system object keeps no state of its own: place
// and lock belong to the open file in the kernel.
int Descriptor(FileHandle file) { return static_cast<int>(file); }

FileStatus Failed(int code, int error_number) {
  return FileStatus{code, FailureReason(code, error_number)};
}

FileStatus FromErrno(int error_number) {
  return Failed(FailureCodeFromErrno(error_number), error_number);
}

// Works on the text alone: "cover.html" gives ".", "/cover.html" gives "/", and
// "/books/cover.html" gives "/books".
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The failure of an open of path that failed with error_number: a missing
// file is 2, a missing folder on the way is 3.
FileStatus OpenFailure(int error_number, const std::string& path) {
  // ENOENT does not say which part is missing, so the folder is looked up: for "/books/a.html" the
  // code is 3 without "/books" and 2 with it. The errno comes in as an argument because this stat
  // may overwrite the global one.
  if (error_number == ENOENT && !IsFolder(FolderOf(path))) {
    return Failed(3, error_number);
  }
  return FromErrno(error_number);
}

// Takes a lock without waiting.
FileStatus LockFile(int fd, int operation) {
  // LOCK_NB makes a held lock fail at once; only an interruption by a signal is tried again.
  while (flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return FromErrno(errno);  // EWOULDBLOCK is 32, "the file is in use"
  }
  return FileStatus{};
}

void FillInfo(const struct stat& st, FileInfo* info) {
  info->regular = S_ISREG(st.st_mode);
  info->folder = S_ISDIR(st.st_mode);
  info->size = static_cast<std::uint64_t>(st.st_size);
  // Device and inode together identify a file, since inode numbers repeat across devices;
  // SameFileAs compares both.
  info->volume = static_cast<std::uint64_t>(st.st_dev);
  info->index = static_cast<std::uint64_t>(st.st_ino);
  info->permissions = st.st_mode & 07777;
}

class PosixFileSystem : public FileSystem {
 public:
  FileStatus OpenForReading(const std::string& path,
                            FileHandle* file) override {
    *file = kNoFile;
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return OpenFailure(errno, path);
    *file = fd;
    struct stat st;
    // From here on a failure returns with *file set and the descriptor still open; closing it is
    // left to the caller.
    if (fstat(fd, &st) != 0) return FromErrno(errno);
    // Only a regular file has an end: a FIFO, a device or a socket would
    // keep the conversion waiting or reading forever.
    if (!S_ISREG(st.st_mode)) {
      return FileStatus{5, S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR)
                                               : "not a regular file"};
    }
    // O_NONBLOCK was needed for the open alone. The other status flags are read first and written
    // back unchanged.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      return FromErrno(errno);
    }
    return FileStatus{};
  }

  FileStatus OpenForWriting(const std::string& path,
                            FileHandle* file) override {
    *file = kNoFile;
    // The lock comes before the emptying, so a refused open changes nothing.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return OpenFailure(errno, path);
    *file = fd;
    // O_TRUNC in the open would have emptied the file before this lock could be refused.
    FileStatus locked = LockFile(fd, LOCK_EX);
    if (!locked.ok()) return locked;
    struct stat st;
    if (fstat(fd, &st) != 0) return FromErrno(errno);
    // ftruncate fails on a pipe or a terminal, so only a regular file is emptied.
    if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) return FromErrno(errno);
    return FileStatus{};
  }

  FileStatus OpenToReplace(const std::string& path,
                           FileHandle* file) override {
    *file = kNoFile;
    // Neither O_CREAT nor O_TRUNC: a missing file is a failure, and an existing one keeps its
    // contents while it is held.
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    *file = fd;
    return LockFile(fd, LOCK_EX);
  }

  FileStatus LockShared(FileHandle file) override {
    return LockFile(Descriptor(file), LOCK_SH);
  }

  FileStatus LockExclusive(FileHandle file) override {
    return LockFile(Descriptor(file), LOCK_EX);
  }

  // One successful read may give fewer bytes than count before the end of the file, so a caller
  // that needs them all has to call again until *got is 0.
  FileStatus Read(FileHandle file, char* buffer, std::size_t count,
                  std::size_t* got) override {
    *got = 0;
    ssize_t result;
    do {
      result = read(Descriptor(file), buffer, count);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return FromErrno(errno);
    *got = static_cast<std::size_t>(result);
    return FileStatus{};
  }

  FileStatus ReadAt(FileHandle file, std::uint64_t offset, char* buffer,
                    std::size_t count, std::size_t* got) override {
    *got = 0;
    ssize_t result;
    do {
      // pread takes its own offset and leaves the place used by Read, Tell and Seek alone.
      result = pread(Descriptor(file), buffer, count,
                     static_cast<off_t>(offset));
    } while (result < 0 && errno == EINTR);
    if (result < 0) return FromErrno(errno);
    *got = static_cast<std::size_t>(result);
    return FileStatus{};
  }

  FileStatus Write(FileHandle file, const char* bytes,
                   std::size_t count) override {
    std::size_t done = 0;
    // write may take only part of the bytes. If 4096 of 10000 are taken, the next turn offers the
    // remaining 5904. After a failure, the bytes already taken stay in the file.
    while (done < count) {
      ssize_t result = write(Descriptor(file), bytes + done, count - done);
      if (result < 0 && errno == EINTR) continue;
      if (result < 0) return FromErrno(errno);
      // Going on after a write of nothing could loop forever. With no errno to report, the 0 makes
      // FailureReason choose the disk-full text from the code.
      if (result == 0) return Failed(101, 0);
      done += static_cast<std::size_t>(result);
    }
    return FileStatus{};
  }

  FileStatus Tell(FileHandle file, std::uint64_t* offset) override {
    off_t at = lseek(Descriptor(file), 0, SEEK_CUR);
    if (at < 0) return FromErrno(errno);
    *offset = static_cast<std::uint64_t>(at);
    return FileStatus{};
  }

  FileStatus Seek(FileHandle file, std::uint64_t offset) override {
    if (lseek(Descriptor(file), static_cast<off_t>(offset), SEEK_SET) < 0) {
      return FromErrno(errno);
    }
    return FileStatus{};
  }

  FileStatus Sync(FileHandle file) override {
    if (fsync(Descriptor(file)) != 0) return FromErrno(errno);
    return FileStatus{};
  }

  void StartWriteback(FileHandle file) override {
#ifdef SYNC_FILE_RANGE_WRITE
    // Offset 0 and length 0 mean the whole file to its end. This starts the writing without
    // waiting for it, and the result is ignored because it is only a hint; Sync is what waits.
    sync_file_range(Descriptor(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;
#endif
  }

  FileStatus Close(FileHandle file) override {
    // Not repeated after EINTR: Linux has released the descriptor by then, and its number may
    // already belong to another open file.
    if (close(Descriptor(file)) != 0) return FromErrno(errno);
    return FileStatus{};
  }

  FileStatus Duplicate(FileHandle file, FileHandle* copy) override {
    // The copy shares the place and the flock lock with the original, so a Seek through one moves
    // both, and the lock lasts until both are closed. Close-on-exec is not shared and is set here.
    int fd = fcntl(Descriptor(file), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return FromErrno(errno);
    *copy = fd;
    return FileStatus{};
  }

  FileStatus Describe(FileHandle file, FileInfo* info) override {
    struct stat st;
    if (fstat(Descriptor(file), &st) != 0) return FromErrno(errno);
    FillInfo(st, info);
    return FileStatus{};
  }

  FileStatus Inspect(const std::string& path, FileInfo* info) override {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return FromErrno(errno);
    FillInfo(st, info);
    return FileStatus{};
  }

  FileStatus RealPath(const std::string& path, std::string* real) override {
    // Given a null buffer, realpath allocates the result, which must be freed once it is copied.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return FromErrno(errno);
    *real = resolved;
    free(resolved);
    return FileStatus{};
  }

  FileStatus RealPathOfOpenFile(FileHandle file, const std::string& path,
                                std::string* real) override {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", Descriptor(file));
    std::string target(PATH_MAX + 1, '\0');
    ssize_t size = readlink(link, target.data(), target.size());
    // Where /proc is not mounted, the name it was opened by.
    if (size < 0) return RealPath(path, real);
    // readlink cuts a long target without an error and adds no final null. A completely filled
    // buffer may therefore hold a cut path and is refused.
    if (size == 0 || static_cast<std::size_t>(size) >= target.size()) {
      return Failed(206, ENAMETOOLONG);
    }
    target.resize(static_cast<std::size_t>(size));
    *real = target;
    return FileStatus{};
  }

  FileStatus CanonicalPath(const std::string& path,
                           std::string* canonical) override {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) != nullptr) {
      *canonical = resolved;
      return FileStatus{};
    }
    // Only a missing file goes on to the folder; a loop of links or a denied folder, for example,
    // is a failure already.
    if (errno != ENOENT) return OpenFailure(errno, path);
    if (realpath(FolderOf(path).c_str(), resolved) == nullptr) {
      return OpenFailure(errno, path);
    }
    if (!IsFolder(resolved)) return OpenFailure(ENOTDIR, path);
    std::size_t slash = path.rfind('/');
    std::string name =
        slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder = resolved;
    // The root already ends in a slash, so "/" and "a.html" give "/a.html", not "//a.html".
    if (folder != "/") folder += '/';
    // The limits count bytes, not letters: with Linux's NAME_MAX of 255, a name of 130 Cyrillic
    // letters takes 260 bytes of UTF-8 and is refused. PATH_MAX includes the final null, hence >=.
    if (name.size() > NAME_MAX || folder.size() + name.size() >= PATH_MAX) {
      return OpenFailure(ENAMETOOLONG, path);
    }
    *canonical = folder + name;
    return FileStatus{};
  }

  FileStatus Remove(const std::string& path) override {
    if (unlink(path.c_str()) != 0) return FromErrno(errno);
    return FileStatus{};
  }

  FileStatus CurrentFolder(std::string* folder) override {
    std::string buffer(4096, '\0');
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
      // ERANGE means that the buffer is too small, so it doubles from 4096. The last size tried is
      // 2097152; any other error ends the search at once.
      if (errno != ERANGE || buffer.size() > (1u << 20)) {
        return FromErrno(errno);
      }
      buffer.resize(buffer.size() * 2);
    }
    // getcwd ends the path with a null inside the larger buffer; the padding after it is cut off.
    buffer.resize(buffer.find('\0'));
    *folder = buffer;
    return FileStatus{};
  }

  FileStatus CreateScratchFile(const std::string& folder,
                               FileHandle* file) override {
    // An unnamed file in folder, where the output goes, so that it has room.
    int fd = open(folder.empty() ? "." : folder.c_str(),
                  O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
      // Else a named file in the system's temporary folder, unlinked at once.
      const char* base = getenv("TMPDIR");
      std::string pattern = std::string(base && *base ? base : "/tmp") +
                            "/.leafwright-spool-XXXXXX";
      // mkostemp writes the name it chose over the X's in pattern, so the unlink below removes
      // that very file. Its contents remain usable until the last descriptor is closed.
      fd = mkostemp(pattern.data(), O_CLOEXEC);
      if (fd >= 0) unlink(pattern.c_str());
    }
    if (fd < 0) return FromErrno(errno);
    *file = fd;
    return FileStatus{};
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  // Built on the first call, once even when several threads arrive together, and then shared by
  // all callers.
  static PosixFileSystem system;
  return system;
}

}  // namespace leafwright
