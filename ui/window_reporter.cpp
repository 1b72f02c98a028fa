/*
 * Turns the converter's byte strings into texts with DisplayText and shows them through the
 * FrameDialogs it was given. The dialogs are held by reference and must outlive the reporter.
 */
#include "ui/window_reporter.h"

#include "conversion/conversion.h"
#include "ui/text_bytes.h"

namespace leafwright {

WindowReporter::WindowReporter(FrameDialogs& dialogs) : dialogs_(dialogs) {}

void WindowReporter::ReportSuccess(const std::string& output_file_name,
                                   const std::string& reason) {
  dialogs_.ShowSuccess(
      DisplayText(WithReason(SuccessMessage(output_file_name), reason)),
                       DisplayText(output_file_name));
}

void WindowReporter::ReportMessage(const std::string& text) {
  // Splitting comes before decoding, so the dialog gets the reason as a text of its own.
  const MessageLines lines = SplitReason(text);
  dialogs_.ShowMessage(DisplayText(lines.first), DisplayText(lines.reason));
}

void WindowReporter::FatalStop(const std::string& text) {
  const MessageLines lines = SplitReason(text);
  dialogs_.ShowFatalMessage(DisplayText(lines.first), DisplayText(lines.reason));
}

}  // namespace leafwright
