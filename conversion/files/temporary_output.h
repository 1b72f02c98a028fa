// The temporary file that becomes an output only when its conversion
// succeeds.
//
// The temporary stands in the output's folder, so that putting it in place is
// a rename within one file system.  Where the file system allows it, it is an
// unnamed file (O_TMPFILE): it has no name before Commit, so however the
// process ends before then, even by SIGKILL, nothing of it remains.  Commit
// links it under a fresh hidden name and renames that name over the output's,
// with the cleanup signals blocked in between.  Where the file system has no
// unnamed files, the temporary is a hidden file ".leafwright-XXXXXX",
// recorded for the signal handlers (interrupt_cleanup.h) and removed by
// Abandon.
//
// The folder is held open from Create on, so a hidden name is always removed
// from the folder it was made in, also when that folder has been renamed or
// moved meanwhile.  The output's name is the path that Create was given: an
// output whose folder has gone fails to be put in place ("File not found"),
// and its temporary vanishes.

#ifndef LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_
#define LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_

#include <sys/types.h>

#include <string>

namespace leafwright {

class TemporaryOutput {
 public:
  TemporaryOutput() = default;
  ~TemporaryOutput() { Abandon(); }
  TemporaryOutput(const TemporaryOutput&) = delete;
  TemporaryOutput& operator=(const TemporaryOutput&) = delete;

  // Creates, in the folder of target, an empty temporary with the permission
  // bits mode.  Returns its descriptor, open for writing, which the caller
  // owns; or -1 with the failure code in *code.
  int Create(const std::string& target, mode_t mode, int* code);

  // True from a successful Create until Commit succeeds or Abandon.
  bool IsActive() const { return folder_fd_ >= 0; }

  // Syncs the file written through fd (the descriptor that Create returned)
  // and puts it in place under target's name.  Returns 0 or the failure
  // code; after a failure the temporary stays until Abandon.
  int Commit(int fd);

  // Removes a named temporary and lets go of the folder.  The descriptor is
  // the caller's to close.  No effect when not active.
  void Abandon() noexcept;

 private:
  int CreateUnnamed(int* code);
  int CreateNamed(int* code);
  int LinkUnderHiddenName(int fd);

  int folder_fd_ = -1;
  std::string target_;
  // The temporary's name in the folder while it has one.
  std::string hidden_name_;
  bool unnamed_ = false;
  int slot_ = -1;  // its place in the interrupt cleanup's record
};

// Makes every later Create use a named temporary, as on a file system
// without unnamed files.  For tests.
void SetNamedTemporariesOnly(bool named_only);

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_TEMPORARY_OUTPUT_H_
