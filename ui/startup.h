// The window program's start-up, shared by the program itself and by the
// test programs that drive it.
//
// WindowProgram sets up the application object (the application title from
// the program file's name, its first letter made a capital so that the boxes
// are captioned "Leafwright" as the window is; the MAINICON icon) and creates the one window,
// FrameForm, whose FormCreate runs before it is first shown.  The window
// keeps its remembered folders and kind of book in the user's settings
// (QSettings, organisation and application "Leafwright").  A book named on
// the command line ("leafwright BOOK", as the desktop entry's "Open with"
// gives it) is selected at start.  The caller creates the QApplication
// first and runs its message loop afterwards.

#ifndef LEAFWRIGHT_UI_STARTUP_H_
#define LEAFWRIGHT_UI_STARTUP_H_

#include <QIcon>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <string>

#include "ui/mdiframe.h"
#include "ui/qt_frame_dialogs.h"
#include "window/window_reporter.h"

namespace leafwright {

// The application icon, MAINICON: 32 x 32 pixels, 16 colours.
QIcon ApplicationIcon();

class WindowProgram {
 public:
  // program_path: argv[0].  A QApplication must exist.
  explicit WindowProgram(const std::string& program_path);

  // Selects the book named by the program's arguments (those Qt left:
  // QApplication::arguments(), the program first), if there is one; a
  // relative name is taken from the current folder.
  void SelectBookOf(const QStringList& arguments);

  const QString& title() const { return title_; }

 private:
  QString title_;
  QSettings settings_;
  QtFrameDialogs dialogs_;
  WindowReporter reporter_;

 public:
  TFrameForm FrameForm;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_STARTUP_H_
