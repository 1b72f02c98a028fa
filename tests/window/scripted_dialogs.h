// A stand-in for the window's dialogs: the file dialogs and the questions
// give the answers a test has queued, the message boxes are recorded
// instead of shown.  Written once for the texts of any test: the model's
// tests record std::string, the Qt window's tests QString
// (tests/ui/scripted_dialogs.h); Texts converts between them and UTF-8.

#ifndef LEAFWRIGHT_TESTS_WINDOW_SCRIPTED_DIALOGS_H_
#define LEAFWRIGHT_TESTS_WINDOW_SCRIPTED_DIALOGS_H_

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "window/frame_dialogs.h"

namespace leafwright {
namespace testing {

template <typename Text>
struct DialogAnswerOf {
  bool confirm = false;
  Text file_name;
  int filter_index = -1;  // -1: keep the filter the dialog opened with
};

// Texts: static Text FromUtf8(const std::string&) and
// static std::string ToUtf8(const Text&).
template <typename Text, typename TextList, typename Texts>
class ScriptedDialogsOf : public FrameDialogs {
 public:
  using Answer = DialogAnswerOf<Text>;

  bool GetOpenFileName(FileDialogState& state) override {
    return Run(open_answers, open_shown, state);
  }
  bool GetSaveFileName(FileDialogState& state) override {
    return Run(save_answers, save_shown, state);
  }
  void ShowMessage(const std::string& text,
                   const std::string& reason) override {
    messages.push_back(Texts::FromUtf8(text));
    reasons.push_back(Texts::FromUtf8(reason));
    WhileShown();
  }
  void ShowFatalMessage(const std::string& text,
                        const std::string& reason) override {
    fatal_messages.push_back(Texts::FromUtf8(text));
    ShowMessage(text, reason);
  }
  void ShowSuccess(const std::string& text, const std::string& book_path,
                   const std::string& details) override {
    messages.push_back(Texts::FromUtf8(text));
    reasons.push_back(Text());
    successes.push_back(Texts::FromUtf8(book_path));
    success_details.push_back(Texts::FromUtf8(details));
    WhileShown();
  }
  bool Ask(const std::string& question, const std::string& detail) override {
    questions.push_back(Texts::FromUtf8(question + " | " + detail));
    WhileShown();
    if (ask_answers.empty()) {
      ++unexpected_dialogs;
      return false;
    }
    const bool yes = ask_answers.front();
    ask_answers.pop_front();
    return yes;
  }
  void ShowErrorBox(const std::string& text) override {
    error_boxes.push_back(Texts::FromUtf8(text));
  }

  // Answers still to give, in order; a dialog run with none left is cancelled
  // and counted in unexpected_dialogs.
  std::deque<Answer> open_answers;
  std::deque<Answer> save_answers;
  std::deque<bool> ask_answers;  // true: Yes

  // What the window showed.
  std::vector<FileDialogState> open_shown;
  std::vector<FileDialogState> save_shown;
  TextList messages;        // each message's first line, successes too
  TextList fatal_messages;  // those of them shown as fatal
  TextList reasons;         // each message's reason, or empty
  TextList successes;       // the book path each success box offered to open
  TextList success_details;  // the details each success box showed
  TextList questions;       // "question | detail"
  TextList error_boxes;
  int unexpected_dialogs = 0;

  // Runs while the next message box or question is shown, as if the user
  // took that long to answer it (once; it may set the one after).
  std::function<void()> while_shown;

 private:
  void WhileShown() {
    if (!while_shown) return;
    std::function<void()> run = std::move(while_shown);
    while_shown = nullptr;
    run();
  }

  bool Run(std::deque<Answer>& answers, std::vector<FileDialogState>& shown,
           FileDialogState& state) {
    shown.push_back(state);
    if (answers.empty()) {
      ++unexpected_dialogs;
      return false;
    }
    Answer answer = answers.front();
    answers.pop_front();
    if (!answer.confirm) return false;
    state.file_name = Texts::ToUtf8(answer.file_name);
    if (answer.filter_index >= 0) state.filter_index = answer.filter_index;
    return true;
  }
};

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_WINDOW_SCRIPTED_DIALOGS_H_
