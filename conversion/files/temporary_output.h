// The temporary file that becomes an output only when its conversion
// succeeds.
//
// The temporary stands in the output's folder, so that putting it in place is
// a rename within one file system.  The old file at the output's name, if
// any, is held (Hold) until then, so that no other program writes it in
// between, and keeps its bytes when the conversion fails.
//
// What may stand at the output's name when the temporary is put there is
// the caller's ReplaceRule: anything (replaced, as cp does), nothing (the
// name is taken only while it is free, in one step that fails when a file
// has arrived meanwhile), or one file known by its identity (replaced only
// while that very file stands there).  A rule that refuses leaves the name
// and whatever stands there untouched, and the temporary in place until
// Abandon; Commit then returns kNameTaken.
//
// POSIX (temporary_output_posix.cpp).  Where the file system allows it, the
// temporary is an unnamed file (O_TMPFILE): it has no name before Commit, so
// however the process ends before then, even by SIGKILL, nothing of it
// remains.  Commit links it under a fresh hidden name and renames that name
// over the output's, with the cleanup signals blocked in between.  Where the
// file system has no unnamed files, the temporary is a hidden file
// ".leafwright-XXXXXX", recorded for the signal handlers
// (interrupt_cleanup.h) and removed by Abandon.  The folder is held open from
// Create on, so a hidden name is always removed from the folder it was made
// in, also when that folder has been renamed or moved meanwhile.
//
// Windows (temporary_output_windows.cpp).  The temporary is a hidden file
// ".leafwright-XXXXXX" in the output's folder, marked from the start to be
// deleted when its handles close (so however the process ends before
// Commit, even killed, it goes) and recorded for the console's interrupt
// handler.  Commit flushes it to disk (FlushFileBuffers), takes the deletion
// mark back, lets go of the held old file, and moves the temporary to the
// output's name in one step (MoveFileExW with MOVEFILE_WRITE_THROUGH).  Where
// the rule lets a file standing there be replaced (for one known file: its
// volume serial number and file index, looked at just before the move), the
// move has MOVEFILE_REPLACE_EXISTING; a free name is taken without it, so
// that a file that arrives meanwhile makes the move fail.  A program that holds the old file open without
// letting it be replaced makes Commit fail with 32, and the old file keeps
// its bytes.
//
// Either way, the output's name is the path that Create was given: an output
// whose folder has gone fails to be put in place ("File not found"), and its
// temporary vanishes.

#ifndef LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_
#define LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_

#include <cstdint>
#include <string>

#include "conversion/files/file_system.h"

namespace leafwright {

// What Commit returns when the output's name holds a file that its rule may
// not replace (the classic code of "file exists").
constexpr int kNameTaken = 80;

// A file as the file system knows it, whatever name leads to it: its device
// and its number there (on Windows: its volume's serial number and its file
// index).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The identity of the file that path names, following symbolic links (a
// link that leads nowhere is itself the file); false when nothing stands
// there.
bool IdentifyFile(const std::string& path, FileIdentity* identity);

// Which file, if any, a finished output may take the place of.
struct ReplaceRule {
  enum class Kind {
    kAnyFile,   // whatever stands at the name is replaced, as cp does
    kNoFile,    // the name is taken only while nothing stands there
    kThisFile,  // only `file` is replaced; a name that is free is taken
  };
  Kind kind = Kind::kAnyFile;
  FileIdentity file;  // kThisFile only

  static ReplaceRule AnyFile() { return ReplaceRule(); }
  static ReplaceRule NoFile() { return ReplaceRule{Kind::kNoFile, {}}; }
  static ReplaceRule ThisFile(FileIdentity file) {
    return ReplaceRule{Kind::kThisFile, file};
  }
  // True when the rule lets the output take the place of the file `standing`.
  bool Replaces(const FileIdentity& standing) const {
    return kind == Kind::kAnyFile || (kind == Kind::kThisFile && standing == file);
  }
};

// Create's permissions for an output that has no file to take them from:
// those a new file gets (0666 less the umask on POSIX).
constexpr unsigned kNewFilePermissions = ~0u;

class TemporaryOutput {
 public:
  TemporaryOutput() = default;
  ~TemporaryOutput() { Abandon(); }
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // Creates, in the folder of target, an empty temporary with the given
  // POSIX permission bits (or kNewFilePermissions; ignored on Windows).  On
  // success *file is open for writing and the caller's to close.
  FileStatus Create(const std::string& target, unsigned permissions,
                    FileHandle* file);

  // Takes the old file at the output's name, open through
  // FileSystem::OpenToReplace (kNoFile: none), to be closed when the
  // temporary is put in place (at the moment that suits the system) or
  // abandoned.
  void Hold(FileHandle old_file);

  // True from a successful Create until Commit succeeds or Abandon.
  bool IsActive() const { return active_; }

  // Syncs the file written through file (which Create gave) and puts it in
  // place under target's name, as far as rule lets it: a file standing there
  // that rule may not replace gives kNameTaken, and so does a free name that
  // another file takes at the same moment.  After a failure the temporary
  // stays until Abandon.
  FileStatus Commit(FileHandle file, const ReplaceRule& rule = ReplaceRule());

  // Removes a named temporary, closes the held old file and lets go of the
  // folder.  The temporary's own handle is the caller's to close.  No effect
  // when not active and holding nothing.
  void Abandon() noexcept;

 private:
  FileStatus CreateUnnamed(bool* created, FileHandle* file);  // POSIX
  FileStatus CreateNamed(FileHandle* file);
  FileStatus LinkUnderHiddenName(FileHandle file);  // POSIX
  FileStatus ReplaceTarget(FileHandle file);  // POSIX
  FileStatus TakeFreeTarget(FileHandle file);  // POSIX
  void CloseHeld() noexcept;

  bool active_ = false;
  // POSIX: the output's folder, held open while active.  Windows: a second
  // handle of the temporary, through which an interrupt deletes it.
  FileHandle folder_ = kNoFile;
  FileHandle held_ = kNoFile;
  std::string target_;
  // The temporary's name in the folder while it has one (Windows: its path).
  std::string hidden_name_;
  bool unnamed_ = false;
  int slot_ = -1;  // its place in the interrupt cleanup's record
};

// Makes every later Create use a named temporary, as on a file system
// without unnamed files.  For tests.
void SetNamedTemporariesOnly(bool named_only);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_
