// The file system as the conversion sees it: the one place where the program
// meets the operating system's files.
//
// Everything above conversion/files/ reaches files through FileSystem (or
// through TextFile, Spool and TemporaryOutput, which use it), never through
// the system itself.  Two implementations stand side by side and the build
// picks one: file_system_posix.cpp (open, read, flock, realpath) and
// file_system_windows.cpp (CreateFileW with share modes, GetFinalPathName-
// ByHandleW).  Tests may put a FileSystem of their own in place with
// SetFileSystemForTesting, to make a call fail as a full disk would.
//
// Paths are UTF-8 byte strings everywhere in the program.  On Windows they
// become UTF-16 only here, at the system's call (a long path gets the prefix
// "\\?\"), and both '\' and '/' separate folders.
//
// Failures.  Every call that can fail gives back a FileStatus: code 0, or a
// failure code in the classic numbering (2 file not found, 3 path not found,
// 4 too many open files, 5 access denied, 32 in use by another open, 101 disk
// full, 206 name too long, others above 1000), and the reason as a person
// reads it, in UTF-8 ("No such file or directory", "the file is in use").
//
// Sharing.  A file open for reading lets others read it but not write it; a
// file open for writing lets nobody in.  On POSIX this is flock, taken by
// LockShared and LockExclusive after the open; on Windows it is the share mode
// of the open itself, and the two locks always succeed.  A refused share is
// failure 32.

#ifndef LEAFWRIGHT_CONVERSION_FILES_FILE_SYSTEM_H_
#define LEAFWRIGHT_CONVERSION_FILES_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace leafwright {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// The outcome of a file call: code 0, or a failure code and its reason.
struct FileStatus {
  int code = 0;
  std::string reason;

  bool ok() const { return code == 0; }
};

// What a file is.  Two names of one file have the same identity (device and
// inode; volume and file index).
struct FileInfo {
  bool regular = false;  // a regular file (not a folder, pipe or device)
  bool folder = false;
  std::uint64_t size = 0;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  unsigned permissions = 0;  // POSIX permission bits; 0 on Windows

  bool SameFileAs(const FileInfo& other) const {
    return volume == other.volume && index == other.index;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading, at its first byte, without waiting
  // (a FIFO is not waited on).  Only a regular file is opened: a folder fails
  // with 5 ("Is a directory"), a FIFO, a device or a socket with 5 ("not a
  // regular file").  A missing file is 2, a missing folder on the way 3.
  // Windows: shares the file with readers only.
  virtual FileStatus OpenForReading(const std::string& path,
                                    FileHandle* file) = 0;
  // Creates the file, or opens it and then empties it when it is a regular
  // file, taking the exclusive lock before anything is changed (so a refused
  // open leaves the file as it was).  A device or pipe is opened as it is.
  virtual FileStatus OpenForWriting(const std::string& path,
                                    FileHandle* file) = 0;
  // Opens an existing file for writing without changing it, and locks it
  // exclusively: proof that it may be written, and a hold that keeps others
  // away until it is replaced (see TemporaryOutput::Hold).
  virtual FileStatus OpenToReplace(const std::string& path,
                                   FileHandle* file) = 0;

  // The shared and the exclusive lock of an open file (see the file
  // comment); 32 when another open holds the file.
  virtual FileStatus LockShared(FileHandle file) = 0;
  virtual FileStatus LockExclusive(FileHandle file) = 0;

  // Reads up to count bytes at the current place; *got is 0 at the end.
  virtual FileStatus Read(FileHandle file, char* buffer, std::size_t count,
                          std::size_t* got) = 0;
  // Reads up to count bytes at offset without moving the current place.
  virtual FileStatus ReadAt(FileHandle file, std::uint64_t offset,
                            char* buffer, std::size_t count,
                            std::size_t* got) = 0;
  // Writes all of the bytes; 101 when the disk takes none of them.
  virtual FileStatus Write(FileHandle file, const char* bytes,
                           std::size_t count) = 0;
  // The current place, and moving it to offset from the start.
  virtual FileStatus Tell(FileHandle file, std::uint64_t* offset) = 0;
  virtual FileStatus Seek(FileHandle file, std::uint64_t offset) = 0;
  // Waits until everything written is on disk.
  virtual FileStatus Sync(FileHandle file) = 0;
  // Asks the system to start writing what the file holds to disk, in the
  // background; nothing happens where it cannot.
  virtual void StartWriteback(FileHandle file) = 0;
  // Closes the file; a failure is reported once the file is closed anyway.
  virtual FileStatus Close(FileHandle file) = 0;
  // Another handle of the same open file (the same place in it).
  virtual FileStatus Duplicate(FileHandle file, FileHandle* copy) = 0;

  // What the open file is.
  virtual FileStatus Describe(FileHandle file, FileInfo* info) = 0;
  // What the file at path is (after following links).
  virtual FileStatus Inspect(const std::string& path, FileInfo* info) = 0;

  // The path with every link and every "." and ".." resolved, absolute.
  virtual FileStatus RealPath(const std::string& path, std::string* real) = 0;
  // The real path of the open file; path is the name it was opened by, for
  // a system that cannot tell.  Asking the open file leaves no time for its
  // name to change in between.
  virtual FileStatus RealPathOfOpenFile(FileHandle file,
                                        const std::string& path,
                                        std::string* real) = 0;
  // How the system knows a file that may not exist yet: the real path of
  // the file when it exists, else the real path of its folder followed by
  // its last component.  3 when the folder is missing or no folder, 206
  // when the name is too long for the file system.
  virtual FileStatus CanonicalPath(const std::string& path,
                                   std::string* canonical) = 0;

  // Deletes the file at path.
  virtual FileStatus Remove(const std::string& path) = 0;
  // The current folder, absolute, without a final separator (unless it is
  // the root).
  virtual FileStatus CurrentFolder(std::string* folder) = 0;
  // A file open for reading and writing that has no name (or is gone once
  // closed), in folder or, where folder refuses, in the system's folder for
  // temporary files.
  virtual FileStatus CreateScratchFile(const std::string& folder,
                                       FileHandle* file) = 0;
};

// The file system that the program uses: the system's own, unless a test put
// another in place.
FileSystem& Files();

// Puts files in place of the system's own (nullptr: back to the system's).
// The caller keeps it alive while it is in place.  For tests.
void SetFileSystemForTesting(FileSystem* files);

// The system's own file system.
FileSystem& SystemFileSystem();

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_FILE_SYSTEM_H_
