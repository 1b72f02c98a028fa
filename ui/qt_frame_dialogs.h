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
// the application title, with one OK button that Enter, Esc and the close box
// all answer, placed at the centre of the screen.  While one is shown the
// mouse pointer is the ordinary arrow, even during a conversion.

#ifndef LEAFWRIGHT_UI_QT_FRAME_DIALOGS_H_
#define LEAFWRIGHT_UI_QT_FRAME_DIALOGS_H_

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include "ui/frame_dialogs.h"

namespace leafwright {

class QtFrameDialogs : public FrameDialogs {
 public:
  explicit QtFrameDialogs(QString application_title);

  bool GetOpenFileName(FileDialogState& state) override;
  bool GetSaveFileName(FileDialogState& state) override;
  void ShowMessage(const QString& text) override;
  void ShowErrorBox(const QString& text) override;

 private:
  void ShowMessageBox(QMessageBox::Icon icon, const QString& text);

  QString application_title_;
};

// The filter strings a QFileDialog takes for filters: the description, then
// the patterns in parentheses, separated by blanks.
QStringList QtNameFilters(const QList<FileFilter>& filters);

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_QT_FRAME_DIALOGS_H_
