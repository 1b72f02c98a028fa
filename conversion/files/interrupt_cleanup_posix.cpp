// The record of temporary files and the signal handlers that remove them.

#include "conversion/files/interrupt_cleanup.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace leafwright {
namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A slot is free, being filled or emptied by the program, or holds a file
// that the handler removes.
enum SlotState : int { kFree, kBusy, kRecorded };

struct Slot {
  std::atomic<int> state{kFree};
  int folder_fd = -1;
  char name[NAME_MAX + 1] = {};
};

// A conversion holds one temporary at a time; the rest is room to spare.
constexpr int kSlotCount = 32;
Slot g_slots[kSlotCount];

static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler reads the slots without locks");

void RemoveRecordedTemporaries() {
  for (Slot& slot : g_slots) {
    if (slot.state.load(std::memory_order_acquire) == kRecorded) {
      unlinkat(slot.folder_fd, slot.name, 0);
    }
  }
}

// Removes the recorded files, then lets the signal take its default course:
// the default action is put back, and the signal, which is blocked while its
// handler runs, arrives again as soon as the handler returns.
void RemoveTemporariesAndEnd(int signal_number) {
  int saved_errno = errno;
  RemoveRecordedTemporaries();
  struct sigaction default_action;
  std::memset(&default_action, 0, sizeof default_action);
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  raise(signal_number);
  errno = saved_errno;
}

}  // namespace

void InstallInterruptCleanup() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = RemoveTemporariesAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kCleanupSignals) {
    sigaddset(&action.sa_mask, signal_number);
  }
  for (int signal_number : kCleanupSignals) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) != 0) continue;
    if (current.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

int RecordTemporary(FileHandle folder, FileHandle /*file*/,
                    const char* name) noexcept {
  const int folder_fd = static_cast<int>(folder);
  std::size_t length = std::strlen(name);
  if (length > NAME_MAX) return -1;
  for (int i = 0; i < kSlotCount; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kBusy)) continue;
    g_slots[i].folder_fd = folder_fd;
    std::memcpy(g_slots[i].name, name, length + 1);
    g_slots[i].state.store(kRecorded, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetTemporary(int slot) noexcept {
  if (slot < 0 || slot >= kSlotCount) return;
  g_slots[slot].state.store(kBusy, std::memory_order_release);
  g_slots[slot].folder_fd = -1;
  g_slots[slot].name[0] = '\0';
  g_slots[slot].state.store(kFree, std::memory_order_release);
}

int RecordedTemporaryCount() noexcept {
  int count = 0;
  for (const Slot& slot : g_slots) {
    if (slot.state.load(std::memory_order_acquire) == kRecorded) ++count;
  }
  return count;
}

static_assert(sizeof(sigset_t) <= 128, "CleanupSignalsBlocked holds a sigset_t");

CleanupSignalsBlocked::CleanupSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal_number : kCleanupSignals) sigaddset(&blocked, signal_number);
  pthread_sigmask(SIG_BLOCK, &blocked, reinterpret_cast<sigset_t*>(previous_));
}

CleanupSignalsBlocked::~CleanupSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(previous_),
                  nullptr);
}

}  // namespace leafwright
