// A stand-in for the window's dialogs: the file dialogs give the answers a
// test has queued, the message boxes are recorded instead of shown.

#ifndef LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_
#define LEAFWRIGHT_TESTS_UI_SCRIPTED_DIALOGS_H_

#include <QString>
#include <QStringList>
#include <deque>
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
  void ShowMessage(const QString& text) override { messages << text; }
  void ShowErrorBox(const QString& text) override { error_boxes << text; }

  // Answers still to give, in order; a dialog run with none left is cancelled
  // and counted in unexpected_dialogs.
  std::deque<DialogAnswer> open_answers;
  std::deque<DialogAnswer> save_answers;

  // What the window showed.
  std::vector<FileDialogState> open_shown;
  std::vector<FileDialogState> save_shown;
  QStringList messages;
  QStringList error_boxes;
  int unexpected_dialogs = 0;

 private:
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
