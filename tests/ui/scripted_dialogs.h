// A stand-in for the window's dialogs: the file dialogs and the questions
// give the answers a test has queued, the message boxes are recorded
// instead of shown.

#ifndef LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_
#define LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "ui/frame_dialogs.h"

namespace leafwright {
namespace testing {

struct DialogAnswer {
  bool confirm = false;
  QString file_name;
  int filter_index = -1;  // -1: keep the filter the dialog opened with
};

inline DialogAnswer Confirm(const QString& file_name, int filter_index = -1) {
  return DialogAnswer{true, file_name, filter_index};
}
inline DialogAnswer Cancel() { return DialogAnswer{}; }

class ScriptedDialogs : public FrameDialogs {
 public:
  bool GetOpenFileName(FileDialogState& state) override {
    return Answer(open_answers, open_shown, state);
  }
  bool GetSaveFileName(FileDialogState& state) override {
    return Answer(save_answers, save_shown, state);
  }
  void ShowMessage(const QString& text, const QString& reason) override {
    messages << text;
    reasons << reason;
    WhileShown();
  }
  void ShowFatalMessage(const QString& text, const QString& reason) override {
    fatal_messages << text;
    ShowMessage(text, reason);
  }
  void ShowSuccess(const QString& text, const QString& book_path) override {
    messages << text;
    reasons << QString();
    successes << book_path;
    WhileShown();
  }
  bool Ask(const QString& question, const QString& detail) override {
    questions << question + " | " + detail;
    WhileShown();
    if (ask_answers.empty()) {
      ++unexpected_dialogs;
      return false;
    }
    const bool yes = ask_answers.front();
    ask_answers.pop_front();
    return yes;
  }
  void ShowErrorBox(const QString& text) override { error_boxes << text; }

  // Answers still to give, in order; a dialog run with none left is cancelled
  // and counted in unexpected_dialogs.
  std::deque<DialogAnswer> open_answers;
  std::deque<DialogAnswer> save_answers;
  std::deque<bool> ask_answers;  // true: Yes

  // What the window showed.
  std::vector<FileDialogState> open_shown;
  std::vector<FileDialogState> save_shown;
  QStringList messages;  // each message's first line, successes too
  QStringList fatal_messages;  // those of them shown as fatal
  QStringList reasons;   // each message's reason, or empty
  QStringList successes;  // the book path each success box offered to open
  QStringList questions;  // "question | detail"
  QStringList error_boxes;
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

  bool Answer(std::deque<DialogAnswer>& answers,
              std::vector<FileDialogState>& shown, FileDialogState& state) {
    shown.push_back(state);
    if (answers.empty()) {
      ++unexpected_dialogs;
      return false;
    }
    DialogAnswer answer = answers.front();
    answers.pop_front();
    if (!answer.confirm) return false;
    state.file_name = answer.file_name;
    if (answer.filter_index >= 0) state.filter_index = answer.filter_index;
    return true;
  }
};

}  // namespace testing
}  // namespace leafwright

#endif  // LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_
