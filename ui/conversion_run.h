// One conversion run off the window's thread.
//
// The conversion runs on a thread of its own so that the window keeps
// answering: it paints, shows progress and takes Cancel.  What the
// conversion tells its reporter reaches the window's thread: a message is
// handed to the window's reporter there and the conversion waits until the
// user has closed its box (messages keep their order and their moment);
// progress is passed on without waiting, the latest figures only, so a book
// of many small pages cannot flood the window; Cancel is a flag that the
// conversion reads at its next page or document.
//
// A file failure (EInOutError) that leaves the conversion is caught on its
// thread and handed back with Finished as the error box's text.

#ifndef LEAFWRIGHT_UI_CONVERSION_RUN_H_
#define LEAFWRIGHT_UI_CONVERSION_RUN_H_

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

#include "conversion/conversion.h"
#include "conversion/files/report.h"

class QThread;

namespace leafwright {

class ConversionRun : public QObject {
  Q_OBJECT

 public:
  using Converter =
      std::function<ConversionOutcome(const ConversionRequest&, Reporter&)>;

  // window_reporter: used on the window's thread only; must outlive the run.
  ConversionRun(Converter converter, ConversionRequest request,
                Reporter& window_reporter, QObject* parent = nullptr);
  ~ConversionRun() override;

  // Starts the conversion on its thread.
  void Start();
  // Asks the conversion to stop at its next page or document.
  void Cancel() { cancel_requested_ = true; }
  bool CancelAsked() const { return cancel_requested_; }

 signals:
  // The latest figures (Reporter::Progress).
  void Progressed(qulonglong done, qulonglong total, qulonglong bytes);
  // The conversion has ended; error_box_text is the text of a file failure
  // that ended it, empty otherwise.  The run may be deleted from here on.
  void Finished(int outcome, const QString& error_box_text);

 private:
  class ThreadReporter;

  void Run();
  void PostProgress(std::size_t done, std::size_t total, std::uint64_t bytes);

  Converter converter_;
  ConversionRequest request_;
  Reporter& window_reporter_;
  QThread* thread_ = nullptr;
  std::atomic<bool> cancel_requested_{false};
  // The latest figures, and whether a call to pass them on is under way.
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<bool> progress_posted_{false};
  // Set on the conversion's thread before it ends.
  ConversionOutcome outcome_ = ConversionOutcome::kFatalStop;
  QString error_box_text_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_CONVERSION_RUN_H_
