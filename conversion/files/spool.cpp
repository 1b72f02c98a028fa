/*
 * Gathers written bytes in memory, passes them on to a scratch file in blocks, and reads them
 * back. Writing comes first, then Rewind, then reading. One buffer serves both halves: output
 * still waiting during Write, bytes read ahead during ReadExactly. File failures are thrown as
 * EInOutError, except by OpenWriter, which returns its status.
 */
#include "conversion/files/spool.h"

#include <algorithm>
#include <cstring>

#include "conversion/files/text_file.h"

namespace leafwright {
namespace {

constexpr std::size_t kBlockSize = 1 << 16;

void ThrowOnFailure(const FileStatus& status) {
  if (!status.ok()) throw EInOutError(status.code);
}

}  // namespace

Spool::Spool(const std::string& folder) {
  ThrowOnFailure(Files().CreateScratchFile(folder, &file_));
  buffer_.reserve(kBlockSize);
}

Spool::~Spool() {
  if (file_ != kNoFile) Files().Close(file_);
}

void Spool::Write(std::string_view bytes) {
  size_ += bytes.size();
  // Flushing first keeps the bytes in order: with 60000 waiting, 10000 more are buffered after a
  // flush, while 70000 go straight to the file after it.
  if (buffer_.size() + bytes.size() > kBlockSize) Flush();
  if (bytes.size() >= kBlockSize) {
    ThrowOnFailure(Files().Write(file_, bytes.data(), bytes.size()));
  } else {
    buffer_.append(bytes.data(), bytes.size());
  }
}

void Spool::Flush() {
  FileStatus status = Files().Write(file_, buffer_.data(), buffer_.size());
  buffer_.clear();  // the bytes are lost once the disk refused them
  ThrowOnFailure(status);
}

FileStatus Spool::OpenWriter(FileHandle* file) {
  return Files().Duplicate(file_, file);
}

void Spool::Rewind() {
  // This also empties the buffer, so that with read_at_ at 0 the first ReadExactly refills it.
  Flush();
  ThrowOnFailure(Files().Seek(file_, 0));
  read_at_ = 0;
}

bool Spool::ReadExactly(char* buffer, std::size_t count) {
  while (count > 0) {
    if (read_at_ == buffer_.size()) {
      buffer_.resize(kBlockSize);
      // Cut to what Read got, so an empty buffer means the end of the file.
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
    std::size_t got = 0;
    ThrowOnFailure(Files().ReadAt(file_, offset, buffer, count, &got));
    if (got == 0) return false;
    buffer += got;
    offset += got;
    count -= got;
  }
  return true;
}

std::size_t Spool::Read(char* buffer, std::size_t count) {
  std::size_t got = 0;
  ThrowOnFailure(Files().Read(file_, buffer, count, &got));
  return got;
}

}  // namespace leafwright
