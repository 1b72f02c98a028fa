#include "window/frame_dialogs.h"

#include "conversion/files/path_rules.h"
#include "conversion/files/report.h"

namespace leafwright {

std::string BoxCaption(const std::string& program_path) {
  std::string caption =
      ApplicationTitle(program_path.substr(LastComponentStart(program_path)));
  if (!caption.empty() && caption[0] >= 'a' && caption[0] <= 'z') {
    caption[0] = static_cast<char>(caption[0] - 'a' + 'A');
  }
  return caption;
}

}  // namespace leafwright
