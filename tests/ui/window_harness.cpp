// Drives the window program the way its tests and its documentation need,
// with the real start-up, dialogs and reporter:
//
//   leafwright_window_harness convert INPUT
//       selects INPUT as the input file and presses Convert.  Every message
//       box is answered with Esc after its caption, text and detail are
//       printed to standard output.  When the conversion has ended, prints
//       "window open" if the window is still shown, and ends with status 0.
//
//   leafwright_window_harness placement -
//       shows the window and, once it is on the screen, prints where it
//       stands: "available X Y W H" (the screen's free area), "frame X Y W H"
//       (the window with its frame), "client W H", "panel W H" and
//       "scrolls 0" or "scrolls 1" (whether Panel1 scrolls inside the
//       window).
//
//   leafwright_window_harness screenshot OUTPUT.png
//       shows the window, waits until it is on the screen and saves what the
//       screen shows of it.  Run it under an X server (Xvfb for instance).

#include <QApplication>
#include <QFrame>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <string>

#include "ui/startup.h"

namespace {

constexpr int kUsage = 64;

// Prints and answers every message box that comes up.
void AnswerMessageBoxes(QTimer& timer) {
  QObject::connect(&timer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    std::printf("caption: %s\ntext: %s\ndetail: %s\n",
                qPrintable(box->windowTitle()), qPrintable(box->text()),
                qPrintable(box->informativeText()));
    std::fflush(stdout);
    QTest::keyClick(box, Qt::Key_Escape);
  });
  timer.start(20);
}

int Convert(leafwright::WindowProgram& program, const QString& input) {
  QTimer answering;
  AnswerMessageBoxes(answering);
  program.FrameForm.show();
  program.FrameForm.SelectBook(input);
  program.FrameForm.Button3Click();
  if (!QTest::qWaitFor([&] { return !program.FrameForm.IsConverting(); },
                       60000)) {
    return 3;
  }
  QTest::qWait(100);  // the last box is answered
  if (program.FrameForm.isVisible()) std::printf("window open\n");
  return 0;
}

int Placement(leafwright::WindowProgram& program) {
  leafwright::TFrameForm& form = program.FrameForm;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 2;
  const QRect available = form.screen()->availableGeometry();
  const QRect frame = form.frameGeometry();
  std::printf("available %d %d %d %d\nframe %d %d %d %d\nclient %d %d\n"
              "panel %d %d\nscrolls %d\n",
              available.x(), available.y(), available.width(),
              available.height(), frame.x(), frame.y(), frame.width(),
              frame.height(), form.width(), form.height(),
              form.Panel1->width(), form.Panel1->height(),
              form.PanelScroller() != nullptr ? 1 : 0);
  return 0;
}

int Screenshot(leafwright::WindowProgram& program, const QString& output) {
  leafwright::TFrameForm& form = program.FrameForm;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 2;
  QTest::qWait(500);  // let the window paint itself fully
  const QPixmap shot = form.screen()->grabWindow(form.winId());
  return shot.save(output, "PNG") ? 0 : 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string program_path = argv[0];
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s convert INPUT | placement - | "
                 "screenshot OUTPUT.png\n",
                 argv[0]);
    return kUsage;
  }
  const QString command = QString::fromLocal8Bit(argv[1]);
  const QString argument = QString::fromLocal8Bit(argv[2]);
  leafwright::WindowProgram program(program_path);
  if (command == "convert") return Convert(program, argument);
  if (command == "screenshot") return Screenshot(program, argument);
  if (command == "placement") return Placement(program);
  return kUsage;
}
