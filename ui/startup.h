// The window program's start-up, shared by the program itself and by the
// test programs that drive it.
//
// WindowProgram sets up the application object (the application title from
// the program file's name, the MAINICON icon) and creates the one window,
// FrameForm, whose FormCreate runs before it is first shown.  The caller
// creates the QApplication first and runs its message loop afterwards.

#ifndef LEAFWRIGHT_UI_STARTUP_H_
#define LEAFWRIGHT_UI_STARTUP_H_

#include <QIcon>
#include <QString>
#include <string>

#include "ui/mdiframe.h"
#include "ui/qt_frame_dialogs.h"
#include "ui/window_reporter.h"

namespace leafwright {

// The application icon, MAINICON: 32 x 32 pixels, 16 colours.
QIcon ApplicationIcon();

class WindowProgram {
 public:
  // program_path: argv[0].  A QApplication must exist.
  explicit WindowProgram(const std::string& program_path);

  const QString& title() const { return title_; }

 private:
  QString title_;
  QtFrameDialogs dialogs_;
  WindowReporter reporter_;

 public:
  TFrameForm FrameForm;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_STARTUP_H_
