// Failure codes and reasons from errno.

#include <cerrno>
#include <cstring>
#include <string>

#include "conversion/files/text_file.h"

namespace leafwright {

// Translates between errno, the program's failure codes and the text shown to a person. An errno
// without a class of its own becomes 1000 plus itself, which FailureReason undoes: EIO, 5 on
// Linux, travels as 1005.
int FailureCodeFromErrno(int error_number) {
  switch (error_number) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EWOULDBLOCK: return kSharingConflict;
    case ENOSPC:
    case EDQUOT: return 101;
    case ENAMETOOLONG: return 206;
    default: return 1000 + error_number;
  }
}

std::string SystemErrorText(int error_number) {
  char buffer[256];
  // The GNU strerror_r gives a text that may or may not be in buffer.
  return strerror_r(error_number, buffer, sizeof buffer);
}

std::string FailureReason(int code, int error_number) {
  if (code == kSharingConflict) return "the file is in use";
  // The errno's own text is used only where it agrees with the code, so EISDIR under code 5 is not
  // flattened to EACCES's text. OpenFailure pairs code 3 with ENOENT, which maps to 2, hence the
  // extra case.
  const bool from_errno =
      error_number != 0 &&
      (FailureCodeFromErrno(error_number) == code ||
       (code == 3 && error_number == ENOENT));
  if (from_errno) return SystemErrorText(error_number);
  switch (code) {
    case 2:
    case 3: return SystemErrorText(ENOENT);
    case 4: return SystemErrorText(EMFILE);
    case 5: return SystemErrorText(EACCES);
    case 101: return SystemErrorText(ENOSPC);
    case 206: return SystemErrorText(ENAMETOOLONG);
    default:
      if (code > 1000) return SystemErrorText(code - 1000);
      return InOutMessage(code);
  }
}

}  // namespace leafwright
