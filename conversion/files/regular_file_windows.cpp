// A regular file held open for a library that reads it in parts, on
// Windows: the file is opened through the file system seam, which shares it
// with readers only, so that nobody can write, rename or delete it while it
// is held; a library that opens files by name is given the path itself.

#include "conversion/files/regular_file.h"

#include "conversion/files/file_system.h"
#include "conversion/files/windows_text.h"

namespace leafwright {

RegularFile::~RegularFile() {
  if (fd_ != kNoFile) Files().Close(fd_);
}

int RegularFile::Open(const std::string& path) {
  if (fd_ != kNoFile) Files().Close(fd_);
  fd_ = kNoFile;
  path_ = path;
  FileHandle file = kNoFile;
  FileStatus status = Files().OpenForReading(path, &file);
  if (!status.ok()) return status.code;
  FileInfo info;
  status = Files().Describe(file, &info);
  if (status.ok() && !info.regular) status = FileStatus{5, "not a regular file"};
  if (status.ok()) status = Files().LockShared(file);
  if (!status.ok()) {
    Files().Close(file);
    return status.code;
  }
  fd_ = file;
  size_ = info.size;
  return 0;
}

bool RegularFile::ReadAt(std::uint64_t offset, std::size_t count,
                         std::string* bytes) const {
  bytes->clear();
  if (fd_ == kNoFile || offset > size_ || count > size_ - offset) return false;
  bytes->resize(count);
  std::size_t filled = 0;
  while (filled < count) {
    std::size_t got = 0;
    FileStatus status = Files().ReadAt(fd_, offset + filled,
                                       bytes->data() + filled, count - filled,
                                       &got);
    if (!status.ok() || got == 0) {
      bytes->clear();
      return false;
    }
    filled += got;
  }
  return true;
}

// The file is held without sharing for writes or deletion: its path names
// this very file for as long as it is open.
RegularFile::SystemName RegularFile::NameForReopening() const {
  return WindowsPath(path_);
}

}  // namespace leafwright
