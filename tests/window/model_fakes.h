// Stand-ins for what the window model talks to, so that it runs without a
// window: a view that records what it is told and runs posted tasks when the
// test lets it, scripted dialogs with std::string texts, and settings kept
// in memory.

#ifndef LEAFWRIGHT_TESTS_WINDOW_MODEL_FAKES_H_
#define LEAFWRIGHT_TESTS_WINDOW_MODEL_FAKES_H_

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/window/scripted_dialogs.h"
#include "window/frame_view.h"
#include "window/remembered_settings.h"

namespace leafwright {
namespace testing {

struct Utf8Texts {
  static std::string FromUtf8(const std::string& text) { return text; }
  static std::string ToUtf8(const std::string& text) { return text; }
};

using ScriptedDialogs =
    ScriptedDialogsOf<std::string, std::vector<std::string>, Utf8Texts>;
using DialogAnswer = ScriptedDialogs::Answer;

inline DialogAnswer Confirm(const std::string& file_name,
                            int filter_index = -1) {
  return DialogAnswer{true, file_name, filter_index};
}
inline DialogAnswer Cancel() { return DialogAnswer{}; }

class FakeView : public FrameView {
 public:
  void ShowSelectedFile(const PathText& text) override { selected = text; }
  void ShowSavedAs(const PathText& text) override { saved_as = text; }
  void SetAuthorAndTitle(const std::string& new_author,
                         const std::string& new_title) override {
    author = new_author;
    title = new_title;
  }
  void EnableConvert(bool enabled) override { convert_enabled = enabled; }
  void ShowConverting(bool now) override { converting = now; }
  void ShowProgress(const ProgressShown& shown) override {
    progress.push_back(shown);
  }
  void SetCaption(const std::string& text) override { caption = text; }
  void SetBusyCursor(bool now) override { busy = now; }
  void CloseNow() override { ++closed; }
  void Post(std::function<void()> task) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
  }

  // Runs the posted tasks, as the window's event loop does, until done()
  // holds; false when it still does not after 20 seconds.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!posted_.wait_until(lock, deadline,
                              [this] { return !tasks_.empty(); })) {
        return false;
      }
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
    }
    return true;
  }

  PathText selected;
  PathText saved_as;
  std::string author;
  std::string title;
  bool convert_enabled = true;
  bool converting = false;
  std::vector<ProgressShown> progress;
  std::string caption;
  bool busy = false;
  int closed = 0;

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

class MemorySettings : public RememberedSettings {
 public:
  std::string Read(const std::string& key,
                   const std::string& fallback) override {
    const auto kept = values.find(key);
    return kept == values.end() ? fallback : kept->second;
  }
  void Write(const std::string& key, const std::string& value) override {
    values[key] = value;
  }

  std::map<std::string, std::string> values;
};

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_WINDOW_MODEL_FAKES_H_
