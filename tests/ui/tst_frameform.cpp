// The main window: its layout and initial state, its handlers and what a
// conversion started from it does.  The dialogs are answered by
// ScriptedDialogs; the conversions are the real ones unless a test puts a
// stand-in in their place.

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "conversion/files/text_file.h"
#include "tests/ui/scripted_dialogs.h"
#include "tests/ui/ui_test_support.h"
#include "ui/mdiframe.h"
#include "ui/startup.h"
#include "ui/window_reporter.h"

namespace leafwright {
namespace testing {
namespace {

const QString kOutputMessage =
    "You need to choose file name, or file will be saved in current directory "
    "with default name \"Type here book author - Type here book title.html\"";

// The window with its real reporter over scripted dialogs; a fatal stop is
// counted instead of ending the test program.
struct Window {
  ScriptedDialogs dialogs;
  int program_ends = 0;
  WindowReporter reporter{dialogs, [this] { ++program_ends; }};
  TFrameForm form{dialogs, reporter};
};

QColor ColourOf(QWidget* widget, QPalette::ColorRole role) {
  return widget->palette().color(role);
}

QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
    return memo->toPlainText();
  }
  return QString();
}

// A dialog's filters, each as "description | patterns".
QStringList Described(const QList<FileFilter>& filters) {
  QStringList described;
  for (const FileFilter& filter : filters) {
    described << filter.description + " | " + filter.patterns;
  }
  return described;
}

}  // namespace

class FrameFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startUp();
  void windowFrame();
  void controlsOnPanel_data();
  void controlsOnPanel();
  void memos();
  void openDialogFilters();
  void tabOrderAndFocus();
  void enterPressesTheFocusedButton();

  void convertAtOnceAsksForInput();
  void cancelledOpenDialogChangesNothing();
  void openDialogRemembersPathAndFilter();
  void textTypedIntoMemo2IsNotRead();
  void savedNameSurvivesCancelAndNewInput();
  void cancelWithoutChosenNameKeepsDefaultRule();
  void authorAndTitleDoNotChangeChosenName();
  void busyCursorDuringConversion();
  void saveDialogOpensInBookFolder();
  void completeBookFilter_data();
  void completeBookFilter();
  void completeBookFilterKeptOnCancel();

  void authorAndTitleFromBook_data();
  void authorAndTitleFromBook();
  void authorAndTitleFollowSelectedBook();
  void authorAndTitleFromPackage();

  void conversionMatchesCommandLine_data();
  void conversionMatchesCommandLine();
  void missingInputStopsProgram();
  void fileFailureShowsErrorBox_data();
  void fileFailureShowsErrorBox();
  void readFailureDuringConversionShowsErrorBox();

 private:
  TFrameForm& form() { return window_->form; }
  ScriptedDialogs& dialogs() { return window_->dialogs; }
  // Selects input through the open dialog.
  void SelectInput(const QString& path);
  // Confirms output in the save dialog, with the filter of that index (-1:
  // the one the dialog shows).
  void ChooseOutput(const QString& path, int filter_index = -1);
  // What the next conversion is given, caught by a stand-in converter.
  ConversionRequest NextRequest();
  // Has the window read books' author and title from `books` (path to
  // creator and title) instead of from the files; the paths it asked for
  // are noted in asked.
  void ReadBooksFrom(std::map<std::string, BookMetadata> books,
                     std::vector<std::string>& asked);

  std::unique_ptr<Window> window_;
};

void FrameFormTest::init() { window_ = std::make_unique<Window>(); }

void FrameFormTest::cleanup() { window_.reset(); }

void FrameFormTest::SelectInput(const QString& path) {
  dialogs().open_answers.push_back(Confirm(path));
  form().Button4->click();
}

void FrameFormTest::ChooseOutput(const QString& path, int filter_index) {
  dialogs().save_answers.push_back(Confirm(path, filter_index));
  form().Button2->click();
}

ConversionRequest FrameFormTest::NextRequest() {
  ConversionRequest seen;
  form().SetConverter([&seen](const ConversionRequest& request, Reporter&) {
    seen = request;
    return ConversionOutcome::kSucceeded;
  });
  form().Button3->click();
  form().SetConverter(ConvertBook);
  return seen;
}

void FrameFormTest::ReadBooksFrom(std::map<std::string, BookMetadata> books,
                                  std::vector<std::string>& asked) {
  form().SetMetadataReader([books, &asked](const std::string& path) {
    asked.push_back(path);
    const auto book = books.find(path);
    return book == books.end() ? BookMetadata() : book->second;
  });
}

void FrameFormTest::startUp() {
  WindowProgram program("/opt/tools/LeafWright.bin");
  // The message boxes' caption comes from the program file's name.
  QCOMPARE(program.title(), QString("Leafwright"));
  QCOMPARE(program.FrameForm.windowTitle(), QString("Leafwright"));
  QCOMPARE(program.FrameForm.Memo2->toPlainText(), QString("No file selected"));

  const QImage icon(":/MAINICON");
  QCOMPARE(icon.size(), QSize(32, 32));
  QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);
  const QImage shown = icon.convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(QApplication::windowIcon().pixmap(32).toImage().convertToFormat(
               QImage::Format_ARGB32),
           shown);
  QCOMPARE(program.FrameForm.windowIcon().pixmap(32).toImage().convertToFormat(
               QImage::Format_ARGB32),
           shown);
}

void FrameFormTest::windowFrame() {
  QCOMPARE(form().windowTitle(), QString("Leafwright"));
  QCOMPARE(form().size(), QSize(862, 441));
  QCOMPARE(form().minimumSize(), QSize(862, 441));
  QCOMPARE(form().maximumSize(), QSize(862, 441));
  QCOMPARE(ColourOf(&form(), QPalette::Window), QColor(166, 202, 240));

  QCOMPARE(form().Panel1->geometry(), QRect(0, 0, 862, 441));
  QCOMPARE(form().Panel1->font().pixelSize(), 19);
  // FormCreate recolours the panel before the window is first shown.
  QCOMPARE(ColourOf(form().Panel1, QPalette::Window), QColor(153, 191, 255));
  QVERIFY(form().Panel1->autoFillBackground());

  const QRect screen = form().screen()->geometry();
  QVERIFY(qAbs(form().geometry().center().x() - screen.center().x()) <= 1);
  QVERIFY(qAbs(form().geometry().center().y() - screen.center().y()) <= 1);

  QCOMPARE(form().InputFileName, QString());
  QCOMPARE(form().OutputNameChosen, false);
  QCOMPARE(form().SaveDialog1.file_name, QString());
  QCOMPARE(form().OpenFileDialog.file_name, QString());
  QCOMPARE(form().OpenFileDialog.filter_index, 0);
}

void FrameFormTest::controlsOnPanel_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");  // labels: position; sized to text
  QTest::addColumn<int>("pixels");
  QTest::addColumn<bool>("skyBlue");
  QTest::addColumn<QString>("text");

  QTest::newRow("Button4")
      << "Button4" << QRect(24, 18, 814, 49) << 19 << false
      << "Select name of first book's file (\"cover.html\" or *.opf file)";
  QTest::newRow("Label6") << "Label6" << QRect(24, 78, 0, 0) << 16 << false
                          << "Selected file is:";
  QTest::newRow("Memo2") << "Memo2" << QRect(24, 101, 813, 49) << 13 << true
                         << "No file selected";
  QTest::newRow("Label4") << "Label4" << QRect(29, 167, 0, 0) << 16 << false
                          << "Author:";
  QTest::newRow("Edit1") << "Edit1" << QRect(115, 166, 721, 24) << 13 << true
                         << "Type here book author";
  QTest::newRow("Label5") << "Label5" << QRect(29, 206, 0, 0) << 16 << false
                          << "Book:";
  QTest::newRow("Edit2") << "Edit2" << QRect(115, 204, 721, 24) << 13 << true
                         << "Type here book title";
  QTest::newRow("Button2") << "Button2" << QRect(283, 248, 300, 49) << 19
                           << false << "Save file as...";
  QTest::newRow("Label3") << "Label3" << QRect(24, 296, 0, 0) << 16 << false
                          << "Book will be saved as:";
  QTest::newRow("Memo1") << "Memo1" << QRect(24, 320, 813, 49) << 13 << true
                         << kOutputMessage;
  QTest::newRow("Button3")
      << "Button3" << QRect(24, 375, 814, 49) << 19 << false
      << "Convert selected book from multi-html to html format";
}

void FrameFormTest::controlsOnPanel() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(int, pixels);
  QFETCH(bool, skyBlue);
  QFETCH(QString, text);

  auto* control = form().Panel1->findChild<QWidget*>(name);
  QVERIFY(control != nullptr);
  QCOMPARE(control->parentWidget(), form().Panel1);
  if (qobject_cast<QLabel*>(control)) {
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->size(), control->sizeHint());
  } else {
    QCOMPARE(control->geometry(), geometry);
  }
  QCOMPARE(control->font().pixelSize(), pixels);
  QCOMPARE(control->font().weight(), QFont::Normal);
  QCOMPARE(control->font().italic(), false);
  QCOMPARE(control->font().family(), QString("MS Sans Serif"));
  if (skyBlue) {
    QCOMPARE(ColourOf(control, QPalette::Base), QColor(166, 202, 240));
  }
  QCOMPARE(TextOf(control), text);
}

void FrameFormTest::memos() {
  for (QPlainTextEdit* memo : {form().Memo1, form().Memo2}) {
    QCOMPARE(memo->frameShape(), QFrame::NoFrame);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  }
  QVERIFY(form().Memo2->isEnabled());
  QVERIFY(!form().Memo2->isReadOnly());
  QVERIFY(!form().Memo1->isEnabled());
}

void FrameFormTest::openDialogFilters() {
  const FileDialogState& open = form().OpenFileDialog;
  QCOMPARE(Described(open.filters),
           QStringList({"E-books (cover.html, *.opf, *.epub) | "
                        "*cover.html; *.opf; *.epub",
                        "HTML files (*.htm, *.html) | *.htm; *.html",
                        "*.opf files | *.opf", "*.epub files | *.epub"}));
  // Books are told by their names' endings, with case.
  QVERIFY(open.match_case);
  QVERIFY(!open.confirm_overwrite);
  QCOMPARE(open.default_suffix, QString());

  const FileDialogState& save = form().SaveDialog1;
  QCOMPARE(Described(save.filters),
           QStringList({"Only HTML files (*.htm, *.html) | *.htm;*.html",
                        "Web page, complete (*.html) | *.html"}));
  QCOMPARE(save.filter_index, 0);
  QVERIFY(save.confirm_overwrite);
  QCOMPARE(save.default_suffix, QString("html"));
  QVERIFY(!save.match_case);
}

void FrameFormTest::tabOrderAndFocus() {
  form().show();
  QApplication::setActiveWindow(&form());
  QVERIFY(QTest::qWaitForWindowActive(&form()));
  QCOMPARE(QApplication::focusWidget(), form().Button4);

  // Memo1 is disabled and so is passed over.
  const QList<QWidget*> order = {form().Memo2,   form().Edit1,
                                 form().Edit2,   form().Button2,
                                 form().Button3, form().Button4};
  for (QWidget* expected : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), expected);
  }
  QCOMPARE(form().Memo2->toPlainText(), QString("No file selected"));
}

void FrameFormTest::enterPressesTheFocusedButton() {
  form().show();
  QApplication::setActiveWindow(&form());
  QVERIFY(QTest::qWaitForWindowActive(&form()));
  form().Button3->setFocus();
  QTest::keyClick(form().Button3, Qt::Key_Return);
  QCOMPARE(dialogs().messages, QStringList{"You must select input file!"});
}

void FrameFormTest::convertAtOnceAsksForInput() {
  QTemporaryDir folder;
  const QString before = QDir::currentPath();
  QDir::setCurrent(folder.path());
  QTest::mouseClick(form().Button3, Qt::LeftButton);
  QDir::setCurrent(before);

  QCOMPARE(dialogs().messages, QStringList{"You must select input file!"});
  QCOMPARE(dialogs().error_boxes, QStringList());
  QCOMPARE(window_->program_ends, 0);
  QVERIFY(dialogs().open_shown.empty());
  QVERIFY(dialogs().save_shown.empty());
  QVERIFY(QDir(folder.path()).isEmpty());
}

void FrameFormTest::cancelledOpenDialogChangesNothing() {
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();
  QCOMPARE(form().InputFileName, QString());
  QCOMPARE(form().Memo2->toPlainText(), QString("No file selected"));

  SelectInput("/books/first/cover.html");
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();
  QCOMPARE(form().InputFileName, QString("/books/first/cover.html"));
  QCOMPARE(form().Memo2->toPlainText(), QString("/books/first/cover.html"));
  QCOMPARE(form().OpenFileDialog.file_name, QString("/books/first/cover.html"));
  QCOMPARE(dialogs().messages, QStringList());
}

void FrameFormTest::openDialogRemembersPathAndFilter() {
  dialogs().open_answers.push_back(Confirm("/books/second/book.opf", 1));
  form().Button4->click();
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();

  QCOMPARE(dialogs().open_shown.size(), std::size_t{2});
  QCOMPARE(dialogs().open_shown[0].file_name, QString());
  QCOMPARE(dialogs().open_shown[0].filter_index, 0);
  QCOMPARE(dialogs().open_shown[1].file_name,
           QString("/books/second/book.opf"));
  QCOMPARE(dialogs().open_shown[1].filter_index, 1);
  // Selecting an input touches nothing of the output's name.
  QCOMPARE(form().OutputNameChosen, false);
  QCOMPARE(form().Memo1->toPlainText(), kOutputMessage);
  QCOMPARE(form().SaveDialog1.file_name, QString());
}

void FrameFormTest::textTypedIntoMemo2IsNotRead() {
  SelectInput("/books/first/cover.html");
  form().Memo2->setPlainText("/elsewhere/cover.html");
  QCOMPARE(NextRequest().input_file_name,
           std::string("/books/first/cover.html"));
}

void FrameFormTest::savedNameSurvivesCancelAndNewInput() {
  SelectInput("/books/first/cover.html");
  ChooseOutput("/out/joined.html");
  QCOMPARE(dialogs().save_shown.back().file_name,
           QString("Type here book author - Type here book title.html"));
  QCOMPARE(form().Memo1->toPlainText(), QString("/out/joined.html"));
  QVERIFY(form().OutputNameChosen);

  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  // The dialog proposed the default name again, and gave it back on cancel.
  QCOMPARE(dialogs().save_shown.back().file_name,
           QString("Type here book author - Type here book title.html"));
  QCOMPARE(form().SaveDialog1.file_name, QString("/out/joined.html"));
  QCOMPARE(form().Memo1->toPlainText(), QString("/out/joined.html"));
  QVERIFY(form().OutputNameChosen);

  SelectInput("/books/second/book.opf");
  QVERIFY(form().OutputNameChosen);
  QCOMPARE(form().Memo1->toPlainText(), QString("/out/joined.html"));

  const ConversionRequest request = NextRequest();
  QCOMPARE(request.input_file_name, std::string("/books/second/book.opf"));
  QVERIFY(request.output_name_chosen);
  QCOMPARE(request.save_dialog_file_name, std::string("/out/joined.html"));
  QCOMPARE(OutputFileName(request), std::string("/out/joined.html"));
}

void FrameFormTest::cancelWithoutChosenNameKeepsDefaultRule() {
  SelectInput("/books/first/cover.html");
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  QCOMPARE(form().SaveDialog1.file_name, QString());
  QCOMPARE(form().OutputNameChosen, false);
  QCOMPARE(form().Memo1->toPlainText(), kOutputMessage);

  form().Edit1->setText("Ann Author");
  form().Edit2->setText("Some Title");
  const ConversionRequest request = NextRequest();
  QVERIFY(!request.output_name_chosen);
  QCOMPARE(OutputFileName(request),
           std::string("/books/first/Ann Author - Some Title.html"));
}

void FrameFormTest::authorAndTitleDoNotChangeChosenName() {
  SelectInput("/books/first/cover.html");
  ChooseOutput("/out/joined.html");
  form().Edit1->setText("Zoë Writer");
  form().Edit2->setText("Über Alles");

  const ConversionRequest request = NextRequest();
  QCOMPARE(request.save_dialog_file_name, std::string("/out/joined.html"));
  QVERIFY(request.output_name_chosen);
  // Typed texts reach the conversion as UTF-8 bytes.
  QCOMPARE(request.author, std::string("Zo\xc3\xab Writer"));
  QCOMPARE(request.title, std::string("\xc3\x9c"
                                      "ber Alles"));

  // The next save dialog proposes a name from the texts as they are now.
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  QCOMPARE(dialogs().save_shown.back().file_name,
           QString("Zoë Writer - Über Alles.html"));
  QCOMPARE(form().Memo1->toPlainText(), QString("/out/joined.html"));
}

void FrameFormTest::busyCursorDuringConversion() {
  std::optional<Qt::CursorShape> during;
  form().SetConverter([&during](const ConversionRequest&, Reporter&) {
    if (QCursor* cursor = QGuiApplication::overrideCursor()) {
      during = cursor->shape();
    }
    return ConversionOutcome::kNoInput;
  });
  form().Button3->click();
  QCOMPARE(during, std::optional<Qt::CursorShape>(Qt::WaitCursor));
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void FrameFormTest::saveDialogOpensInBookFolder() {
  // With no book selected the platform chooses the folder.
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  QCOMPARE(dialogs().save_shown.back().directory, QString());

  SelectInput("/books/first/cover.html");
  ChooseOutput("/out/joined.html");
  SelectInput("/books/second/book.epub");
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();

  QCOMPARE(dialogs().save_shown.size(), std::size_t{3});
  QCOMPARE(dialogs().save_shown[1].directory, QString("/books/first/"));
  QCOMPARE(dialogs().save_shown[2].directory, QString("/books/second/"));
  // The proposed name is still the bare default name.
  QCOMPARE(dialogs().save_shown[2].file_name,
           QString("Type here book author - Type here book title.html"));
  for (const FileDialogState& shown : dialogs().save_shown) {
    QVERIFY(shown.confirm_overwrite);
    QCOMPARE(shown.default_suffix, QString("html"));
  }
  QCOMPARE(form().SaveDialog1.file_name, QString("/out/joined.html"));
}

void FrameFormTest::completeBookFilter_data() {
  QTest::addColumn<QList<int>>("confirmedFilters");  // one save dialog each
  QTest::addColumn<bool>("complete");

  QTest::newRow("never chosen") << QList<int>{} << false;
  QTest::newRow("plain") << QList<int>{0} << false;
  QTest::newRow("complete") << QList<int>{1} << true;
  QTest::newRow("complete, then plain") << QList<int>{1, 0} << false;
  QTest::newRow("plain, then complete") << QList<int>{0, 1} << true;
}

void FrameFormTest::completeBookFilter() {
  QFETCH(QList<int>, confirmedFilters);
  QFETCH(bool, complete);

  SelectInput("/books/first/book.opf");
  for (int filter : confirmedFilters) {
    dialogs().save_answers.push_back(Confirm("/out/joined.html", filter));
    form().Button2->click();
  }
  const ConversionRequest request = NextRequest();
  QCOMPARE(request.complete, complete);
  QCOMPARE(request.output_name_chosen, !confirmedFilters.isEmpty());
  if (!confirmedFilters.isEmpty()) {
    // Memo1 shows the chosen path, whichever kind of book it will hold.
    QCOMPARE(form().Memo1->toPlainText(), QString("/out/joined.html"));
  }
}

void FrameFormTest::completeBookFilterKeptOnCancel() {
  SelectInput("/books/first/book.opf");
  dialogs().save_answers.push_back(Confirm("/out/joined.html", 1));
  form().Button2->click();
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();

  // The dialog opened again with the filter last confirmed.
  QCOMPARE(dialogs().save_shown.back().filter_index, 1);
  QCOMPARE(form().SaveDialog1.filter_index, 1);
  QVERIFY(NextRequest().complete);
}

void FrameFormTest::authorAndTitleFromBook_data() {
  QTest::addColumn<QString>("typedAuthor");  // empty: left as it was
  QTest::addColumn<QString>("typedTitle");
  QTest::addColumn<QString>("bookCreator");
  QTest::addColumn<QString>("bookTitle");
  QTest::addColumn<QString>("author");
  QTest::addColumn<QString>("title");

  const QString initial_author = "Type here book author";
  const QString initial_title = "Type here book title";
  QTest::newRow("both boxes untouched")
      << "" << "" << "Tomas Fern" << "Zoë's Leaves" << "Tomas Fern"
      << "Zoë's Leaves";
  QTest::newRow("author typed")
      << "Ann Author" << "" << "Tomas Fern" << "Leaves" << "Ann Author"
      << "Leaves";
  QTest::newRow("title typed") << "" << "My Title" << "Tomas Fern" << "Leaves"
                               << "Tomas Fern" << "My Title";
  QTest::newRow("both typed") << "Ann Author" << "My Title" << "Tomas Fern"
                              << "Leaves" << "Ann Author" << "My Title";
  QTest::newRow("book names only its title")
      << "" << "" << "" << "Leaves" << initial_author << "Leaves";
  QTest::newRow("book names nothing")
      << "" << "" << "" << "" << initial_author << initial_title;
}

void FrameFormTest::authorAndTitleFromBook() {
  QFETCH(QString, typedAuthor);
  QFETCH(QString, typedTitle);
  QFETCH(QString, bookCreator);
  QFETCH(QString, bookTitle);
  QFETCH(QString, author);
  QFETCH(QString, title);

  std::vector<std::string> asked;
  ReadBooksFrom({{"/books/Zoë/book.opf",
                  {bookCreator.toStdString(), bookTitle.toStdString()}}},
                asked);
  if (!typedAuthor.isEmpty()) form().Edit1->setText(typedAuthor);
  if (!typedTitle.isEmpty()) form().Edit2->setText(typedTitle);
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();
  QVERIFY(asked.empty());

  SelectInput("/books/Zoë/book.opf");
  QCOMPARE(asked, std::vector<std::string>{"/books/Zo\xc3\xab/book.opf"});
  QCOMPARE(form().Edit1->text(), author);
  QCOMPARE(form().Edit2->text(), title);
  const ConversionRequest request = NextRequest();
  QCOMPARE(request.author, author.toStdString());
  QCOMPARE(request.title, title.toStdString());
}

void FrameFormTest::authorAndTitleFollowSelectedBook() {
  std::vector<std::string> asked;
  ReadBooksFrom({{"/books/a/book.opf", {"Ann Author", "First Book"}},
                 {"/books/b/book.epub", {"Bea Writer", "Second Book"}},
                 {"/books/c/other.opf", {"", "Third Book"}}},
                asked);
  const QString initial_author = "Type here book author";
  struct Selection {
    QString typed_title;  // typed before the book is selected; empty: none
    QString path;
    QString author;  // the boxes' texts afterwards
    QString title;
  };
  const Selection selections[] = {
      {"", "/books/a/book.opf", "Ann Author", "First Book"},
      // Texts a book filled in give way to the next book's.
      {"", "/books/b/book.epub", "Bea Writer", "Second Book"},
      // A book that names no author gives the initial text back.
      {"", "/books/c/other.opf", initial_author, "Third Book"},
      // Once typed over, a box keeps what the user typed.
      {"Typed Title", "/books/a/book.opf", "Ann Author", "Typed Title"},
      {"", "/books/first/cover.html", initial_author, "Typed Title"}};
  for (const Selection& selection : selections) {
    if (!selection.typed_title.isEmpty()) {
      form().Edit2->setText(selection.typed_title);
    }
    SelectInput(selection.path);
    const QString boxes = form().Edit1->text() + " | " + form().Edit2->text();
    QVERIFY2(boxes == selection.author + " | " + selection.title,
             qPrintable(selection.path + ": " + boxes));
  }
  QCOMPARE(asked.size(), std::size_t{5});
}

void FrameFormTest::authorAndTitleFromPackage() {
  QTemporaryDir folder;
  const QString package = folder.filePath("leaves.opf");
  QFile file(package);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" "
      "unique-identifier=\"id\">\n"
      "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "    <dc:title>Zo\xc3\xab's Leaves</dc:title>\n"
      "    <dc:creator>Tomas Fern</dc:creator>\n"
      "    <dc:identifier id=\"id\">leaves-1</dc:identifier>\n"
      "  </metadata>\n"
      "  <manifest>\n"
      "    <item id=\"c1\" href=\"c1.html\" "
      "media-type=\"application/xhtml+xml\"/>\n"
      "  </manifest>\n"
      "  <spine><itemref idref=\"c1\"/></spine>\n"
      "</package>\n");
  file.close();

  SelectInput(package);
  QCOMPARE(form().Edit1->text(), QString("Tomas Fern"));
  QCOMPARE(form().Edit2->text(), QString("Zoë's Leaves"));
  // The save dialog proposes the book's own name.
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  QCOMPARE(dialogs().save_shown.back().file_name,
           QString("Tomas Fern - Zoë's Leaves.html"));
}

void FrameFormTest::conversionMatchesCommandLine_data() {
  QTest::addColumn<QString>("input");  // within the copied examples
  QTest::addColumn<bool>("chooseName");
  QTest::addColumn<bool>("succeeds");
  // The save dialog's "Web page, complete" filter, and --complete.
  QTest::addColumn<bool>("complete");

  QTest::newRow("page chain, chosen name")
      << "chain/cover.html" << true << true << false;
  QTest::newRow("page chain, default name")
      << "chain/cover.html" << false << true << false;
  QTest::newRow("package, chosen name")
      << "package/book.opf" << true << true << false;
  QTest::newRow("package, default name")
      << "package/book.opf" << false << true << false;
  QTest::newRow("page chain, complete")
      << "chain/cover.html" << true << true << true;
  QTest::newRow("package, complete")
      << "package/book.opf" << true << true << true;
  QTest::newRow("epub, default name")
      << "lighthouse.epub" << false << true << false;
  QTest::newRow("wrong format") << "chain/page2.html" << true << false << false;
}

void FrameFormTest::conversionMatchesCommandLine() {
  QFETCH(QString, input);
  QFETCH(bool, chooseName);
  QFETCH(bool, succeeds);
  QFETCH(bool, complete);

  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString input_path = folder.filePath(input);
  const QString author = "Ada Quill";
  const QString title = "The Lantern Keeper";
  const QString window_output =
      chooseName ? folder.filePath("window.html")
                 : QFileInfo(input_path).absolutePath() + "/" + author + " - " +
                       title + ".html";

  SelectInput(input_path);
  form().Edit1->setText(author);
  form().Edit2->setText(title);
  if (chooseName) ChooseOutput(window_output, complete ? 1 : -1);
  form().Button3->click();
  const QByteArray window_bytes = ReadFile(window_output);
  const bool window_wrote = QFile::exists(window_output);
  QFile::remove(window_output);

  QStringList args = {"-a", author, "-t", title};
  const QString tool_output =
      chooseName ? folder.filePath("tool.html") : window_output;
  if (chooseName) args << "-o" << tool_output;
  if (complete) args << "--complete";
  const ProgramRun tool = RunProgram(ConvertToolPath(), args << input_path);

  QCOMPARE(dialogs().error_boxes, QStringList());
  QCOMPARE(window_->program_ends, 0);
  if (succeeds) {
    QCOMPARE(dialogs().messages,
             QStringList{"Successfully make file " + window_output});
    QCOMPARE(tool.exit_status, 0);
    QCOMPARE(tool.standard_output,
             "Successfully make file " + tool_output + "\n");
    const QByteArray tool_bytes = ReadFile(tool_output);
    QVERIFY(!tool_bytes.isEmpty());
    QVERIFY2(window_bytes == tool_bytes,
             qPrintable(FirstDifference(tool_bytes, window_bytes)));
  } else {
    QCOMPARE(dialogs().messages,
             QStringList{"Selected file have wrong format!"});
    QCOMPARE(tool.exit_status, 1);
    QCOMPARE(tool.standard_error, dialogs().messages.first() + "\n");
    QVERIFY(!window_wrote);
    QVERIFY(!QFile::exists(tool_output));
  }
}

void FrameFormTest::missingInputStopsProgram() {
  QTemporaryDir folder;
  const QString missing = folder.filePath("gone/cover.html");
  SelectInput(missing);
  form().Button3->click();
  QCOMPARE(dialogs().messages,
           QStringList{"Fatal error! Unable to open file: " + missing});
  QCOMPARE(window_->program_ends, 1);
  QCOMPARE(dialogs().error_boxes, QStringList());
}

void FrameFormTest::fileFailureShowsErrorBox_data() {
  QTest::addColumn<int>("code");
  QTest::addColumn<QString>("shown");
  QTest::newRow("not open") << 103 << "I/O error 103.";
  QTest::newRow("file not found") << 2 << "File not found.";
  QTest::newRow("in use") << 32 << "I/O error 32.";
  QTest::newRow("disk full") << 112 << "I/O error 112.";
}

void FrameFormTest::fileFailureShowsErrorBox() {
  QFETCH(int, code);
  QFETCH(QString, shown);

  SelectInput("/books/first/cover.html");
  ChooseOutput("/out/joined.html");
  form().SetConverter(
      [code](const ConversionRequest&, Reporter&) -> ConversionOutcome {
        throw EInOutError(code);
      });
  form().Button3->click();
  QCOMPARE(dialogs().error_boxes, QStringList{shown});
  QCOMPARE(dialogs().messages, QStringList());
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

  // The window goes on, its state as it was.
  QCOMPARE(form().InputFileName, QString("/books/first/cover.html"));
  QVERIFY(form().OutputNameChosen);
  QCOMPARE(form().Memo1->toPlainText(), QString("/out/joined.html"));
  form().SetConverter(ConvertBook);
  form().InputFileName.clear();
  form().Button3->click();
  QCOMPARE(dialogs().messages, QStringList{"You must select input file!"});
}

void FrameFormTest::readFailureDuringConversionShowsErrorBox() {
  // A page that opens but cannot be read: the process's own memory, read
  // from address 0, fails with EIO (1000 + 5).
  QTemporaryDir folder;
  const QString cover = folder.filePath("cover.html");
  QVERIFY(QFile::link("/proc/self/mem", cover));
  SelectInput(cover);
  ChooseOutput(folder.filePath("joined.html"));
  form().Button3->click();

  QCOMPARE(dialogs().error_boxes, QStringList{"I/O error 1005."});
  QCOMPARE(dialogs().messages, QStringList());
  QVERIFY(!QFile::exists(folder.filePath("joined.html")));
  QCOMPARE(
      QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
      QStringList{"cover.html"});
}

}  // namespace testing
}  // namespace leafwright

QTEST_MAIN(leafwright::testing::FrameFormTest)
#include "tst_frameform.moc"
