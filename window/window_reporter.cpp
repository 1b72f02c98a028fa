#include "window/window_reporter.h"

#include "conversion/conversion.h"

namespace leafwright {

WindowReporter::WindowReporter(FrameDialogs& dialogs) : dialogs_(dialogs) {}

void WindowReporter::ReportSuccess(const std::string& output_file_name,
                                   const std::string& reason) {
  dialogs_.ShowSuccess(WithReason(SuccessMessage(output_file_name), reason),
                       output_file_name);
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
