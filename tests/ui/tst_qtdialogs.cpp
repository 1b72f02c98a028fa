// The real dialogs of the window: the message dialog, the error box and the
// two file dialogs, each answered as a user would while it is shown.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QFileSystemModel>
#include <algorithm>
#include <functional>
#include <vector>

#include "tests/ui/ui_test_support.h"
#include "ui/override_cursor.h"
#include "ui/qt_frame_dialogs.h"

namespace leafwright {
namespace testing {
namespace {

// Hands each modal window that comes up, in turn, to the next of `answers`,
// each of which must close it or give way to another; any further modal
// window (a question the dialog should not ask) is counted and closed.
// Stops when the object goes.
class ModalAnswerer {
 public:
  using Answer = std::function<void(QWidget*)>;

  explicit ModalAnswerer(std::vector<Answer> answers)
      : answers_(std::move(answers)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(20);
  }
  explicit ModalAnswerer(Answer answer)
      : ModalAnswerer(std::vector<Answer>{std::move(answer)}) {}

  int answered = 0;
  int unexpected = 0;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == last_) return;
    // A dialog whose question was answered is modal again, for a moment if
    // it goes, for good if it stays: it asks again only when it stays.
    const bool seen = std::any_of(
        seen_.begin(), seen_.end(),
        [modal](const QPointer<QWidget>& earlier) { return earlier == modal; });
    if (seen && ++returned_polls_ < 10) return;
    returned_polls_ = 0;
    last_ = modal;
    if (!seen) seen_.push_back(modal);
    // Answered from outside this timer's own call, so that a window the
    // answer brings up is polled for as well.
    if (answered < int(answers_.size())) {
      const Answer answer = answers_[answered++];
      QTimer::singleShot(0, modal, [answer, modal] { answer(modal); });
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

  std::vector<Answer> answers_;
  QTimer timer_;
  QWidget* last_ = nullptr;
  std::vector<QPointer<QWidget>> seen_;
  int returned_polls_ = 0;  // how long a seen window has been modal again
};

struct SeenBox {
  bool is_message_box = false;
  QString title;
  QString text;
  QString detail;  // the informative text
  QString detailed;  // the text behind "Show Details..."
  // Each button is as wide as its text needs.
  bool buttons_fit = true;
  QStringList button_texts;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool shows_icon = false;  // its icon has a picture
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
  seen.detail = box->informativeText();
  seen.detailed = box->detailedText();
  box->adjustSize();
  for (QAbstractButton* button : box->buttons()) {
    seen.button_texts << button->text();
    if (button->isVisible() &&
        button->width() < button->fontMetrics().horizontalAdvance(
                              button->text().remove('&'))) {
      seen.buttons_fit = false;
    }
  }
  seen.button_texts.sort();
  seen.format = box->textFormat();
  seen.icon = box->icon();
  seen.shows_icon = !box->iconPixmap().isNull();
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
  QDir::Filters filter;
  QString directory;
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
  seen.filter = dialog->filter();
  seen.directory = dialog->directory().absolutePath();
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

// The window's open filters: "cover.html" with case, ".opf" and ".epub" in
// any case.
const std::vector<FileFilter> kOpenFilters = {
    {"E-books (cover.html, *.opf, *.epub)",
     "*cover.html; *.[oO][pP][fF]; *.[eE][pP][uU][bB]"},
    {"HTML files (*.htm, *.html)", "*.htm; *.html"},
    {"*.opf files", "*.[oO][pP][fF]"},
    {"*.epub files", "*.[eE][pP][uU][bB]"},
    {"All files", "*"}};
const std::vector<FileFilter> kSaveFilters = {
    {"Only HTML files (*.htm, *.html)", "*.htm;*.html"},
    {"Web page, complete (*.html)", "*.html"}};

// Answers a message box with one of its buttons, noting first what it showed.
ModalAnswerer::Answer PressButton(SeenBox& seen, QMessageBox::StandardButton which) {
  return [&seen, which](QWidget* widget) {
    seen = Inspect(widget);
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr || box->button(which) == nullptr) {
      widget->close();
      return;
    }
    box->button(which)->click();
  };
}

ModalAnswerer::Answer Reject() {
  return [](QWidget* widget) { widget->close(); };
}

// The names that the file dialog lists in its folder, sorted, once its
// listing has come in (it is read in the background).
QStringList ListedNames(QFileDialog* dialog, int expected_count) {
  auto* model = dialog->findChild<QFileSystemModel*>();
  if (model == nullptr) return {"no file system model"};
  const QModelIndex folder = model->index(dialog->directory().absolutePath());
  const bool listed = QTest::qWaitFor(
      [&] { return model->rowCount(folder) >= expected_count; }, 5000);
  if (!listed) return {"the listing did not come in"};
  QTest::qWait(100);  // anything more that comes in would be wrong
  QStringList names;
  for (int row = 0; row < model->rowCount(folder); ++row) {
    names << model->index(row, 0, folder).data().toString();
  }
  names.sort();
  return names;
}

FileDialogState OpenState(const QString& file_name, int filter_index) {
  FileDialogState state;
  state.filters = kOpenFilters;
  state.file_name = file_name.toStdString();
  state.filter_index = filter_index;
  return state;
}

// A save dialog as the window sets it up, opening in `folder`.
FileDialogState SaveState(const QString& folder, const QString& file_name,
                          int filter_index) {
  FileDialogState state;
  state.filters = kSaveFilters;
  state.file_name = file_name.toStdString();
  state.filter_index = filter_index;
  state.directory = folder.toStdString();
  state.confirm_overwrite = true;
  state.default_suffix = "html";
  return state;
}

void WriteEmptyFile(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

}  // namespace

class QtDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void nameFilters();
  void messageDialog_data();
  void messageDialog();
  void errorBox();
  void messageWithReason();
  void successOffersOpenAndFolder();
  void successListsMissingPagesAsDetails();
  void fatalMessage();
  void nothingCouldOpenTheBook_data();
  void nothingCouldOpenTheBook();
  void folderInsteadOfTheBook();
  void question_data();
  void question();
  void openDialogForExistingFiles();
  void openDialog();
  void cancelledOpenDialog();
  void openDialogListsBooksByNameWithCase();
  void saveDialog();
  void saveDialogAddsExtension_data();
  void saveDialogAddsExtension();
  void saveDialogAsksBeforeReplacing_data();
  void saveDialogAsksBeforeReplacing();
  void windowTakesTheKeyboardBackAfterTheSaveDialog();

 private:
  QtFrameDialogs dialogs_{"Leafwright"};
};

void QtDialogsTest::nameFilters() {
  QCOMPARE(QtNameFilters(kOpenFilters),
           QStringList({"E-books (cover.html, *.opf, *.epub) "
                        "(*cover.html *.[oO][pP][fF] *.[eE][pP][uU][bB])",
                        "HTML files (*.htm, *.html) (*.htm *.html)",
                        "*.opf files (*.[oO][pP][fF])",
                        "*.epub files (*.[eE][pP][uU][bB])",
                        "All files (*)"}));
  QCOMPARE(QtNameFilters(kSaveFilters),
           QStringList({"Only HTML files (*.htm, *.html) (*.htm *.html)",
                        "Web page, complete (*.html) (*.html)"}));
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
  dialogs_.ShowMessage("Selected file have wrong format! <b>x</b>", "");

  QCOMPARE(answerer.answered, 1);
  QCOMPARE(answerer.unexpected, 0);
  QVERIFY(seen.is_message_box);
  QCOMPARE(seen.title, QString("Leafwright"));
  QCOMPARE(seen.text, QString("Selected file have wrong format! <b>x</b>"));
  QCOMPARE(seen.detail, QString());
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
  QVERIFY(seen.shows_icon);
  QCOMPARE(seen.title, QString("Leafwright"));
  QCOMPARE(seen.text, QString("I/O error 32."));
  QCOMPARE(seen.buttons, 1);
  QVERIFY(seen.ok_is_default_and_escape);
}

// The reason stands under the message as the box's detail.
void QtDialogsTest::messageWithReason() {
  SeenBox seen;
  ModalAnswerer answerer(PressButton(seen, QMessageBox::Ok));
  dialogs_.ShowMessage("Fatal error! Unable to create file: /media/cd/x.html",
                       "Read-only file system");
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(seen.text,
           QString("Fatal error! Unable to create file: /media/cd/x.html"));
  QCOMPARE(seen.detail, QString("Read-only file system"));
  QCOMPARE(seen.buttons, 1);
}

// After a success the box offers the book and its folder besides OK; OK
// (Enter, Esc) opens nothing.
void QtDialogsTest::successOffersOpenAndFolder() {
  SeenBox seen;
  ModalAnswerer answerer([&seen](QWidget* box) {
    seen = Inspect(box);
    QTest::keyClick(box, Qt::Key_Return);
  });
  dialogs_.ShowSuccess("Successfully make file /tmp/x.html", "/tmp/x.html",
                       "");
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(seen.text, QString("Successfully make file /tmp/x.html"));
  QCOMPARE(seen.button_texts, QStringList({"&Open", "OK", "Show in &folder"}));
  QCOMPARE(seen.detailed, QString());
  QVERIFY(seen.ok_is_default_and_escape);
  QCOMPARE(seen.icon, QMessageBox::Information);
  QVERIFY(seen.shows_icon);
  QVERIFY(seen.buttons_fit);
}

// The pages that were missing are the box's details, under its reason.
void QtDialogsTest::successListsMissingPagesAsDetails() {
  SeenBox seen;
  ModalAnswerer answerer(PressButton(seen, QMessageBox::Ok));
  dialogs_.ShowSuccess(
      "Successfully make file /tmp/x.html\n2 pages were missing",
      "/tmp/x.html",
      "a.html (linked from index.html)\nb.html (linked from a2.html)");
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(seen.text, QString("Successfully make file /tmp/x.html"));
  QCOMPARE(seen.detail, QString("2 pages were missing"));
  QCOMPARE(seen.detailed, QString("a.html (linked from index.html)\n"
                                  "b.html (linked from a2.html)"));
  QVERIFY(seen.ok_is_default_and_escape);
  QCOMPARE(seen.icon, QMessageBox::Information);
  QVERIFY(seen.shows_icon);
  QVERIFY(seen.buttons_fit);
}


// A fatal message tells of a failure: the error icon, its reason as detail.
void QtDialogsTest::fatalMessage() {
  SeenBox seen;
  ModalAnswerer answerer(PressButton(seen, QMessageBox::Ok));
  dialogs_.ShowFatalMessage(
      "Fatal error! Unable to create file: /media/cd/x.html",
      "Read-only file system");
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(seen.icon, QMessageBox::Critical);
  QVERIFY(seen.shows_icon);
  QCOMPARE(seen.title, QString("Leafwright"));
  QCOMPARE(seen.text,
           QString("Fatal error! Unable to create file: /media/cd/x.html"));
  QCOMPARE(seen.detail, QString("Read-only file system"));
  QCOMPARE(seen.buttons, 1);
  QVERIFY(seen.ok_is_default_and_escape);
}

void QtDialogsTest::nothingCouldOpenTheBook_data() {
  QTest::addColumn<QString>("button");  // on the success box
  QTest::addColumn<int>("opener");  // its exit status; -1: there is none
  QTest::addColumn<QString>("detail");  // empty: nothing is said
  QTest::addColumn<QString>("said_text");

  QTest::newRow("no opener") << "&Open" << -1
                             << "no program to open it was found"
                             << "No program is set up to open HTML files";
  QTest::newRow("the browser gives up")
      << "&Open" << 4 << "xdg-open ended with status 4"
      << "No program is set up to open HTML files";
  QTest::newRow("no file manager")
      << "Show in &folder" << 3 << "xdg-open ended with status 3"
      << "No program is set up to show folders";
  QTest::newRow("opened") << "&Open" << 0 << "" << "";
}

// Open and Show in folder hand the book or its folder to the desktop's
// opener; when nothing can open it, a box says so in plain words, with the
// path, and the reason as its details.
void QtDialogsTest::nothingCouldOpenTheBook() {
  QFETCH(QString, button);
  QFETCH(int, opener);
  QFETCH(QString, detail);
  QFETCH(QString, said_text);

  QTemporaryDir folder;
  const QString book = QDir(folder.path()).absoluteFilePath("x.html");
  const QString opened = button == "&Open" ? book : folder.path();
  QDir().mkpath(folder.filePath("bin"));
  if (opener >= 0) {
    QFile script(folder.filePath("bin/xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                     .arg(folder.filePath("asked"))
                     .arg(opener)
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(folder.filePath("bin")));

  SeenBox said;
  ModalAnswerer answerer(std::vector<ModalAnswerer::Answer>{
      [button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        for (QAbstractButton* choice : box->buttons()) {
          if (choice->text() == button) choice->click();
        }
      },
      PressButton(said, QMessageBox::Ok)});
  dialogs_.ShowSuccess(("Successfully make file " + book).toStdString(),
                       book.toStdString(), "");
  if (!detail.isEmpty()) {
    QTRY_COMPARE(answerer.answered, 2);
  } else {
    QTRY_VERIFY(QFile::exists(folder.filePath("asked")));
    QTest::qWait(200);  // a box that should not come
  }
  qputenv("PATH", path);

  QCOMPARE(answerer.unexpected, 0);
  if (opener >= 0) {
    QCOMPARE(ReadFile(folder.filePath("asked")), QFile::encodeName(opened));
  }
  if (detail.isEmpty()) {
    QCOMPARE(answerer.answered, 1);
    return;
  }
  QCOMPARE(said.text, said_text);
  QCOMPARE(said.detail, opened);
  QCOMPARE(said.detailed, detail);
  QCOMPARE(said.title, QString("Leafwright"));
  QCOMPARE(said.icon, QMessageBox::Warning);
  // Where the book could not be opened, its folder may still be shown.
  QCOMPARE(said.button_texts.contains("Show in &folder"), button == "&Open");
  QVERIFY(said.buttons_fit);
}

// The browser gives up on the book: the box that says so shows the book's
// folder when asked.
void QtDialogsTest::folderInsteadOfTheBook() {
  QTemporaryDir folder;
  const QString book = QDir(folder.path()).absoluteFilePath("x.html");
  QDir().mkpath(folder.filePath("bin"));
  QFile script(folder.filePath("bin/xdg-open"));
  QVERIFY(script.open(QIODevice::WriteOnly));
  // The book fails; its folder opens.
  script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\n"
                              "case \"$1\" in *.html) exit 4;; esac\n")
                   .arg(folder.filePath("asked"))
                   .toUtf8());
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(folder.filePath("bin")));
  const auto press = [](const QString& text) {
    return [text](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      for (QAbstractButton* choice : box->buttons()) {
        if (choice->text() == text) choice->click();
      }
    };
  };
  ModalAnswerer answerer(std::vector<ModalAnswerer::Answer>{
      press("&Open"), press("Show in &folder")});
  dialogs_.ShowSuccess(("Successfully make file " + book).toStdString(),
                       book.toStdString(), "");
  QTRY_COMPARE(answerer.answered, 2);
  QTRY_COMPARE(ReadFile(folder.filePath("asked")),
               QFile::encodeName(book + "\n" + folder.path() + "\n"));
  QTest::qWait(200);  // a box that should not come
  qputenv("PATH", path);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.answered, 2);
}

void QtDialogsTest::question_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("yes");
  QTest::newRow("Enter: the default, No") << int(Qt::Key_Return) << false;
  QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
  QTest::newRow("Alt+Y") << int(Qt::Key_Y) << true;
}

void QtDialogsTest::question() {
  QFETCH(int, key);
  QFETCH(bool, yes);
  SeenBox seen;
  ModalAnswerer answerer([&seen, key](QWidget* box) {
    seen = Inspect(box);
    QTest::keyClick(box, Qt::Key(key),
                    key == Qt::Key_Y ? Qt::AltModifier : Qt::NoModifier);
  });
  QCOMPARE(dialogs_.Ask("Replace \"x.html\"?", "It stands at /tmp/x.html."),
           yes);
  QCOMPARE(seen.text, QString("Replace \"x.html\"?"));
  QCOMPARE(seen.detail, QString("It stands at /tmp/x.html."));
  QCOMPARE(seen.icon, QMessageBox::Question);
}

// The window's open dialog takes only a file that exists.
void QtDialogsTest::openDialogForExistingFiles() {
  FileDialogState state = OpenState(QString(), 0);
  state.must_exist = true;
  SeenFileDialog seen;
  ModalAnswerer answerer([&seen](QWidget* widget) {
    if (auto* dialog = qobject_cast<QFileDialog*>(widget)) seen = Inspect(dialog);
    widget->close();
  });
  QVERIFY(!dialogs_.GetOpenFileName(state));
  QCOMPARE(seen.mode, QFileDialog::ExistingFile);
}

void QtDialogsTest::openDialog() {
  QTemporaryDir folder;
  const QString earlier = folder.filePath("earlier.opf");
  const QString missing = folder.filePath("not yet written.opf");
  FileDialogState state = OpenState(earlier, 2);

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
  // An open dialog never asks about an existing file and adds nothing.
  QVERIFY(seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
  QCOMPARE(seen.default_suffix, QString());
  QVERIFY(!seen.filter.testFlag(QDir::CaseSensitive));
  QCOMPARE(QString::fromStdString(state.file_name), missing);
  QCOMPARE(state.filter_index, 2);
}

void QtDialogsTest::cancelledOpenDialog() {
  FileDialogState state = OpenState("/books/first/cover.html", 1);
  ModalAnswerer answerer([](QWidget* widget) { widget->close(); });
  QVERIFY(!dialogs_.GetOpenFileName(state));
  QCOMPARE(answerer.answered, 1);
  QCOMPARE(QString::fromStdString(state.file_name), QString("/books/first/cover.html"));
  QCOMPARE(state.filter_index, 1);
}

void QtDialogsTest::openDialogListsBooksByNameWithCase() {
  QTemporaryDir folder;
  for (const char* name :
       {"cover.html", "old-cover.html", "book.opf", "book.epub", "COVER.HTML",
        "Book.OPF", "book.EPUB", "page2.html", "picture.png"}) {
    WriteEmptyFile(folder.filePath(name));
  }
  FileDialogState state = OpenState(QString(), 0);
  state.directory = folder.path().toStdString();
  state.match_case = true;

  SeenFileDialog seen;
  QStringList listed;
  ModalAnswerer answerer([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    if (dialog != nullptr) {
      seen = Inspect(dialog);
      listed = ListedNames(dialog, 6);
    }
    widget->close();
  });
  QVERIFY(!dialogs_.GetOpenFileName(state));

  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(listed, QStringList({"Book.OPF", "book.EPUB", "book.epub",
                                "book.opf", "cover.html", "old-cover.html"}));
  QVERIFY(seen.filter.testFlag(QDir::CaseSensitive));
  QCOMPARE(seen.directory, QDir(folder.path()).absolutePath());
}

void QtDialogsTest::saveDialog() {
  QTemporaryDir folder;
  FileDialogState state = SaveState(folder.path(), "Ada Quill - The Lantern Keeper.html", 1);

  SeenFileDialog seen;
  ModalAnswerer answerer(ConfirmFileDialog(seen, "Ada Quill - The Lantern Keeper.html"));
  QVERIFY(dialogs_.GetSaveFileName(state));

  QVERIFY(seen.is_file_dialog);
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(seen.accept_mode, QFileDialog::AcceptSave);
  QCOMPARE(seen.name_filters, QtNameFilters(kSaveFilters));
  QCOMPARE(seen.selected_filter, QString("Web page, complete (*.html)"));
  // The dialog opens in the given folder with the name proposed there.
  const QString folder_path = QDir(folder.path()).absolutePath();
  QCOMPARE(seen.directory, folder_path);
  QCOMPARE(seen.proposed, folder_path + "/Ada Quill - The Lantern Keeper.html");
  QCOMPARE(seen.default_suffix, QString("html"));
  QVERIFY(!seen.options.testFlag(QFileDialog::DontConfirmOverwrite));
  QVERIFY(!seen.filter.testFlag(QDir::CaseSensitive));
  QCOMPARE(QString::fromStdString(state.file_name), folder_path + "/Ada Quill - The Lantern Keeper.html");
  QCOMPARE(state.filter_index, 1);
}

void QtDialogsTest::saveDialogAddsExtension_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("confirmed");
  QTest::newRow("no extension") << "joined" << "joined.html";
  QTest::newRow(".htm") << "joined.htm" << "joined.htm";
  QTest::newRow("another extension") << "joined.txt" << "joined.txt";
  QTest::newRow("blanks, no extension")
      << "Ada Quill - The Lantern Keeper" << "Ada Quill - The Lantern Keeper.html";
}

void QtDialogsTest::saveDialogAddsExtension() {
  QFETCH(QString, typed);
  QFETCH(QString, confirmed);
  QTemporaryDir folder;
  FileDialogState state = SaveState(folder.path(), "proposed.html", 0);

  SeenFileDialog seen;
  ModalAnswerer answerer(ConfirmFileDialog(seen, typed));
  QVERIFY(dialogs_.GetSaveFileName(state));
  // Nothing stood at the name: no question.
  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(QString::fromStdString(state.file_name), QDir(folder.path()).absoluteFilePath(confirmed));
  QCOMPARE(state.filter_index, 0);
}

void QtDialogsTest::saveDialogAsksBeforeReplacing_data() {
  QTest::addColumn<bool>("replace");
  QTest::newRow("replaced") << true;
  QTest::newRow("kept, then cancelled") << false;
}

void QtDialogsTest::saveDialogAsksBeforeReplacing() {
  QFETCH(bool, replace);
  QTemporaryDir folder;
  const QString existing = QDir(folder.path()).absoluteFilePath("joined.html");
  WriteEmptyFile(existing);
  FileDialogState state = SaveState(folder.path(), "proposed.html", 0);

  SeenFileDialog seen;
  SeenBox question;
  // The name typed without its extension names the existing file too.
  std::vector<ModalAnswerer::Answer> answers = {
      ConfirmFileDialog(seen, "joined"),
      PressButton(question, replace ? QMessageBox::Yes : QMessageBox::No)};
  if (!replace) answers.push_back(Reject());
  ModalAnswerer answerer(answers);
  QCOMPARE(dialogs_.GetSaveFileName(state), replace);

  QCOMPARE(answerer.unexpected, 0);
  QCOMPARE(answerer.answered, replace ? 2 : 3);
  QVERIFY(question.is_message_box);
  QVERIFY2(question.text.contains("joined.html"), qPrintable(question.text));
  QCOMPARE(QString::fromStdString(state.file_name), replace ? existing : QString("proposed.html"));
  QVERIFY(QFile::exists(existing));
}


// After the save dialog's own question, the window it came from has the
// keyboard again, so that its shortcuts work without a click.
void QtDialogsTest::windowTakesTheKeyboardBackAfterTheSaveDialog() {
  QWidget window;
  window.resize(400, 300);
  window.show();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  QTemporaryDir folder;
  WriteEmptyFile(QDir(folder.path()).absoluteFilePath("joined.html"));
  FileDialogState state = SaveState(folder.path(), "joined.html", 0);
  SeenFileDialog seen;
  SeenBox question;
  ModalAnswerer answerer(std::vector<ModalAnswerer::Answer>{
      ConfirmFileDialog(seen, "joined.html"),
      PressButton(question, QMessageBox::Yes)});
  QVERIFY(dialogs_.GetSaveFileName(state));
  QCOMPARE(answerer.answered, 2);
  QTRY_COMPARE(QApplication::activeWindow(), &window);
}

}  // namespace testing
}  // namespace leafwright

QTEST_MAIN(leafwright::testing::QtDialogsTest)
#include "tst_qtdialogs.moc"
