/*
 * Holds one regular file open by descriptor, under a shared flock, for reads at any offset. Open
 * comes first: it sets the descriptor and the size that bounds ReadAt. A failed Open leaves no
 * descriptor, so ReadAt then returns false.
 */
#include "conversion/files/regular_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "conversion/files/text_file.h"

namespace leafwright {

RegularFile::~RegularFile() {
  if (fd_ >= 0) close(fd_);
}

int RegularFile::Open(const std::string& path) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  path_ = path;
  // O_NONBLOCK keeps the open of a pipe that has no writer from waiting for one.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FailureCodeFromErrno(errno);
  struct stat st;
  int status = 0;
  if (fstat(fd, &st) != 0) {
    status = FailureCodeFromErrno(errno);
  } else if (!S_ISREG(st.st_mode)) {
    status = 5;
  } else if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    status = errno == EWOULDBLOCK ? kSharingConflict : FailureCodeFromErrno(errno);
  }
  if (status != 0) {
    close(fd);
    return status;
  }
  fd_ = fd;
  size_ = static_cast<std::uint64_t>(st.st_size);
  return 0;
}

bool RegularFile::ReadAt(std::uint64_t offset, std::size_t count,
                         std::string* bytes) const {
  bytes->clear();
  // Subtracting only once offset is known to fit keeps the test from wrapping: with size 100 and
  // offset 90, a count of 11 fails.
  if (fd_ < 0 || offset > size_ || count > size_ - offset) return false;
  bytes->resize(count);
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t got = pread(fd_, bytes->data() + filled, count - filled,
                        static_cast<off_t>(offset + filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      bytes->clear();
      return false;
    }
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

std::string RegularFile::NameForReopening() const {
  std::string name = "/proc/self/fd/" + std::to_string(fd_);
  struct stat by_name;
  struct stat held;
  // Device and inode must both match, or the name could lead to another file.
  if (fd_ >= 0 && stat(name.c_str(), &by_name) == 0 && fstat(fd_, &held) == 0 &&
      by_name.st_dev == held.st_dev && by_name.st_ino == held.st_ino) {
    return name;
  }
  return path_;
}

}  // namespace leafwright
