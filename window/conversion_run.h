// One conversion run off the window's thread.
//
// The conversion runs on a thread of its own (std::thread) so that the
// window keeps answering: it paints, shows progress and takes Cancel.  What
// the conversion tells its reporter reaches the window's thread through
// FrameView::Post: a message is handed to the window's reporter there and
// the conversion waits until the user has closed its box (messages keep
// their order and their moment); progress, and the number of pages found
// before it, are passed on without waiting, the latest figures only, so a
// book of many small pages cannot flood the window; Cancel is a flag that
// the conversion reads at its next page or document.
//
// A file failure (EInOutError) that leaves the conversion is caught on its
// thread and handed back with the end as the error box's text.
//
// The run's callbacks are called on the window's thread only, never after
// the run is gone.  A run that goes while its conversion runs cancels it and
// waits for it; a message the conversion is waiting to show is still shown
// meanwhile.

#ifndef LEAFWRIGHT_WINDOW_CONVERSION_RUN_H_
#define LEAFWRIGHT_WINDOW_CONVERSION_RUN_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "window/frame_view.h"

namespace leafwright {

class ConversionRun {
 public:
  using Converter =
      std::function<ConversionOutcome(const ConversionRequest&, Reporter&)>;
  // The latest figures (Reporter::Progress).
  using ProgressCallback = std::function<void(
      std::uint64_t done, std::uint64_t total, std::uint64_t bytes)>;
  // The number of pages found so far (Reporter::PagesFound).
  using PagesFoundCallback = std::function<void(std::uint64_t found)>;
  // The conversion has ended; error_box_text is the text of a file failure
  // that ended it, empty otherwise.  The run may be deleted from here on.
  using FinishedCallback = std::function<void(
      ConversionOutcome outcome, const std::string& error_box_text)>;

  // window_reporter: used on the window's thread only; view posts to that
  // thread.  Both must outlive the run.
  ConversionRun(Converter converter, ConversionRequest request,
                Reporter& window_reporter, FrameView& view,
                ProgressCallback progressed, FinishedCallback finished);
  ~ConversionRun();

  ConversionRun(const ConversionRun&) = delete;
  ConversionRun& operator=(const ConversionRun&) = delete;

  // Passes the pages found on to found_pages; called before Start.
  void OnPagesFound(PagesFoundCallback found_pages);
  // Starts the conversion on its thread.
  void Start();
  // Asks the conversion to stop at its next page or document.
  void Cancel();
  bool CancelAsked() const;

 private:
  struct Shared;

  void Run();

  Converter converter_;
  ConversionRequest request_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_CONVERSION_RUN_H_
