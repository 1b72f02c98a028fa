// The window program as a whole process: a fatal stop during a conversion
// shows its message with its reason and the window stays open; on a screen
// of any size the window stands wholly on the screen.

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include "conversion/files/report.h"
#include "tests/ui/ui_test_support.h"

namespace leafwright {
namespace testing {

class WindowProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void fatalStopKeepsTheWindowOpen();
  void windowStaysOnScreen_data();
  void windowStaysOnScreen();
};

namespace {

// The offscreen platform's settings for one screen, in device pixels.
QByteArray ScreenConfiguration(const QRect& screen) {
  return QStringLiteral(
             "{\"screens\": [{\"name\": \"small\", \"x\": %1, \"y\": %2, "
             "\"width\": %3, \"height\": %4}]}\n")
      .arg(screen.x())
      .arg(screen.y())
      .arg(screen.width())
      .arg(screen.height())
      .toUtf8();
}

// The harness's "placement" lines as name and numbers.
QMap<QString, QList<int>> ParsePlacement(const QString& output) {
  QMap<QString, QList<int>> values;
  for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
    QStringList words = line.split(u' ');
    const QString name = words.takeFirst();
    for (const QString& word : words) values[name] << word.toInt();
  }
  return values;
}

QRect RectOf(const QList<int>& numbers) {
  return numbers.size() == 4
             ? QRect(numbers[0], numbers[1], numbers[2], numbers[3])
             : QRect();
}

QSize SizeOf(const QList<int>& numbers) {
  return numbers.size() == 2 ? QSize(numbers[0], numbers[1]) : QSize();
}

}  // namespace

void WindowProgramTest::fatalStopKeepsTheWindowOpen() {
  QTemporaryDir folder;
  // A page chain whose second page is missing stops at that page.
  QVERIFY(CopyFolder(ExamplesFolder() + "/chain", folder.filePath("chain")));
  QVERIFY(QFile::remove(folder.filePath("chain/page2.html")));
  const QStringList book_files =
      QDir(folder.filePath("chain")).entryList(QDir::Files | QDir::Hidden);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");

  environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
  const ProgramRun run = RunProgram(
      HarnessPath(), {"convert", folder.filePath("chain/cover.html")},
      environment);

  // The boxes are captioned as the window is: the program file's name with
  // only its first letter a capital.
  const QString caption = "Leafwright_window_harness";
  QCOMPARE(QString::fromStdString(ApplicationTitle(
               QFileInfo(HarnessPath()).fileName().toStdString())),
           QString("leafwright_window_harness"));
  // One message box, answered; the window goes on.
  QCOMPARE(run.standard_output,
           "caption: " + caption +
               "\ntext: Fatal error! Unable to open file: " +
               folder.filePath("chain/page2.html") +
               "\ndetail: No such file or directory\nwindow open\n");
  QCOMPARE(run.exit_status, 0);
  // Nothing is left of the book that was not made.
  QCOMPARE(QDir(folder.filePath("chain")).entryList(QDir::Files | QDir::Hidden),
           book_files);
}

void WindowProgramTest::windowStaysOnScreen_data() {
  QTest::addColumn<QRect>("screen");  // device pixels
  QTest::addColumn<QString>("scale");  // QT_SCALE_FACTOR
  QTest::addColumn<bool>("scrolls");

  QTest::newRow("large screen") << QRect(0, 0, 1920, 1080) << "1" << false;
  // The offscreen platform's frame is 2 pixels wide on every side.
  QTest::newRow("just large enough")
      << QRect(0, 0, 866, 445) << "1" << false;
  QTest::newRow("one pixel too narrow")
      << QRect(0, 0, 865, 445) << "1" << true;
  QTest::newRow("one pixel too low") << QRect(0, 0, 866, 444) << "1" << true;
  QTest::newRow("800 x 800") << QRect(0, 0, 800, 800) << "1" << true;
  QTest::newRow("1280 x 800 at scale 2")
      << QRect(0, 0, 1280, 800) << "2" << true;
  QTest::newRow("second screen at scale 2")
      << QRect(1280, 200, 1280, 800) << "2" << true;
}

void WindowProgramTest::windowStaysOnScreen() {
  QFETCH(QRect, screen);
  QFETCH(QString, scale);
  QFETCH(bool, scrolls);

  QTemporaryDir folder;
  const QString configuration = folder.filePath("screen.json");
  QFile file(configuration);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(ScreenConfiguration(screen));
  file.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + configuration);
  environment.insert("QT_SCALE_FACTOR", scale);

  const ProgramRun run = RunProgram(HarnessPath(), {"placement", "-"}, environment);
  QCOMPARE(run.exit_status, 0);
  const QMap<QString, QList<int>> placement = ParsePlacement(run.standard_output);
  const QRect available = RectOf(placement["available"]);
  const QRect frame = RectOf(placement["frame"]);
  const QSize client = SizeOf(placement["client"]);
  const QString seen = run.standard_output;

  QVERIFY2(!available.isEmpty() && !frame.isEmpty(), qPrintable(seen));
  QVERIFY2(available.contains(frame), qPrintable(seen));
  QCOMPARE(placement["scrolls"], QList<int>{scrolls ? 1 : 0});
  // Panel1 keeps its size; the window shows all of it or scrolls it.
  QCOMPARE(SizeOf(placement["panel"]), QSize(862, 441));
  if (scrolls) {
    QVERIFY2(client.width() <= 862 && client.height() <= 441, qPrintable(seen));
    // It fills what the screen has to give.
    QVERIFY2(frame.width() == available.width() ||
                 frame.height() == available.height(),
             qPrintable(seen));
  } else {
    QCOMPARE(client, QSize(862, 441));
    QVERIFY2((frame.center() - available.center()).manhattanLength() <= 2,
             qPrintable(seen));
  }
}

}  // namespace testing
}  // namespace leafwright

QTEST_GUILESS_MAIN(leafwright::testing::WindowProgramTest)
#include "tst_window_program.moc"
