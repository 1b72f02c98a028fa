// The window's dialogs as Windows shows them: the system's file dialogs
// (IFileOpenDialog and IFileSaveDialog, the Explorer-style dialogs), task
// dialogs for messages and questions, and after a success the offer to open
// the book in the default browser or to show it selected in Explorer.
//
// A message's first line is the box's main instruction and its reason the
// text under it.  Every box is captioned with the application's title and
// belongs to the window that is active when it comes up, so that it stays
// in front of it.  Esc closes a box as its OK or No would.

#ifndef LEAFWRIGHT_WIN32_WIN32_FRAME_DIALOGS_H_
#define LEAFWRIGHT_WIN32_WIN32_FRAME_DIALOGS_H_

#include <string>

#include "window/frame_dialogs.h"

namespace leafwright {

class Win32FrameDialogs : public FrameDialogs {
 public:
  // application_title: the caption of every box (UTF-8).
  explicit Win32FrameDialogs(std::string application_title);

  bool GetOpenFileName(FileDialogState& state) override;
  bool GetSaveFileName(FileDialogState& state) override;
  void ShowMessage(const std::string& text, const std::string& reason) override;
  void ShowFatalMessage(const std::string& text,
                        const std::string& reason) override;
  void ShowSuccess(const std::string& text, const std::string& book_path,
                   const std::string& details) override;
  bool Ask(const std::string& question, const std::string& detail) override;
  void ShowErrorBox(const std::string& text) override;

 private:
  // A box with one OK button: text, the reason under it, and icon (null:
  // none).
  void ShowBox(const std::string& text, const std::string& reason,
               const wchar_t* icon);

  std::string application_title_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WIN32_WIN32_FRAME_DIALOGS_H_
