// Path rules on POSIX: '/' alone separates; names are compared byte for
// byte.

#include "conversion/files/path_rules.h"

namespace leafwright {

bool IsPathSeparator(char c) { return c == '/'; }

char PreferredSeparator() { return '/'; }

bool IsAbsolutePath(std::string_view path) {
  return !path.empty() && path[0] == '/';
}

std::string FileNameKey(std::string_view name) { return std::string(name); }

std::string HoldableFileName(std::string name) { return name; }

}  // namespace leafwright
