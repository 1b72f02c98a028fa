// The temporary file that becomes an output only when its conversion
// succeeds.
//
// The temporary stands in the output's folder, so that putting it in place is
// a rename within one file system.  The old file at the output's name, if
// any, is held (Hold) until then, so that no other program writes it in
// between, and keeps its bytes when the conversion fails.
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
// mark back, lets go of the held old file, and moves the temporary over the
// output's name in one step (MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH).  A program that holds the old file open without
// letting it be replaced makes Commit fail with 32, and the old file keeps
// its bytes.
//
// Either way, the output's name is the path that Create was given: an output
// whose folder has gone fails to be put in place ("File not found"), and its
// temporary vanishes.

#ifndef LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_
#define LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_

#include <string>

#include "conversion/files/file_system.h"

namespace leafwright {

// Create's permissions for an output that has no file to take them from:
// those a new file gets (0666 less the umask on POSIX).
constexpr unsigned kNewFilePermissions = ~0u;

class TemporaryOutput {
 public:
  // How Commit puts the temporary in place.
  enum class Placement {
    // Over whatever stands at the output's name.
    kReplace,
    // Only while the output's name is free; 32 when a file stands there by
    // then, which is left as it is.
    kOnlyWhereFree,
  };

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
  // place under target's name.  After a failure the temporary stays until
  // Abandon.
  FileStatus Commit(FileHandle file, Placement placement = Placement::kReplace);

  // Removes a named temporary, closes the held old file and lets go of the
  // folder.  The temporary's own handle is the caller's to close.  No effect
  // when not active and holding nothing.
  void Abandon() noexcept;

 private:
  FileStatus CreateUnnamed(bool* created, FileHandle* file);  // POSIX
  FileStatus CreateNamed(FileHandle* file);
  FileStatus LinkUnderHiddenName(FileHandle file);  // POSIX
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
