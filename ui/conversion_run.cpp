/*
 * Moves calls between the conversion's thread and the thread this object lives on. Start launches
 * Run, which hands the converter a ThreadReporter: its messages block until shown, while its
 * progress goes through atomics and a queued call. The outcome and error text need no lock,
 * because they are read only once the thread has finished.
 */
#include "ui/conversion_run.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <utility>

#include "conversion/files/text_file.h"
#include "ui/text_bytes.h"

namespace leafwright {

// The reporter the conversion is given on its own thread.
class ConversionRun::ThreadReporter : public Reporter {
 public:
  explicit ThreadReporter(ConversionRun& run) : run_(run) {}

  void ReportSuccess(const std::string& output_file_name,
                     const std::string& reason) override {
    OnWindowThread([this, &output_file_name, &reason] {
      run_.window_reporter_.ReportSuccess(output_file_name, reason);
    });
  }
  void ReportMessage(const std::string& text) override {
    OnWindowThread([this, &text] { run_.window_reporter_.ReportMessage(text); });
  }
  void FatalStop(const std::string& text) override {
    OnWindowThread([this, &text] { run_.window_reporter_.FatalStop(text); });
  }
  void Progress(std::size_t done, std::size_t total,
                std::uint64_t bytes) override {
    run_.PostProgress(done, total, bytes);
  }
  // Reads the atomic flag directly, so asking costs no trip to the window's thread.
  bool CancelRequested() override { return run_.cancel_requested_; }

 private:
  // Runs show on the window's thread and waits until it has run.
  void OnWindowThread(const std::function<void()>& show) {
    // Blocking keeps the references captured by show valid. Calling this from the window's own
    // thread would deadlock.
    QMetaObject::invokeMethod(&run_, show, Qt::BlockingQueuedConnection);
  }

  ConversionRun& run_;
};

ConversionRun::ConversionRun(Converter converter, ConversionRequest request,
                             Reporter& window_reporter, QObject* parent)
    : QObject(parent),
      converter_(std::move(converter)),
      request_(std::move(request)),
      window_reporter_(window_reporter) {}

ConversionRun::~ConversionRun() {
  if (thread_ == nullptr) return;
  // A run that goes while its conversion runs cancels it; a message the
  // conversion is waiting to show is still shown meanwhile.
  cancel_requested_ = true;
  while (!thread_->wait(20)) QCoreApplication::processEvents();
  // Reached only after wait has returned true, as a QThread must not be deleted while it runs.
  delete thread_;
}

void ConversionRun::Start() {
  thread_ = QThread::create([this] { Run(); });
  // Connected before the start so that a very short run is not missed; with this as context, the
  // lambda runs on this object's thread.
  connect(thread_, &QThread::finished, this,
          [this] { emit Finished(static_cast<int>(outcome_), error_box_text_); });
  thread_->start();
}

void ConversionRun::Run() {
  ThreadReporter reporter(*this);
  // An exception that left the thread's function would end the program, so each one becomes a
  // fatal outcome with a text.
  try {
    outcome_ = converter_(request_, reporter);
  } catch (const std::exception& failure) {
    outcome_ = ConversionOutcome::kFatalStop;
    error_box_text_ = DisplayText(ErrorBoxText(failure.what()));
  } catch (...) {
    outcome_ = ConversionOutcome::kFatalStop;
    error_box_text_ = QStringLiteral("Unknown failure.");
  }
}

void ConversionRun::PostProgress(std::size_t done, std::size_t total,
                                 std::uint64_t bytes) {
  done_ = done;
  total_ = total;
  bytes_ = bytes;
  // The figures are stored before this test, so a call already queued picks them up: if 6 and 7
  // arrive while the call for 5 waits, one signal carries 7.
  if (progress_posted_.exchange(true)) return;  // one call is on its way
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the figures are read; the other way round, an update arriving in between
        // would be neither shown nor posted.
        progress_posted_ = false;
        emit Progressed(done_, total_, bytes_);
      },
      Qt::QueuedConnection);
}

}  // namespace leafwright
