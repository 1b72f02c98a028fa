// The file system on Windows: handles opened by CreateFileW with share
// modes, paths in UTF-16 with the long-path prefix where needed.

#include "conversion/files/file_system.h"

#include <windows.h>

#include <string>

#include "conversion/files/path_rules.h"
#include "conversion/files/text_file.h"
#include "conversion/files/windows_text.h"

namespace leafwright {
namespace {

// The longest name of one folder entry.
constexpr std::size_t kLongestName = 255;

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle FromHandle(HANDLE handle) {
  return reinterpret_cast<FileHandle>(handle);
}

FileStatus Failed(int code, DWORD error) {
  return FileStatus{code, FailureReason(code, static_cast<int>(error))};
}

FileStatus FromError(DWORD error) {
  return Failed(FailureCodeFromWindowsError(error), error);
}

FileStatus LastError() { return FromError(GetLastError()); }

std::string FolderOf(const std::string& path) {
  std::size_t start = LastComponentStart(path);
  if (start == 0) return ".";
  return path.substr(0, start);
}

// The path as the program shows it: without the \\?\ prefix that
// GetFinalPathNameByHandleW and long paths carry.
std::string WithoutLongPathPrefix(std::wstring path) {
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
    path = L"\\\\" + path.substr(8);
  } else if (path.compare(0, 4, L"\\\\?\\") == 0) {
    path = path.substr(4);
  }
  return WideToUtf8(path);
}

HANDLE OpenHandle(const std::string& path, DWORD access, DWORD share,
                  DWORD disposition, DWORD flags) {
  return CreateFileW(WindowsPath(path).c_str(), access, share, nullptr,
                     disposition, flags, nullptr);
}

// A handle that only asks what the file is: any file, folder or device,
// whoever else has it open.
HANDLE OpenToInspect(const std::string& path) {
  return OpenHandle(path, FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

FileStatus DescribeHandle(HANDLE handle, FileInfo* info) {
  *info = FileInfo();
  if (GetFileType(handle) != FILE_TYPE_DISK) return FileStatus{};
  BY_HANDLE_FILE_INFORMATION data;
  if (!GetFileInformationByHandle(handle, &data)) return LastError();
  info->folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info->regular = !info->folder;
  info->size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
               data.nFileSizeLow;
  info->volume = data.dwVolumeSerialNumber;
  info->index = (static_cast<std::uint64_t>(data.nFileIndexHigh) << 32) |
                data.nFileIndexLow;
  return FileStatus{};
}

// The path of the open file with every link resolved; where the system
// cannot tell (wine, for a path longer than 260 characters), the full form
// of the name it was opened by.
FileStatus FinalPath(HANDLE handle, const std::string& path,
                     std::string* real) {
  // Room for most paths; a longer one is asked again with the room it
  // needs (the call then gives the size with its terminating zero).
  std::wstring final_path(MAX_PATH + 1, L'\0');
  DWORD size = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    size = GetFinalPathNameByHandleW(handle, final_path.data(),
                                     static_cast<DWORD>(final_path.size()),
                                     FILE_NAME_NORMALIZED);
    if (size < final_path.size()) break;
    final_path.assign(size, L'\0');
  }
  if (size == 0 || size >= final_path.size()) {
    *real = WithoutLongPathPrefix(WindowsPath(path));
    return FileStatus{};
  }
  final_path.resize(size);
  *real = WithoutLongPathPrefix(final_path);
  return FileStatus{};
}

// A missing file is 2; a missing folder on the way, or one that is a file,
// is 3.
FileStatus OpenFailure(DWORD error, const std::string& path) {
  if (error == ERROR_FILE_NOT_FOUND) {
    DWORD attributes = GetFileAttributesW(WindowsPath(FolderOf(path)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      return Failed(3, error);
    }
  }
  return FromError(error);
}

class WindowsFileSystem : public FileSystem {
 public:
  FileStatus OpenForReading(const std::string& path,
                            FileHandle* file) override {
    *file = kNoFile;
    // Others may read the file meanwhile, but neither write nor delete it.
    HANDLE handle = OpenHandle(path, GENERIC_READ, FILE_SHARE_READ,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return OpenFailure(GetLastError(), path);
    *file = FromHandle(handle);
    // Only a file on a disk has an end: a pipe or a device would keep the
    // conversion waiting or reading forever.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      return FileStatus{5, "not a regular file"};
    }
    return FileStatus{};
  }

  FileStatus OpenForWriting(const std::string& path,
                            FileHandle* file) override {
    *file = kNoFile;
    // Nobody else may open the file meanwhile; it is emptied only once that
    // is sure, so a refused open changes nothing.
    HANDLE handle = OpenHandle(path, GENERIC_WRITE, 0, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return OpenFailure(GetLastError(), path);
    *file = FromHandle(handle);
    if (GetFileType(handle) == FILE_TYPE_DISK && !SetEndOfFile(handle)) {
      return LastError();
    }
    return FileStatus{};
  }

  FileStatus OpenToReplace(const std::string& path,
                           FileHandle* file) override {
    *file = kNoFile;
    HANDLE handle = OpenHandle(path, GENERIC_WRITE, 0, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL);
    if (handle == INVALID_HANDLE_VALUE) return OpenFailure(GetLastError(), path);
    *file = FromHandle(handle);
    return FileStatus{};
  }

  // The share mode of the open does what the locks do on POSIX.
  FileStatus LockShared(FileHandle) override { return FileStatus{}; }
  FileStatus LockExclusive(FileHandle) override { return FileStatus{}; }

  FileStatus Read(FileHandle file, char* buffer, std::size_t count,
                  std::size_t* got) override {
    *got = 0;
    DWORD read = 0;
    DWORD ask = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    if (!ReadFile(Handle(file), buffer, ask, &read, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
        return FileStatus{};
      }
      return FromError(error);
    }
    *got = read;
    return FileStatus{};
  }

  FileStatus ReadAt(FileHandle file, std::uint64_t offset, char* buffer,
                    std::size_t count, std::size_t* got) override {
    // A read at an offset moves the place of a synchronous handle: it is
    // put back afterwards.
    std::uint64_t place = 0;
    FileStatus status = Tell(file, &place);
    if (!status.ok()) return status;
    *got = 0;
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    DWORD ask = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
    if (!ReadFile(Handle(file), buffer, ask, &read, &at)) {
      DWORD error = GetLastError();
      if (error != ERROR_HANDLE_EOF) {
        Seek(file, place);
        return FromError(error);
      }
      read = 0;
    }
    *got = read;
    return Seek(file, place);
  }

  FileStatus Write(FileHandle file, const char* bytes,
                   std::size_t count) override {
    std::size_t done = 0;
    while (done < count) {
      std::size_t left = count - done;
      DWORD ask = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
      DWORD written = 0;
      if (!WriteFile(Handle(file), bytes + done, ask, &written, nullptr)) {
        return LastError();
      }
      if (written == 0) return Failed(101, ERROR_DISK_FULL);
      done += written;
    }
    return FileStatus{};
  }

  FileStatus Tell(FileHandle file, std::uint64_t* offset) override {
    LARGE_INTEGER zero = {};
    LARGE_INTEGER at;
    if (!SetFilePointerEx(Handle(file), zero, &at, FILE_CURRENT)) {
      return LastError();
    }
    *offset = static_cast<std::uint64_t>(at.QuadPart);
    return FileStatus{};
  }

  FileStatus Seek(FileHandle file, std::uint64_t offset) override {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(Handle(file), to, nullptr, FILE_BEGIN)) {
      return LastError();
    }
    return FileStatus{};
  }

  FileStatus Sync(FileHandle file) override {
    if (!FlushFileBuffers(Handle(file))) return LastError();
    return FileStatus{};
  }

  void StartWriteback(FileHandle) override {}

  FileStatus Close(FileHandle file) override {
    if (!CloseHandle(Handle(file))) return LastError();
    return FileStatus{};
  }

  FileStatus Duplicate(FileHandle file, FileHandle* copy) override {
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), Handle(file),
                         GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
      return LastError();
    }
    *copy = FromHandle(duplicate);
    return FileStatus{};
  }

  FileStatus Describe(FileHandle file, FileInfo* info) override {
    return DescribeHandle(Handle(file), info);
  }

  FileStatus Inspect(const std::string& path, FileInfo* info) override {
    HANDLE handle = OpenToInspect(path);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    FileStatus status = DescribeHandle(handle, info);
    CloseHandle(handle);
    return status;
  }

  FileStatus RealPath(const std::string& path, std::string* real) override {
    HANDLE handle = OpenToInspect(path);
    if (handle == INVALID_HANDLE_VALUE) return LastError();
    FileStatus status = FinalPath(handle, path, real);
    CloseHandle(handle);
    return status;
  }

  FileStatus RealPathOfOpenFile(FileHandle file, const std::string& path,
                                std::string* real) override {
    return FinalPath(Handle(file), path, real);
  }

  FileStatus CanonicalPath(const std::string& path,
                           std::string* canonical) override {
    if (RealPath(path, canonical).ok()) return FileStatus{};
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return OpenFailure(error, path);
    std::string folder;
    FileStatus status = RealPath(FolderOf(path), &folder);
    if (!status.ok()) return Failed(3, ERROR_PATH_NOT_FOUND);
    FileInfo info;
    if (!Inspect(folder, &info).ok() || !info.folder) {
      return Failed(3, ERROR_DIRECTORY);
    }
    std::string name = path.substr(LastComponentStart(path));
    if (Utf8ToWide(name).size() > kLongestName) {
      return Failed(206, ERROR_FILENAME_EXCED_RANGE);
    }
    if (!IsPathSeparator(folder.back())) folder += '\\';
    *canonical = folder + name;
    return FileStatus{};
  }

  FileStatus Remove(const std::string& path) override {
    if (!DeleteFileW(WindowsPath(path).c_str())) return LastError();
    return FileStatus{};
  }

  FileStatus CurrentFolder(std::string* folder) override {
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    size = GetCurrentDirectoryW(size, path.data());
    if (size == 0 || size >= path.size()) return LastError();
    path.resize(size);
    *folder = WithoutLongPathPrefix(path);
    return FileStatus{};
  }

  FileStatus CreateScratchFile(const std::string& folder,
                               FileHandle* file) override {
    // In folder, where the output goes, so that it has room; else in the
    // system's folder for temporary files.
    FileStatus status = CreateScratchFileIn(folder.empty() ? "." : folder, file);
    if (status.ok()) return status;
    wchar_t temporary[MAX_PATH + 1];
    DWORD size = GetTempPathW(MAX_PATH + 1, temporary);
    if (size == 0 || size > MAX_PATH) return status;
    return CreateScratchFileIn(WideToUtf8(std::wstring(temporary, size)), file);
  }

 private:
  // A hidden file that the system deletes when its last handle closes.
  FileStatus CreateScratchFileIn(const std::string& folder, FileHandle* file) {
    std::wstring base = WindowsPath(folder);
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::wstring path = base + FreshHiddenName(L".leafwright-spool-");
      HANDLE handle = CreateFileW(
          path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
          FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY |
              FILE_FLAG_DELETE_ON_CLOSE,
          nullptr);
      if (handle != INVALID_HANDLE_VALUE) {
        *file = FromHandle(handle);
        return FileStatus{};
      }
      DWORD error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        return FromError(error);
      }
    }
    return FromError(ERROR_FILE_EXISTS);
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static WindowsFileSystem system;
  return system;
}

}  // namespace leafwright
