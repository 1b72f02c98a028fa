// The converter's messages as the window shows them.
//
// ReportMessage shows the text in the message dialog and returns when the
// user has closed it.  FatalStop shows the text the same way and then ends
// the program with exit status 0: by the time it is called the conversion has
// released its files, and nothing of the conversion runs after it.

#ifndef LEAFWRIGHT_UI_WINDOW_REPORTER_H_
#define LEAFWRIGHT_UI_WINDOW_REPORTER_H_

#include <functional>
#include <string>

#include "conversion/files/report.h"
#include "ui/frame_dialogs.h"

namespace leafwright {

// Ends the process at once with exit status 0.
[[noreturn]] void EndProgram();

class WindowReporter : public Reporter {
 public:
  // end_program runs after a fatal message has been closed; tests give one
  // that returns.
  explicit WindowReporter(FrameDialogs& dialogs,
                          std::function<void()> end_program = EndProgram);

  void ReportMessage(const std::string& text) override;
  void FatalStop(const std::string& text) override;

 private:
  FrameDialogs& dialogs_;
  std::function<void()> end_program_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_WINDOW_REPORTER_H_
