// The converter's messages as the window shows them.
//
// ReportMessage shows the message's first line in the message dialog with
// its reason (the second line, if any) as the box's detail, and returns when
// the user has closed it.  The success message offers to open the book or
// its folder.  FatalStop shows its text the same way, with the error icon;
// the window then goes on with its book, its boxes and its output choice as
// they were.
//
// A WindowReporter runs on the window's thread; a conversion that runs on
// another thread reaches it through ConversionRun (conversion_run.h).

#ifndef LEAFWRIGHT_WINDOW_WINDOW_REPORTER_H_
#define LEAFWRIGHT_WINDOW_WINDOW_REPORTER_H_

#include <string>

#include "conversion/files/report.h"
#include "window/frame_dialogs.h"

namespace leafwright {

class WindowReporter : public Reporter {
 public:
  explicit WindowReporter(FrameDialogs& dialogs);

  void ReportSuccess(const std::string& output_file_name,
                     const std::string& reason) override;
  void ReportMessage(const std::string& text) override;
  void FatalStop(const std::string& text) override;

 private:
  FrameDialogs& dialogs_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_WINDOW_REPORTER_H_
