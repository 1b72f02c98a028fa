// Failure codes and reasons from Windows' error codes (GetLastError), and
// from the C runtime's errno.

#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "conversion/files/text_file.h"
#include "conversion/files/windows_text.h"

namespace leafwright {

// The C runtime's errno values, numbered as on POSIX (the runtime has no
// EDQUOT).  The file layer itself works with Windows' error codes.
int FailureCodeFromErrno(int error_number) {
  static constexpr std::pair<int, int> kCodes[] = {
      {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4},        {ENFILE, 4},
      {EACCES, 5},  {EPERM, 5},   {EISDIR, 5},        {EROFS, 5},
      {ENOSPC, 101}, {ENAMETOOLONG, 206}, {EWOULDBLOCK, kSharingConflict}};
  for (const auto& [error, code] : kCodes) {
    if (error == error_number) return code;
  }
  return 1000 + error_number;
}

std::string SystemErrorText(int error_number) {
  return std::strerror(error_number);
}

// error is a Windows error code here.
std::string FailureReason(int code, int error) {
  if (code == kSharingConflict) return "the file is in use";
  if (error != 0 &&
      FailureCodeFromWindowsError(static_cast<unsigned long>(error)) == code) {
    return WindowsErrorText(static_cast<unsigned long>(error));
  }
  switch (code) {
    case 2: return WindowsErrorText(ERROR_FILE_NOT_FOUND);
    case 3: return WindowsErrorText(ERROR_PATH_NOT_FOUND);
    case 4: return WindowsErrorText(ERROR_TOO_MANY_OPEN_FILES);
    case 5: return WindowsErrorText(ERROR_ACCESS_DENIED);
    case 101: return WindowsErrorText(ERROR_DISK_FULL);
    case 206: return WindowsErrorText(ERROR_FILENAME_EXCED_RANGE);
    default:
      if (code > 1000) {
        return WindowsErrorText(static_cast<unsigned long>(code - 1000));
      }
      return InOutMessage(code);
  }
}

}  // namespace leafwright
