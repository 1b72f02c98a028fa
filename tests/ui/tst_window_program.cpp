// The window program as a whole process: a fatal stop during a conversion
// shows its message and then ends the program with exit status 0.

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "conversion/report.h"
#include "tests/ui/ui_test_support.h"

namespace leafwright {
namespace testing {

class WindowProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void fatalStopEndsProgramWithStatusZero();
};

void WindowProgramTest::fatalStopEndsProgramWithStatusZero() {
  QTemporaryDir folder;
  const QString missing = folder.filePath("no such book/cover.html");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");

  const ProgramRun run =
      RunProgram(HarnessPath(), {"fatal-stop", missing}, environment);

  const QString caption = QString::fromStdString(
      ApplicationTitle(QFileInfo(HarnessPath()).fileName().toStdString()));
  // Only the first character of the title keeps its case.
  QCOMPARE(caption, QString("leafwright_window_harness"));
  // One message box, answered; nothing of the handler ran after it.
  QCOMPARE(run.standard_output,
           "caption: " + caption +
               "\ntext: Fatal error! Unable to open file: " + missing + "\n");
  QCOMPARE(run.exit_status, 0);
  QVERIFY(QDir(folder.path()).isEmpty());
}

}  // namespace testing
}  // namespace leafwright

QTEST_GUILESS_MAIN(leafwright::testing::WindowProgramTest)
#include "tst_window_program.moc"
