// An unnamed temporary file that a conversion writes in order and then reads
// back once: the complete book's sections wait in one while the style sheets
// that go before them are gathered.
//
// The file has no name from the start (FileSystem::CreateScratchFile), so
// nothing of it is left behind however the conversion ends, and its bytes
// count on disk, not in memory.

#ifndef LEAFWRIGHT_CONVERSION_FILES_SPOOL_H_
#define LEAFWRIGHT_CONVERSION_FILES_SPOOL_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/files/file_system.h"

namespace leafwright {

class Spool {
 public:
  // Creates the file in folder (where the output goes, so that it has room),
  // or in the system's temporary folder where folder refuses unnamed files.
  // Throws EInOutError when neither works.
  explicit Spool(const std::string& folder);
  ~Spool();

  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Appends bytes.  Throws EInOutError when the disk refuses them.
  void Write(std::string_view bytes);
  // Another handle of the file, open for writing at its first byte, for a
  // writer of its own (TextFile::OpenWriteTo): its bytes are then read back
  // after Rewind.  The handle is the caller's to close.
  FileStatus OpenWriter(FileHandle* file);
  // How many bytes were written so far through Write.
  std::uint64_t size() const { return size_; }

  // Ends the writing and goes back to the first byte.
  void Rewind();
  // Reads up to `count` bytes into buffer; 0 at the end.  Throws EInOutError.
  std::size_t Read(char* buffer, std::size_t count);
  // Reads exactly `count` bytes into buffer through a buffer of its own;
  // false when the spool ends first.  Not to be mixed with Read.
  bool ReadExactly(char* buffer, std::size_t count);
  // Reads exactly `count` bytes from `offset` into buffer, at any time after
  // Rewind and without moving the place of Read; false when the spool ends
  // first.  Throws EInOutError.
  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t count);

 private:
  void Flush();

  FileHandle file_ = kNoFile;
  std::string buffer_;
  std::size_t read_at_ = 0;  // in buffer_, while reading
  std::uint64_t size_ = 0;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_SPOOL_H_
