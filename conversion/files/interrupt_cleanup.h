// Files that must not outlive an interrupted run.
//
// A file that the program creates only for a while (the named temporary of an
// output, where the file system cannot make an unnamed one) is recorded here
// from the moment it exists until it is gone or has taken its final name.
// InstallInterruptCleanup makes the interrupts remove every recorded file
// and then end the process as the interrupt would have, so that a run that is
// interrupted leaves nothing behind.
//
// POSIX (interrupt_cleanup_posix.cpp): the interrupts are SIGINT, SIGTERM,
// SIGHUP and SIGPIPE.  (SIGKILL cannot be caught: against it only an unnamed
// temporary helps.)  The record is a fixed table that the signal handler
// reads without taking locks or allocating memory.  A file is known by the
// folder it stands in (an open descriptor of that folder, so the file is
// found even when the folder has been moved) and its name inside it.
//
// Windows (interrupt_cleanup_windows.cpp): the interrupts are the console's
// Ctrl+C, Ctrl+Break and its closing (and a logoff or shutdown), which a
// console control handler hears on a thread of its own.  A file is known by
// its open handle, through which it is marked for deletion, so it goes
// however its folder has been renamed meanwhile.

#ifndef LEAFWRIGHT_CONVERSION_FILES_INTERRUPT_CLEANUP_H_
#define LEAFWRIGHT_CONVERSION_FILES_INTERRUPT_CLEANUP_H_

#include <cstdint>

#include "conversion/files/file_system.h"

namespace leafwright {

// Installs the handlers of the interrupts.  A signal that the process was
// started with ignored stays ignored.  Programs call it once at start-up.
void InstallInterruptCleanup();

// Records a file to remove on an interrupt: on POSIX the file `name` in the
// folder open as `folder`; on Windows the file open as `file` (opened with
// the right to delete it).  What is given must stay open while the file is
// recorded.  Returns the record's slot, or -1 when the record is full or the
// name does not fit.
int RecordTemporary(FileHandle folder, FileHandle file,
                    const char* name) noexcept;

// Takes a file out of the record (slot as RecordTemporary returned; -1 is
// ignored).  It does not remove the file.
void ForgetTemporary(int slot) noexcept;

// The number of files that are recorded now.
int RecordedTemporaryCount() noexcept;

// Holds the interrupts off while it lives (POSIX: blocks the cleanup
// signals on the calling thread; Windows: the handler waits for it), so that
// a step such as "create a file, then record it" is never cut in two.
class CleanupSignalsBlocked {
 public:
  CleanupSignalsBlocked();
  ~CleanupSignalsBlocked();
  CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
  CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

 private:
  // The signal mask to restore (a sigset_t on POSIX).
  alignas(8) unsigned char previous_[128];
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_CONVERSION_FILES_INTERRUPT_CLEANUP_H_
