// What every system shares of its path rules.

#include "conversion/files/path_rules.h"

namespace leafwright {

std::size_t LastComponentStart(std::string_view path) {
  for (std::size_t at = path.size(); at > 0; --at) {
    if (IsPathSeparator(path[at - 1])) return at;
  }
  return 0;
}

}  // namespace leafwright
