// UTF-8 and UTF-16 at the Windows API, long paths, and the system's error
// texts.

#include "conversion/files/windows_text.h"

#include <windows.h>

#include <string>

namespace leafwright {
namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr unsigned long kDiskQuotaExceeded = 1295;

}  // namespace

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return std::wstring();
  // The first call only measures. The length is passed explicitly, so no terminator is counted and
  // the second call fills the string exactly. Empty text has returned already because the API
  // treats a length of 0 as an error.
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      wide.data(), size);
  return wide;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return std::string();
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(),
                                 static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                      narrow.data(), size, nullptr, nullptr);
  return narrow;
}

std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = Utf8ToWide(path);
  // Tested before the slashes are turned, because Windows takes a prefixed path literally.
  if (wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (wide.empty()) return wide;
  // Without a buffer the result counts the terminator; the filling call below returns the length
  // without it. For C:\a that is 5, then 4, so a second result as large as the buffer means the
  // path did not fit, and the path is returned without being made absolute.
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (size == 0 || size >= full.size()) return wide;
  full.resize(size);
  // Folders are limited to 248 characters without the prefix.
  if (full.size() < 248) return full;
  // A share path swaps its two leading backslashes for the prefix: \\server\share\x becomes
  // \\?\UNC\server\share\x.
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast; it must be
  // released with LocalFree once copied. Inserts such as %1 stay as they are, since no arguments
  // are passed.
  DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (size == 0 || text == nullptr) {
    return "Windows error " + std::to_string(error);
  }
  std::wstring wide(text, size);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' ||
                           wide.back() == L' ' || wide.back() == L'.')) {
    wide.pop_back();
  }
  return WideToUtf8(wide);
}

std::wstring FreshHiddenName(std::wstring_view prefix) {
  static const wchar_t kAlphabet[] =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The process, the clock and a count of the names drawn differ enough
  // between tries: a taken name is simply drawn again.
  static unsigned long long drawn = 0;
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  unsigned long long seed =
      (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
      static_cast<unsigned long long>(counter.QuadPart) ^ (++drawn * 2654435761u);
  std::wstring name(prefix);
  for (int i = 0; i < 6; ++i) {
    // One step of a linear congruential generator, wrapping modulo 2^64. The character is taken
    // from the upper bits because the low bits of such a generator repeat after short periods. The
    // -1 leaves out the alphabet's terminating null, so the index runs from 0 to 61.
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    name += kAlphabet[(seed >> 33) % (sizeof kAlphabet / sizeof kAlphabet[0] - 1)];
  }
  return name;
}

int FailureCodeFromWindowsError(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return 2;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return 3;
    case ERROR_TOO_MANY_OPEN_FILES: return 4;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CANNOT_MAKE: return 5;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return 32;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kDiskQuotaExceeded: return 101;
    case ERROR_FILENAME_EXCED_RANGE: return 206;
    // The offset keeps other errors apart from the codes above: 31 becomes 1031.
    default: return 1000 + static_cast<int>(error);
  }
}

}  // namespace leafwright
