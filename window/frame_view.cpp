/*
 * Gives views a default text for a byte count, in steps of 1024.
 */
#include "window/frame_view.h"

#include <cstdio>

namespace leafwright {

std::string FrameView::DataSize(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " bytes";
  static const char* const kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
  double amount = static_cast<double>(bytes);
  // Only 1024 or more gets here, so the loop reaches index 0 at least: 1536 becomes "1.5 kB".
  int unit = -1;
  while (amount >= 1024 && unit + 1 < 6) {
    amount /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", amount, kUnits[unit]);
  return text;
}

}  // namespace leafwright
