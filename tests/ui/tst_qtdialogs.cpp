// The real dialogs of the window: the message dialog, the error box and the
// two file dialogs, each answered as a user would while it is shown.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "tests/ui/ui_test_support.h"
#include "ui/override_cursor.h"
#include "ui/qt_frame_dialogs.h"

namespace leafwright {
namespace testing {
namespace {

// Hands the first modal window that appears to `answer`, which must close
// it; any further modal window (a question the dialog should not ask) is
// counted and closed.  Stops when the object goes.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(std::function<void(QWidget*)> answer)
      : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }

  int answered = 0;
  int unexpected = 0;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == last_) return;
    last_ = modal;
    // Answered from outside this timer's own call, so that a window the
    // answer brings up is polled for as well.
    if (answered++ == 0) {
      QTimer::singleShot(0, modal, [this, modal] { answer_(modal); });
    } else {
      ++unexpected;
      QTimer::singleShot(0, modal, [modal] { Dismiss(modal); });
    }
  }

  static void Dismiss(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};

struct SeenBox {
  bool is_message_box = false;
  QString title;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  bool ok_is_default_and_escape = false;
  std::optional<Qt::CursorShape> cursor;
  QPoint centre;
};

SeenBox Inspect(QWidget* widget) {
  SeenBox seen;
  auto* box = qobject_cast<QMessageBox*>(widget);
  if (box == nullptr) return seen;
  seen.is_message_box = true;
  seen.title = box->windowTitle();
  seen.text = box->text();
  seen.format = box->textFormat();
  seen.icon = box->icon();
  seen.buttons = box->buttons().size();
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  seen.ok_is_default_and_escape =
      ok != nullptr && box->defaultButton() == ok && box->escapeButton() == ok;
  if (QCursor* cursor = QGuiApplication::overrideCursor()) {
    seen.cursor = cursor->shape();
  }
  seen.centre = box->frameGeometry().center();
  return seen;
}

struct SeenFileDialog {
  bool is_file_dialog = false;
  QStringList name_filters;
  QString selected_filter;
  QString proposed;
  QFileDialog::Options options;
  QFileDialog::FileMode mode = QFileDialog::ExistingFile;
  QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptOpen;
  QString default_suffix = "unset";
};

SeenFileDialog Inspect(QFileDialog* dialog) {
  SeenFileDialog seen;
  seen.is_file_dialog = true;
  seen.name_filters = dialog->nameFilters();
  seen.selected_filter = dialog->selectedNameFilter();
  seen.proposed = dialog->selectedFiles().value(0);
  seen.options = dialog->options();
  seen.mode = dialog->fileMode();
  seen.accept_mode = dialog->acceptMode();
  seen.default_suffix = dialog->defaultSuffix();
  return seen;
}

// Types a name into the dialog's file name box, as a user would.
void TypeFileName(QFileDialog* dialog, const QString& name) {
  if (auto* box = dialog->findChild<QLineEdit*>("fileNameEdit")) {
    box->setText(name);
  }
}

// Answers a file dialog as a user who types `name` and confirms it, noting
// first what the dialog showed.
std::function<void(QWidget*)> ConfirmFileDialog(SeenFileDialog& seen,
                                                const QString& name) {
  return [&seen, name](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    if (dialog == nullptr) {
      widget->close();
      return;
    }
    seen = Inspect(dialog);
    TypeFileName(dialog, name);
    static_cast<QDialog*>(dialog)->accept();
  };
}

const QList<FileFilter> kOpenFilters = {
    {"HTML files (*.htm, *.html)", "*.htm; *.html"}, {"*.opf files", "*.opf"}};
const QList<FileFilter> kSaveFilters = {
    {"Only HTML files (*.htm, *.html)", "*.htm;*.html"}};

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void nameFilters();
  void messageDialog_data();
  void messageDialog();
  void errorBox();
  void openDialog();
  void cancelledOpenDialog();
  void saveDialog();

 private:
  QtFrameDialogs dialogs_{"Leafwright"};
};

void QtDialogsTest::nameFilters() {
  QCOMPARE(QtNameFilters(kOpenFilters),
           QStringList({"HTML files (*.htm, *.html) (*.htm *.html)",
                        "*.opf files (*.opf)"}));
  QCOMPARE(QtNameFilters(kSaveFilters),
           QStringList{"Only HTML files (*.htm, *.html) (*.htm *.html)"});
}

void QtDialogsTest::messageDialog_data() {
  QTest::addColumn<int>("key");  // 0: the close box
  QTest::newRow("Enter") << int(Qt::Key_Return);
  QTest::newRow("Esc") << int(Qt::Key_Escape);
  QTest::newRow("close box") << 0;
}

void QtDialogsTest::messageDialog() {
  QFETCH(int, key);
  SeenBox seen;
  ModalAnswerer answerer([&](QWidget* box) {
    seen = Inspect(box);
    if (key == 0) {
      box->close();
    } else {
      QTest::keyClick(box, Qt::Key(key));
    }
  });
  OverrideCursor busy(Qt::WaitCursor);
  // A text that looks like markup is shown as it stands.
  dialogs_.ShowMessage("Successfully make file /tmp/<b>x</b>.html");

  QCOMPARE(answerer.answered, 1);
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(seen.is_message_box);
  QCOMPARE(seen.title, QString("Leafwright"));
  QCOMPARE(seen.text, QString("Successfully make file /tmp/<b>x</b>.html"));
  QCOMPARE(seen.format, Qt::PlainText);
  QCOMPARE(seen.icon, QMessageBox::NoIcon);
  QCOMPARE(seen.buttons, 1);
  QVERIFY(seen.ok_is_default_and_escape);
  QCOMPARE(seen.cursor, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
  const QPoint screen_centre =
      QGuiApplication::primaryScreen()->geometry().center();
  QVERIFY2((seen.centre - screen_centre).manhattanLength() <= 2,
           qPrintable(QString("box centre %1,%2, screen centre %3,%4")
                          .arg(seen.centre.x())
                          .arg(seen.centre.y())
                          .arg(screen_centre.x())
                          .arg(screen_centre.y())));
  QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
}

void QtDialogsTest::errorBox() {
  SeenBox seen;
  ModalAnswerer answerer([&](QWidget* box) {
    seen = Inspect(box);
    QTest::keyClick(box, Qt::Key_Return);
  });
  dialogs_.ShowErrorBox("I/O error 32.");
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(seen.is_message_box);
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QCOMPARE(seen.title, QString("Leafwright"));
  QCOMPARE(seen.text, QString("I/O error 32."));
  QCOMPARE(seen.buttons, 1);
  QVERIFY(seen.ok_is_default_and_escape);
}

void QtDialogsTest::openDialog() {
  QTemporaryDir folder;
  const QString earlier = folder.filePath("earlier.opf");
  const QString missing = folder.filePath("not yet written.opf");
  FileDialogState state{kOpenFilters, earlier, 1};

  SeenFileDialog seen;
  ModalAnswerer answerer(ConfirmFileDialog(seen, missing));
  QVERIFY(dialogs_.GetOpenFileName(state));

  QVERIFY(seen.is_file_dialog);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(seen.name_filters, QtNameFilters(kOpenFilters));
  // The dialog shows the filter's description alone.
  QCOMPARE(seen.selected_filter, QString("*.opf files"));
  QCOMPARE(seen.proposed, earlier);
  QCOMPARE(seen.accept_mode, QFileDialog::AcceptOpen);
  // A file that does not exist may be chosen.
  QCOMPARE(seen.mode, QFileDialog::AnyFile);
  QVERIFY(seen.options.testFlag(QFileDialog::HideNameFilterDetails));
  QCOMPARE(state.file_name, missing);
  QCOMPARE(state.filter_index, 1);
}

void QtDialogsTest::cancelledOpenDialog() {
  FileDialogState state{kOpenFilters, "/books/first/cover.html", 1};
  ModalAnswerer answerer([](QWidget* widget) { widget->close(); });
  QVERIFY(!dialogs_.GetOpenFileName(state));
  QCOMPARE(answerer.answered, 1);
  QCOMPARE(state.file_name, QString("/books/first/cover.html"));
  QCOMPARE(state.filter_index, 1);
}

void QtDialogsTest::saveDialog() {
  QTemporaryDir folder;
  const QString existing = folder.filePath("joined");
  {
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  FileDialogState state{kSaveFilters, "Ada Quill - The Lantern Keeper.html", 0};

  SeenFileDialog seen;
  ModalAnswerer answerer(ConfirmFileDialog(seen, existing));
  QVERIFY(dialogs_.GetSaveFileName(state));

  QVERIFY(seen.is_file_dialog);
  QCOMPARE(seen.accept_mode, QFileDialog::AcceptSave);
  QCOMPARE(seen.name_filters, QtNameFilters(kSaveFilters));
  QVERIFY(seen.proposed.endsWith("/Ada Quill - The Lantern Keeper.html"));
  QCOMPARE(seen.default_suffix, QString());
  QVERIFY(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
  // No question about the existing file, and no extension added.
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(state.file_name, existing);
}

}  // namespace testing
}  // namespace leafwright

QTEST_MAIN(leafwright::testing::QtDialogsTest)
#include "tst_qtdialogs.moc"
