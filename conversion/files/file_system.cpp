// Which file system the program uses.

#include "conversion/files/file_system.h"

#include <atomic>

namespace leafwright {
namespace {

std::atomic<FileSystem*> g_testing_files{nullptr};

}  // namespace

FileSystem& Files() {
  FileSystem* files = g_testing_files.load(std::memory_order_acquire);
  return files != nullptr ? *files : SystemFileSystem();
}

void SetFileSystemForTesting(FileSystem* files) {
  g_testing_files.store(files, std::memory_order_release);
}

}  // namespace leafwright
