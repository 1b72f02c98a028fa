// The record of temporary files and the console control handler that
// removes them on Windows.

#include "conversion/files/interrupt_cleanup.h"

#include <windows.h>

#include <mutex>

namespace leafwright {
namespace {

// What ends the process as an unhandled Ctrl+C would.
constexpr UINT kInterruptedExitCode = 0xC000013A;  // STATUS_CONTROL_C_EXIT

// A conversion holds one temporary at a time; the rest is room to spare.
constexpr int kSlotCount = 32;

struct Record {
  std::recursive_mutex lock;
  HANDLE files[kSlotCount] = {};
};

Record& TheRecord() {
  static Record record;
  return record;
}

// Marks every recorded file for deletion: it goes when its last handle
// closes, which the end of the process does.
void RemoveRecordedTemporaries() {
  for (HANDLE file : TheRecord().files) {
    if (file == nullptr) continue;
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                               sizeof disposition);
  }
}

BOOL WINAPI RemoveTemporariesAndEnd(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // Waits while the program is between "create" and "record", or moving
  // the finished file into place, and keeps it from going on afterwards.
  TheRecord().lock.lock();
  RemoveRecordedTemporaries();
  ExitProcess(kInterruptedExitCode);
}

}  // namespace

void InstallInterruptCleanup() {
  SetConsoleCtrlHandler(RemoveTemporariesAndEnd, TRUE);
}

int RecordTemporary(FileHandle, FileHandle file, const char*) noexcept {
  if (file == kNoFile) return -1;
  std::lock_guard<std::recursive_mutex> guard(TheRecord().lock);
  for (int i = 0; i < kSlotCount; ++i) {
    if (TheRecord().files[i] != nullptr) continue;
    TheRecord().files[i] = reinterpret_cast<HANDLE>(file);
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) noexcept {
  if (slot < 0 || slot >= kSlotCount) return;
  std::lock_guard<std::recursive_mutex> guard(TheRecord().lock);
  TheRecord().files[slot] = nullptr;
}

int RecordedTemporaryCount() noexcept {
  std::lock_guard<std::recursive_mutex> guard(TheRecord().lock);
  int count = 0;
  for (HANDLE file : TheRecord().files) {
    if (file != nullptr) ++count;
  }
  return count;
}

CleanupSignalsBlocked::CleanupSignalsBlocked() { TheRecord().lock.lock(); }

CleanupSignalsBlocked::~CleanupSignalsBlocked() { TheRecord().lock.unlock(); }

}  // namespace leafwright
