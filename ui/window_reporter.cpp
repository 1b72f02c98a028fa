#include "ui/window_reporter.h"

#include "conversion/conversion.h"
#include "ui/text_bytes.h"

namespace leafwright {

WindowReporter::WindowReporter(FrameDialogs& dialogs) : dialogs_(dialogs) {}

void WindowReporter::ReportMessage(const std::string& text) {
  const MessageLines lines = SplitReason(text);
  if (lines.reason.empty() &&
      lines.first.compare(0, kSuccessMessage.size(), kSuccessMessage) == 0) {
    dialogs_.ShowSuccess(DisplayText(lines.first),
                         DisplayText(lines.first.substr(kSuccessMessage.size())));
    return;
  }
  dialogs_.ShowMessage(DisplayText(lines.first), DisplayText(lines.reason));
}

void WindowReporter::FatalStop(const std::string& text) {
  const MessageLines lines = SplitReason(text);
  dialogs_.ShowFatalMessage(DisplayText(lines.first), DisplayText(lines.reason));
}

}  // namespace leafwright
