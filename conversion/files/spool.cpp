#include "conversion/files/spool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

// An unnamed file in folder, or -1 with errno set.
int OpenUnnamed(const std::string& folder) {
  return open(folder.empty() ? "." : folder.c_str(),
              O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// A named temporary file in the system's temporary folder, unlinked at once.
int OpenUnlinkedTemporary() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") +
                        "/.leafwright-spool-XXXXXX";
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) unlink(pattern.c_str());
  return fd;
}

// Writes all of bytes to fd.  Throws EInOutError (101 when nothing moves).
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) throw EInOutError(count < 0 ? FailureCodeFromErrno(errno) : 101);
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

}  // namespace

Spool::Spool(const std::string& folder) {
  fd_ = OpenUnnamed(folder);
  if (fd_ < 0) fd_ = OpenUnlinkedTemporary();
  if (fd_ < 0) throw EInOutError(FailureCodeFromErrno(errno));
  buffer_.reserve(kBlockSize);
}

Spool::~Spool() {
  if (fd_ >= 0) close(fd_);
}

void Spool::Write(std::string_view bytes) {
  size_ += bytes.size();
  if (buffer_.size() + bytes.size() > kBlockSize) Flush();
  if (bytes.size() >= kBlockSize) {
    WriteAll(fd_, bytes);
  } else {
    buffer_.append(bytes.data(), bytes.size());
  }
}

void Spool::Flush() {
  try {
    WriteAll(fd_, buffer_);
  } catch (const EInOutError&) {
    buffer_.clear();  // the bytes are lost once the disk refused them
    throw;
  }
  buffer_.clear();
}

std::string Spool::ReopenPath() const {
  return "/proc/self/fd/" + std::to_string(fd_);
}

void Spool::Rewind() {
  Flush();
  if (lseek(fd_, 0, SEEK_SET) != 0) throw EInOutError(FailureCodeFromErrno(errno));
  read_at_ = 0;
}

bool Spool::ReadExactly(char* buffer, std::size_t count) {
  while (count > 0) {
    if (read_at_ == buffer_.size()) {
      buffer_.resize(kBlockSize);
      buffer_.resize(Read(buffer_.data(), kBlockSize));
      read_at_ = 0;
      if (buffer_.empty()) return false;
    }
    std::size_t take = std::min(count, buffer_.size() - read_at_);
    std::memcpy(buffer, buffer_.data() + read_at_, take);
    read_at_ += take;
    buffer += take;
    count -= take;
  }
  return true;
}

bool Spool::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) {
  while (count > 0) {
    ssize_t got = pread(fd_, buffer, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EInOutError(FailureCodeFromErrno(errno));
    if (got == 0) return false;
    buffer += got;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

std::size_t Spool::Read(char* buffer, std::size_t count) {
  while (true) {
    ssize_t got = read(fd_, buffer, count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EInOutError(FailureCodeFromErrno(errno));
    return static_cast<std::size_t>(got);
  }
}

}  // namespace leafwright
