// Where a window or a message box goes on its screen: centred, and kept
// within the screen's available area when the screen is too small.

#include <QtTest>

#include "ui/centre_on_screen.h"

namespace leafwright {
namespace testing {

// Checks CentredPosition with a table of cases: each row gives a frame size, the screen and its
// available area, and Qt Test runs centredPosition once per row against the expected top-left
// corner.
class CentreOnScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void centredPosition_data();
  void centredPosition();
};

void CentreOnScreenTest::centredPosition_data() {
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QPoint>("position");

  const QRect wide(0, 0, 1280, 800);
  // The odd half pixel is dropped: (1280 - 866) / 2 = 207 and (800 - 445) / 2 = 177.5, giving 177.
  QTest::newRow("fits") << QSize(866, 445) << wide << wide << QPoint(207, 177);
  QTest::newRow("fits exactly")
      << QSize(1280, 800) << wide << wide << QPoint(0, 0);
  // Centring on the free area would give y = 30 + (770 - 445) / 2 = 192 instead.
  QTest::newRow("centred on the screen, not on the free area")
      << QSize(866, 445) << wide << QRect(0, 30, 1280, 770)
      << QPoint(207, 177);
  QTest::newRow("moved below a panel")
      << QSize(200, 380) << QRect(0, 0, 1000, 500) << QRect(0, 100, 1000, 400)
      << QPoint(400, 100);
  // Centred x is 50, but 50 + 900 passes the free area's edge at 920, so x becomes 920 - 900 = 20.
  QTest::newRow("moved left of a dock")
      << QSize(900, 100) << QRect(0, 0, 1000, 500) << QRect(0, 0, 920, 500)
      << QPoint(20, 200);
  QTest::newRow("too wide") << QSize(866, 445) << QRect(0, 0, 800, 800)
                            << QRect(0, 0, 800, 800) << QPoint(0, 177);
  QTest::newRow("too high") << QSize(866, 445) << QRect(0, 0, 1024, 400)
                            << QRect(0, 0, 1024, 400) << QPoint(79, 0);
  // Neither dimension fits, so the frame's top-left corner stays visible and the overflow goes
  // right and down.
  QTest::newRow("too small, second screen")
      << QSize(866, 445) << QRect(1280, 0, 640, 400)
      << QRect(1280, 20, 640, 380) << QPoint(1280, 20);
}

void CentreOnScreenTest::centredPosition() {
  QFETCH(QSize, frame);
  QFETCH(QRect, screen);
  QFETCH(QRect, available);
  QFETCH(QPoint, position);
  QCOMPARE(CentredPosition(frame, screen, available), position);
}

}  // namespace testing
}  // namespace leafwright

// The test needs no display, since it passes only sizes and rectangles.
QTEST_GUILESS_MAIN(leafwright::testing::CentreOnScreenTest)
#include "tst_centre_on_screen.moc"
