/*
 * Turns the converter's reports into dialog calls. Missing pages wait in missing_ until the next
 * success takes them; messages and fatal stops leave that list as it is.
 */
#include "window/window_reporter.h"

#include "conversion/conversion.h"

namespace leafwright {

std::string MissingPagesDetails(const std::vector<MissingPage>& missing) {
  std::string details;
  for (std::size_t i = 0; i < missing.size() && i < kMissingPagesShown; ++i) {
    if (!details.empty()) details += '\n';
    details += MissingPageLine(missing[i]);
  }
  // 53 missing pages give 50 lines and "and 3 more"; exactly 50 get no closing line.
  if (missing.size() > kMissingPagesShown) {
    details += "\nand " + std::to_string(missing.size() - kMissingPagesShown) +
               " more";
  }
  return details;
}

WindowReporter::WindowReporter(FrameDialogs& dialogs) : dialogs_(dialogs) {}

void WindowReporter::ReportSuccess(const std::string& output_file_name,
                                   const std::string& reason) {
  // The text is built before the list is cleared, so that a later success does not show these
  // pages again.
  const std::string details = MissingPagesDetails(missing_);
  missing_.clear();
  dialogs_.ShowSuccess(WithReason(SuccessMessage(output_file_name), reason),
                       output_file_name, details);
}

void WindowReporter::MissingPages(const std::vector<MissingPage>& missing) {
  // Replaces an earlier list instead of adding to it.
  missing_ = missing;
}

void WindowReporter::ReportMessage(const std::string& text) {
  const MessageLines lines = SplitReason(text);
  dialogs_.ShowMessage(lines.first, lines.reason);
}

void WindowReporter::FatalStop(const std::string& text) {
  const MessageLines lines = SplitReason(text);
  dialogs_.ShowFatalMessage(lines.first, lines.reason);
}

}  // namespace leafwright
