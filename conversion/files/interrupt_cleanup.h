// Files that must not outlive an interrupted run.
//
// A file that the program creates only for a while (the named temporary of an
// output, where the file system cannot make an unnamed one) is recorded here
// from the moment it exists until it is gone or has taken its final name.
// InstallInterruptCleanup makes SIGINT, SIGTERM, SIGHUP and SIGPIPE remove
// every recorded file and then end the process as the signal's default action
// would, so that a run that is interrupted leaves nothing behind.  (SIGKILL
// cannot be caught: against it only an unnamed temporary helps.)
//
// The record is a fixed table that the signal handler reads without taking
// locks or allocating memory.  A file is known by the folder it stands in (an
// open descriptor of that folder, so the file is found even when the folder
// has been moved) and its name inside it.

#ifndef LEAFWRIGHT_CONVERSION_FILES_INTERRUPT_CLEANUP_H_
#define LEAFWRIGHT_CONVERSION_FILES_INTERRUPT_CLEANUP_H_

#include <csignal>

namespace leafwright {

// Installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGPIPE.  A signal
// that the process was started with ignored stays ignored.  Programs call it
// once at start-up.
void InstallInterruptCleanup();

// Records the file `name` in the folder open as folder_fd (which must stay
// open while the file is recorded).  Returns the record's slot, or -1 when
// the record is full or the name does not fit.
int RecordTemporary(int folder_fd, const char* name) noexcept;

// Takes a file out of the record (slot as RecordTemporary returned; -1 is
// ignored).  It does not remove the file.
void ForgetTemporary(int slot) noexcept;

// The number of files that are recorded now.
int RecordedTemporaryCount() noexcept;

// Blocks the cleanup signals on the calling thread while it lives, so that a
// step such as "create a file, then record it" is never cut in two by them.
class CleanupSignalsBlocked {
 public:
  CleanupSignalsBlocked();
  ~CleanupSignalsBlocked();
  CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
  CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_INTERRUPT_CLEANUP_H_
