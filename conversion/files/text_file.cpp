#include "conversion/files/text_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "conversion/files/temporary_output.h"

namespace leafwright {
namespace {

// Outputs opened with OpenReplace count as open for writing under their final
// name, even while that name does not exist yet.  Their canonical paths are
// kept here so that an open for writing of the same name is refused.
std::set<std::string>& ClaimedOutputs() {
  static std::set<std::string> claimed;
  return claimed;
}

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastComponent(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The failure code of an open of path that failed with error_number: a
// missing file is 2, a missing folder on the way is 3.
int OpenFailureCode(int error_number, const std::string& path) {
  if (error_number == ENOENT && !IsFolder(FolderOf(path))) return 3;
  return FailureCodeFromErrno(error_number);
}

// The path under which a file is known however its name is spelled: the
// resolved path of an existing file, or the resolved folder followed by the
// last component of a file that does not exist yet.  Empty when the folder
// cannot be resolved; *error_number then tells why.
std::string CanonicalPath(const std::string& path, int* error_number) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved) != nullptr) return resolved;
  if (errno != ENOENT) {
    *error_number = errno;
    return std::string();
  }
  std::string folder = FolderOf(path);
  if (realpath(folder.c_str(), resolved) == nullptr) {
    *error_number = errno;
    return std::string();
  }
  if (!IsFolder(resolved)) {
    *error_number = ENOTDIR;
    return std::string();
  }
  std::string name = LastComponent(path);
  std::string folder_path = resolved;
  if (folder_path != "/") folder_path += '/';
  if (name.size() > NAME_MAX || folder_path.size() + name.size() >= PATH_MAX) {
    *error_number = ENAMETOOLONG;
    return std::string();
  }
  return folder_path + name;
}

bool IsClaimedOutput(const std::string& path) {
  if (ClaimedOutputs().empty()) return false;
  int ignored = 0;
  std::string canonical = CanonicalPath(path, &ignored);
  return !canonical.empty() && ClaimedOutputs().count(canonical) > 0;
}

// Takes a lock without waiting; 0 or the failure code.
int LockFile(int fd, int operation) {
  while (flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? kSharingConflict
                                : FailureCodeFromErrno(errno);
  }
  return 0;
}

void CloseDescriptor(int* fd) {
  if (*fd >= 0) close(*fd);
  *fd = -1;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string InOutMessage(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

int FailureCodeFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EWOULDBLOCK: return kSharingConflict;
    case ENOSPC:
    case EDQUOT: return 101;
    case ENAMETOOLONG: return 206;
    default: return 1000 + error_number;
  }
}

std::string SystemErrorText(int error_number) {
  char buffer[256];
  // The GNU strerror_r gives a text that may or may not be in buffer.
  return strerror_r(error_number, buffer, sizeof buffer);
}

std::string FailureReason(int code, int error_number) {
  if (code == kSharingConflict) return "the file is in use";
  const bool from_errno =
      error_number != 0 &&
      (FailureCodeFromErrno(error_number) == code ||
       (code == 3 && error_number == ENOENT));
  if (from_errno) return SystemErrorText(error_number);
  switch (code) {
    case 2:
    case 3: return SystemErrorText(ENOENT);
    case 4: return SystemErrorText(EMFILE);
    case 5: return SystemErrorText(EACCES);
    case 101: return SystemErrorText(ENOSPC);
    case 206: return SystemErrorText(ENAMETOOLONG);
    default:
      if (code > 1000) return SystemErrorText(code - 1000);
      return InOutMessage(code);
  }
}

EInOutError::EInOutError(int code)
    : std::runtime_error(InOutMessage(code)), code_(code) {}

TextFile::TextFile(std::string name) : name_(std::move(name)) {}

TextFile::~TextFile() { Release(); }

void TextFile::SetName(std::string name) {
  if (IsOpen()) throw EInOutError(5);
  name_ = std::move(name);
}

int TextFile::OpenRead() {
  return OpenCommon(State::kReading, &TextFile::OpenForReading);
}

int TextFile::OpenWrite() {
  return OpenCommon(State::kWriting, &TextFile::OpenForWriting);
}

int TextFile::OpenReplace(const ReplaceRule& rule) {
  rule_ = rule;
  return OpenCommon(State::kWriting, &TextFile::OpenForReplacing);
}

int TextFile::OpenCommon(State state, int (TextFile::*open)()) {
  if (IsOpen()) {
    try {
      CloseText();
    } catch (const EInOutError& error) {
      Release();
      return error.code();
    }
  }
  failure_reason_.clear();
  errno = 0;
  if (int status = (this->*open)()) {
    if (failure_reason_.empty()) failure_reason_ = FailureReason(status, errno);
    Release();
    return status;
  }
  state_ = state;
  position_ = 0;
  fill_end_ = 0;
  bytes_written_ = 0;
  return 0;
}

int TextFile::OpenForReading() {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer.
  fd_ = open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return OpenFailureCode(errno, name_);
  struct stat st;
  if (fstat(fd_, &st) != 0) return FailureCodeFromErrno(errno);
  // Only a regular file has an end: a FIFO, a device or a socket would keep
  // the conversion waiting or reading forever.
  if (!S_ISREG(st.st_mode)) {
    return Refuse(kNotARegularFile, S_ISDIR(st.st_mode)
                                        ? SystemErrorText(EISDIR)
                                        : kNotARegularFileReason);
  }
  int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return FailureCodeFromErrno(errno);
  }
  return LockFile(fd_, LOCK_SH);
}

int TextFile::Refuse(int code, std::string reason) {
  failure_reason_ = std::move(reason);
  return code;
}

int TextFile::OpenForWriting() {
  if (IsClaimedOutput(name_)) {
    return Refuse(kSharingConflict, "the file is the conversion's own output");
  }
  // The lock comes before the emptying, so a refused open changes nothing.
  fd_ = open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return OpenFailureCode(errno, name_);
  if (int status = LockFile(fd_, LOCK_EX)) return status;
  struct stat st;
  if (fstat(fd_, &st) != 0) return FailureCodeFromErrno(errno);
  if (S_ISREG(st.st_mode) && ftruncate(fd_, 0) != 0) {
    return FailureCodeFromErrno(errno);
  }
  return 0;
}

int TextFile::OpenForReplacing() {
  int error_number = 0;
  std::string target = CanonicalPath(name_, &error_number);
  if (target.empty()) return OpenFailureCode(error_number, name_);
  if (ClaimedOutputs().count(target) > 0) {
    return Refuse(kSharingConflict, "the file is the conversion's own output");
  }

  mode_t mode = NewFileMode();
  struct stat st;
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Refuse(5, SystemErrorText(EISDIR));
    // A device or a pipe keeps no bytes to protect, and cannot be replaced
    // by a file: it is written directly, when the rule lets it be.
    if (!S_ISREG(st.st_mode)) {
      if (!rule_.Replaces(FileIdentity{st.st_dev, st.st_ino})) {
        return Refuse(kNameTaken, SystemErrorText(EEXIST));
      }
      return OpenForWriting();
    }
    // Open the file being replaced without emptying it: this proves that it
    // may be written, and its lock keeps every other open away until the
    // conversion ends.
    target_fd_ = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (target_fd_ < 0) return FailureCodeFromErrno(errno);
    // The file that is open now is the one the rule is asked about.
    if (fstat(target_fd_, &st) != 0) return FailureCodeFromErrno(errno);
    if (!rule_.Replaces(FileIdentity{st.st_dev, st.st_ino})) {
      return Refuse(kNameTaken, SystemErrorText(EEXIST));
    }
    if (int status = LockFile(target_fd_, LOCK_EX)) return status;
    mode = st.st_mode & 07777;
  }

  int code = 0;
  fd_ = temporary_.Create(target, mode, &code);
  if (fd_ < 0) return code;
  if (int status = LockFile(fd_, LOCK_EX)) return status;
  target_path_ = target;
  ClaimedOutputs().insert(target_path_);
  return 0;
}

void TextFile::Refill() {
  // Nothing has been read since the open while fill_end_ is 0.
  std::size_t block = fill_end_ == 0 ? kFirstBlockSize : kBufferSize;
  ssize_t count;
  do {
    count = read(fd_, buffer_.get(), block);
  } while (count < 0 && errno == EINTR);
  if (count < 0) throw EInOutError(FailureCodeFromErrno(errno));
  position_ = 0;
  at_file_end_ = count == 0;
  if (at_file_end_) {
    buffer_[0] = kEndMarker;
    fill_end_ = 1;
  } else {
    fill_end_ = static_cast<std::size_t>(count);
  }
  const void* marker = std::memchr(buffer_.get(), kEndMarker, fill_end_);
  text_end_ = marker == nullptr
                  ? fill_end_
                  : static_cast<std::size_t>(
                        static_cast<const char*>(marker) - buffer_.get());
}

std::string_view TextFile::BufferedText() {
  if (state_ != State::kReading) throw EInOutError(kNotOpenForReading);
  if (position_ == fill_end_) Refill();
  return std::string_view(buffer_.get() + position_, text_end_ - position_);
}

void TextFile::Skip(std::size_t count) {
  if (position_ >= fill_end_) return;
  position_ += std::min(count, text_end_ - position_);
}

void TextFile::Rewind() {
  if (state_ != State::kReading) throw EInOutError(kNotOpenForReading);
  if (fill_end_ == 0) return;  // nothing read since the open
  off_t read_so_far = lseek(fd_, 0, SEEK_CUR);
  if (read_so_far < 0) throw EInOutError(FailureCodeFromErrno(errno));
  if (!at_file_end_ && static_cast<std::size_t>(read_so_far) == fill_end_) {
    position_ = 0;  // the buffer holds the first block
    return;
  }
  if (lseek(fd_, 0, SEEK_SET) < 0) throw EInOutError(FailureCodeFromErrno(errno));
  position_ = 0;
  fill_end_ = 0;  // the next read is that of a first block
}

char TextFile::NextChar() {
  if (state_ != State::kReading) throw EInOutError(kNotOpenForReading);
  if (position_ == fill_end_) Refill();
  if (position_ == text_end_) return kEndMarker;
  return buffer_[position_++];
}

bool TextFile::AtEnd() {
  if (state_ == State::kReading && position_ < fill_end_) {
    return position_ == text_end_;
  }
  if (NextChar() == kEndMarker) return true;
  --position_;
  return false;
}

std::string TextFile::ReadRawLine() {
  std::string line;
  ReadThrough(*this, '\n', [&line](std::string_view text) { line += text; });
  return line;
}

void TextFile::WriteText(std::string_view text) {
  if (state_ != State::kWriting) throw EInOutError(kNotOpenForWriting);
  bytes_written_ += text.size();
  while (!text.empty()) {
    std::size_t room = kBufferSize - position_;
    std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(buffer_.get() + position_, text.data(), count);
    position_ += count;
    text.remove_prefix(count);
    if (position_ == kBufferSize) Flush();
  }
}

void TextFile::WriteText(char c) { WriteText(std::string_view(&c, 1)); }

void TextFile::WriteLine(std::string_view text) {
  WriteText(text);
  WriteText(std::string_view("\r\n", 2));
}

// Passes the buffered bytes to the file.  On failure the bytes are lost.
void TextFile::Flush() {
  std::size_t done = 0;
  while (done < position_) {
    ssize_t count = write(fd_, buffer_.get() + done, position_ - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      position_ = 0;
      throw EInOutError(count < 0 ? FailureCodeFromErrno(errno) : 101);
    }
    done += static_cast<std::size_t>(count);
  }
  position_ = 0;
  StartWriteback();
}

// Every few megabytes, asks the system to start writing what the file has
// been given to disk, in the background while the conversion goes on, so
// that the sync that closes a replacement waits only for the last of it.
// Where the system cannot (a pipe, a device), nothing happens.
void TextFile::StartWriteback() {
  if (++blocks_since_writeback_ < kWritebackBlocks) return;
  blocks_since_writeback_ = 0;
#ifdef SYNC_FILE_RANGE_WRITE
  sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void TextFile::CloseText() {
  if (!IsOpen()) throw EInOutError(kNotOpen);
  if (state_ == State::kWriting) Flush();
  if (temporary_.IsActive()) {
    // A replacement becomes the named file only once all of it is on disk.
    if (int code = temporary_.Commit(fd_, rule_)) {
      Release();
      throw EInOutError(code);
    }
  }
  int result = close(fd_);
  int error_number = errno;
  fd_ = -1;
  Release();
  if (result != 0) throw EInOutError(FailureCodeFromErrno(error_number));
}

void TextFile::EraseText() {
  if (unlink(name_.c_str()) != 0) {
    throw EInOutError(FailureCodeFromErrno(errno));
  }
}

void TextFile::Discard() noexcept { Release(); }

void TextFile::Release() noexcept {
  CloseDescriptor(&fd_);
  temporary_.Abandon();
  CloseDescriptor(&target_fd_);
  if (!target_path_.empty()) {
    ClaimedOutputs().erase(target_path_);
    target_path_.clear();
  }
  state_ = State::kClosed;
  position_ = 0;
  fill_end_ = 0;
}

}  // namespace leafwright
