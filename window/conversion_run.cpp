#include "window/conversion_run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "conversion/driver.h"

namespace leafwright {

// What the conversion's thread and the window's thread share.  Posted tasks
// hold it, so that a task that runs after the run is gone finds it.
struct ConversionRun::Shared {
  Shared(Reporter& reporter, FrameView& window, ProgressCallback on_progress,
         FinishedCallback on_finished)
      : window_reporter(reporter),
        view(window),
        progressed(std::move(on_progress)),
        finished(std::move(on_finished)) {}

  // A message waiting for the window's thread to show it.
  struct Message {
    std::function<void()> show;
    bool shown = false;
  };

  // Runs show on the window's thread and waits until it has run.
  void OnWindowThread(std::function<void()> show) {
    Message message{std::move(show)};
    std::unique_lock<std::mutex> lock(mutex);
    messages.push_back(&message);
    lock.unlock();
    PostDeliver();
    lock.lock();
    changed.wait(lock, [&message] { return message.shown; });
  }

  void PostProgress(std::uint64_t now_done, std::uint64_t now_total,
                    std::uint64_t now_bytes) {
    done = now_done;
    total = now_total;
    bytes = now_bytes;
    if (progress_posted.exchange(true)) return;  // one call is on its way
    PostDeliver();
  }

  void PostPagesFound(std::uint64_t now_found) {
    found = now_found;
    if (found_posted.exchange(true)) return;  // one call is on its way
    PostDeliver();
  }

  void End(ConversionOutcome how, std::string text) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      outcome = how;
      error_box_text = std::move(text);
      ended = true;
    }
    changed.notify_all();
    PostDeliver();
  }

  void PostDeliver() {
    std::shared_ptr<Shared> self = weak_self.lock();
    view.Post([self] { self->Deliver(); });
  }

  // On the window's thread: what the conversion has to tell, in order.
  void Deliver() {
    if (!alive) return;
    ShowMessages(true);
    bool now_ended;
    {
      std::lock_guard<std::mutex> lock(mutex);
      now_ended = ended;
    }
    // The conversion's last figures were posted before its end.
    PassPagesFound();
    PassProgress();
    if (now_ended && !finish_told) {
      finish_told = true;
      // The run may be deleted from here on: nothing follows.
      finished(outcome, error_box_text);
    }
  }

  // Passes the latest figures on, when there are new ones.
  void PassProgress() {
    if (progress_posted.exchange(false)) progressed(done, total, bytes);
  }

  // Passes the number of pages found on, when there is a new one.
  void PassPagesFound() {
    if (found_posted.exchange(false) && pages_found) pages_found(found);
  }

  // Shows the messages waiting, each taken off the queue before its box
  // opens (a box runs the window's events, and this again).  With
  // progress, the figures the conversion reported before a message are
  // passed on before its box opens.
  void ShowMessages(bool with_progress) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!messages.empty()) {
      Message* message = messages.front();
      messages.pop_front();
      lock.unlock();
      if (with_progress) {
        PassPagesFound();
        PassProgress();
      }
      message->show();
      lock.lock();
      message->shown = true;
      changed.notify_all();
    }
  }

  // The reporter the conversion is given on its own thread.
  class ThreadReporter : public Reporter {
   public:
    explicit ThreadReporter(Shared& shared) : shared_(shared) {}

    // The pages that were missing reach the window with the success they
    // belong to, so a run that ends otherwise leaves none for the next.
    void ReportSuccess(const std::string& output_file_name,
                       const std::string& reason) override {
      shared_.OnWindowThread([this, &output_file_name, &reason] {
        if (!missing_.empty()) shared_.window_reporter.MissingPages(missing_);
        shared_.window_reporter.ReportSuccess(output_file_name, reason);
      });
    }
    void ReportMessage(const std::string& text) override {
      shared_.OnWindowThread(
          [this, &text] { shared_.window_reporter.ReportMessage(text); });
    }
    void FatalStop(const std::string& text) override {
      shared_.OnWindowThread(
          [this, &text] { shared_.window_reporter.FatalStop(text); });
    }
    void Progress(std::size_t done, std::size_t total,
                  std::uint64_t bytes) override {
      shared_.PostProgress(done, total, bytes);
    }
    void PagesFound(std::size_t found) override {
      shared_.PostPagesFound(found);
    }
    void MissingPages(const std::vector<MissingPage>& missing) override {
      missing_ = missing;
    }
    bool CancelRequested() override { return shared_.cancel_requested; }

   private:
    Shared& shared_;
    std::vector<MissingPage> missing_;
  };

  Reporter& window_reporter;
  FrameView& view;
  ProgressCallback progressed;
  FinishedCallback finished;
  PagesFoundCallback pages_found;
  std::weak_ptr<Shared> weak_self;
  std::atomic<bool> cancel_requested{false};

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Message*> messages;
  bool ended = false;
  ConversionOutcome outcome = ConversionOutcome::kFatalStop;
  std::string error_box_text;

  // The latest figures, and whether a call to pass them on is under way.
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<std::uint64_t> bytes{0};
  std::atomic<bool> progress_posted{false};
  // The latest number of pages found, and whether a call is under way.
  std::atomic<std::uint64_t> found{0};
  std::atomic<bool> found_posted{false};

  // The window's thread only.
  bool alive = true;
  bool finish_told = false;
};

ConversionRun::ConversionRun(Converter converter, ConversionRequest request,
                             Reporter& window_reporter, FrameView& view,
                             ProgressCallback progressed,
                             FinishedCallback finished)
    : converter_(std::move(converter)),
      request_(std::move(request)),
      shared_(std::make_shared<Shared>(
          window_reporter, view, std::move(progressed), std::move(finished))) {
  shared_->weak_self = shared_;
}

ConversionRun::~ConversionRun() {
  if (thread_.joinable()) {
    // A run that goes while its conversion runs cancels it; a message the
    // conversion is waiting to show is still shown meanwhile.
    shared_->cancel_requested = true;
    for (;;) {
      shared_->ShowMessages(false);
      std::unique_lock<std::mutex> lock(shared_->mutex);
      if (shared_->ended) break;
      shared_->changed.wait_for(lock, std::chrono::milliseconds(20), [this] {
        return shared_->ended || !shared_->messages.empty();
      });
    }
    thread_.join();
  }
  shared_->alive = false;
}

void ConversionRun::OnPagesFound(PagesFoundCallback found_pages) {
  shared_->pages_found = std::move(found_pages);
}

void ConversionRun::Start() {
  thread_ = std::thread([this] { Run(); });
}

void ConversionRun::Cancel() { shared_->cancel_requested = true; }

bool ConversionRun::CancelAsked() const { return shared_->cancel_requested; }

void ConversionRun::Run() {
  Shared::ThreadReporter reporter(*shared_);
  ConversionOutcome outcome = ConversionOutcome::kFatalStop;
  std::string error_box_text;
  try {
    outcome = converter_(request_, reporter);
  } catch (...) {
    outcome = ConversionOutcome::kFatalStop;
    error_box_text = FailureText(std::current_exception());
  }
  shared_->End(outcome, std::move(error_box_text));
}

}  // namespace leafwright
