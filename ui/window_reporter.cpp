#include "ui/window_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "ui/text_bytes.h"

namespace leafwright {

void EndProgram() {
  std::fflush(nullptr);
  // Qt's own clean-up is not run: the window simply goes away with the
  // process, as after any sudden end.
  std::_Exit(0);
}

WindowReporter::WindowReporter(FrameDialogs& dialogs,
                               std::function<void()> end_program)
    : dialogs_(dialogs), end_program_(std::move(end_program)) {}

void WindowReporter::ReportMessage(const std::string& text) {
  dialogs_.ShowMessage(DisplayText(text));
}

void WindowReporter::FatalStop(const std::string& text) {
  ReportMessage(text);
  end_program_();
}

}  // namespace leafwright
