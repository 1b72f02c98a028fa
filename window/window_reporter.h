// The converter's messages as the window shows them.
//
// ReportMessage shows the message's first line in the message dialog with
// its reason (the second line, if any) as the box's detail, and returns when
// the user has closed it.  The success message offers to open the book or
// its folder; the pages that were missing (MissingPages, just before the
// success) are its details: one a line with the page that linked them, at
// most kMissingPagesShown, then "and N more".  FatalStop shows its text the same way, with the error icon;
// the window then goes on with its book, its boxes and its output choice as
// they were.
//
// A WindowReporter runs on the window's thread; a conversion that runs on
// another thread reaches it through ConversionRun (conversion_run.h).

#ifndef LEAFWRIGHT_WINDOW_WINDOW_REPORTER_H_
#define LEAFWRIGHT_WINDOW_WINDOW_REPORTER_H_

#include <cstddef>
#include <string>
#include <vector>

#include "conversion/files/report.h"
#include "window/frame_dialogs.h"

namespace leafwright {

// How many missing pages the success box lists at most.
constexpr std::size_t kMissingPagesShown = 50;

// The success box's details for the pages that were missing: one a line
// (MissingPageLine), the first kMissingPagesShown, then "and N more" for
// the rest; empty for none.
std::string MissingPagesDetails(const std::vector<MissingPage>& missing);

class WindowReporter : public Reporter {
 public:
  explicit WindowReporter(FrameDialogs& dialogs);

  void ReportSuccess(const std::string& output_file_name,
                     const std::string& reason) override;
  void ReportMessage(const std::string& text) override;
  void FatalStop(const std::string& text) override;
  void MissingPages(const std::vector<MissingPage>& missing) override;

 private:
  FrameDialogs& dialogs_;
  // The pages that were missing, for the next success.
  std::vector<MissingPage> missing_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_WINDOW_REPORTER_H_
