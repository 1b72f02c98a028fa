// The window's dialogs as Qt shows them.
//
// File dialogs run modally over the active window, one file at a time, with
// no title of their own.  They open in the state's folder when it exists,
// ask before an existing file is replaced and add the default extension only
// as the state says, and never require that the chosen file exists.  The
// filter list shows each filter's description only; its patterns select the
// files, without regard to case unless the state asks for it.
//
// The message dialog and the error box are modal message boxes captioned with
// the application title (a fatal message and the error box with the error
// icon, other messages with none), with one OK button that Enter, Esc and the close box
// all answer, placed at the centre of the screen; a message's reason stands
// under its text as the box's informative text.  After a success the box
// also has "Open" (the book in the default browser) and "Show in folder",
// and shows the information icon; when nothing can open the book (no
// opener on the system, or one that gives up, such as a browser that will
// not start), a box says so in plain words, with the path and the reason
// as its details, and offers to show the book's folder instead.
// A question has Yes and No, No being the default and Esc's answer.  While a
// box is shown the mouse pointer is the ordinary arrow, even during a
// conversion.  An open dialog whose state asks for it accepts only a file
// that exists.

#ifndef LEAFWRIGHT_UI_QT_FRAME_DIALOGS_H_
#define LEAFWRIGHT_UI_QT_FRAME_DIALOGS_H_

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "window/frame_dialogs.h"

namespace leafwright {

class QtFrameDialogs : public FrameDialogs {
 public:
  explicit QtFrameDialogs(QString application_title);

  bool GetOpenFileName(FileDialogState& state) override;
  bool GetSaveFileName(FileDialogState& state) override;
  void ShowMessage(const std::string& text,
                   const std::string& reason) override;
  void ShowFatalMessage(const std::string& text,
                        const std::string& reason) override;
  void ShowSuccess(const std::string& text, const std::string& book_path,
                   const std::string& details) override;
  bool Ask(const std::string& question, const std::string& detail) override;
  void ShowErrorBox(const std::string& text) override;

 private:
  void ShowMessageBox(QMessageBox::Icon icon, const QString& text,
                      const QString& reason = QString());
  // Opens book_path, or its folder when folder is true, with the desktop's
  // program for it (xdg-open, else Qt's way).
  void OpenOnDesktop(const QString& book_path, bool folder);
  // Says that nothing opened what OpenOnDesktop was given, and why.
  void ShowNothingOpened(const QString& book_path, bool folder,
                         const QString& reason);

  QString application_title_;
};

// The filter strings a QFileDialog takes for filters: the description, then
// the patterns in parentheses, separated by blanks.
QStringList QtNameFilters(const std::vector<FileFilter>& filters);

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_QT_FRAME_DIALOGS_H_
