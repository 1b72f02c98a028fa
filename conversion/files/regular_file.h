// A regular file held open for reading by a library that reads it in parts
// (a CHM book): the file is opened once, checked to be a regular file, and
// read at any offset; a library that opens files by name is given a name
// that opens this very file, so that nothing can be put in its place
// between the check and the library's open.

#ifndef LEAFWRIGHT_CONVERSION_FILES_REGULAR_FILE_H_
#define LEAFWRIGHT_CONVERSION_FILES_REGULAR_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace leafwright {

class RegularFile {
 public:
  RegularFile() = default;
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Opens path for reading under a shared lock.  Returns 0, or the failure
  // code of the open (2 missing, 5 a folder, a device or a pipe, 32 open
  // for writing elsewhere, ...).  Nothing waits on a pipe or a device.
  int Open(const std::string& path);

  std::uint64_t size() const { return size_; }

  // Reads `count` bytes at `offset` into *bytes; false when the file does
  // not hold them all or cannot be read.
  bool ReadAt(std::uint64_t offset, std::size_t count, std::string* bytes) const;

  // A name under which opening gives this very file, in the form the
  // system's own calls take (and so a library that opens files by name,
  // built for the system): on Windows the path it was opened by, in UTF-16,
  // which the library's open shares with this hold; elsewhere its
  // descriptor's name in /proc where that is mounted, else the path.
#ifdef _WIN32
  using SystemName = std::wstring;
#else
  using SystemName = std::string;
#endif
  SystemName NameForReopening() const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::string path_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_REGULAR_FILE_H_
