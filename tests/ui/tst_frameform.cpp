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
#include <QProgressBar>
#include <QPushButton>
#include <QMimeData>
#include <QScreen>
#include <QSettings>
#include <QTextBlock>
#include <QTextLayout>
#include <QLocale>
#include <QUrl>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <functional>
#include <utility>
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
#include "window/window_reporter.h"

namespace leafwright {
namespace testing {
namespace {

const QString kOutputMessage =
    "No book selected yet: the book will be saved in its own folder as "
    "\"AUTHOR - TITLE.html\"";
const QString kPlainKind =
    "Plain book: one HTML file whose pictures stay in the book's folder";
const QString kCompleteKind =
    "Complete book: one file with its pictures, styles and links inside";
const QString kNoBookLine =
    "Not a book that can be converted, so nothing will be saved:";

// What Memo1 shows for an output path and a kind of book.
QString SavedAs(const QString& path, const QString& kind = kPlainKind) {
  return path + "\n" + kind;
}

// The window with its real reporter over scripted dialogs.
struct Window {
  ScriptedDialogs dialogs;
  WindowReporter reporter{dialogs};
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

// The model's UTF-8 text as Qt compares it.
QString AsQString(const std::string& text) {
  return QString::fromStdString(text);
}

// A dialog's filters, each as "description | patterns".
QStringList Described(const std::vector<FileFilter>& filters) {
  QStringList described;
  for (const FileFilter& filter : filters) {
    described << AsQString(filter.description + " | " + filter.patterns);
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
  void textsReadableAndControlsNamed();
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

  void noBookIsSaidAtOnce_data();
  void noBookIsSaidAtOnce();

  void twoBooksInARow();
  void replaceIsAsked();
  void linkLeadingNowhereIsAskedAbout();
  void outputNameTakenMeanwhileIsAskedAgain_data();
  void outputNameTakenMeanwhileIsAskedAgain();
  void cancelMidwayLeavesNothing();
  void progressShowsTheWholeBookAtTheEnd();
  void closeDuringConversionAsks();
  void closeQuestionAnsweredAfterTheConversionEnded_data();
  void closeQuestionAnsweredAfterTheConversionEnded();
  void dropSelects();
  void dropIsACopyNeverAMove();
  void longPathsAreElided();
  void tallerWindowShowsMoreOfAPath();
  void settingsAreRemembered();
  void bookNamedAtStart();

 private:
  TFrameForm& form() { return window_->form; }
  ScriptedDialogs& dialogs() { return window_->dialogs; }
  // Selects input through the open dialog.
  void SelectInput(const QString& path);
  // Presses Convert and waits until the conversion has ended.
  void Convert();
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

void FrameFormTest::init() {
  window_ = std::make_unique<Window>();
  // The books under /books/ are imagined: they are taken as books; every
  // other name is checked as the window checks it.
  form().SetBookCheck([](const std::string& path) {
    return path.rfind("/books/", 0) == 0 ? std::string() : WhyNotABook(path);
  });
}

void FrameFormTest::cleanup() { window_.reset(); }

void FrameFormTest::SelectInput(const QString& path) {
  dialogs().open_answers.push_back(Confirm(path));
  form().Button4->click();
}

void FrameFormTest::Convert() {
  form().Button3->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form().IsConverting(), 60000);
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
  Convert();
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
  // The window may grow, never shrink below its layout.
  QCOMPARE(form().minimumSize(), QSize(862, 441));
  QCOMPARE(form().maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  QCOMPARE(ColourOf(&form(), QPalette::Window), QColor(166, 202, 240));

  QCOMPARE(form().Panel1->geometry(), QRect(0, 0, 862, 441));
  QCOMPARE(form().Panel1->font().pixelSize(), 19);
  // FormCreate recolours the panel before the window is first shown.
  QCOMPARE(ColourOf(form().Panel1, QPalette::Window), QColor(153, 191, 255));
  QVERIFY(form().Panel1->autoFillBackground());

  const QRect screen = form().screen()->geometry();
  QVERIFY(qAbs(form().geometry().center().x() - screen.center().x()) <= 1);
  QVERIFY(qAbs(form().geometry().center().y() - screen.center().y()) <= 1);

  QCOMPARE(AsQString(form().InputFileName), QString());
  QCOMPARE(form().OutputNameChosen, false);
  QCOMPARE(AsQString(form().SaveDialog1.file_name), QString());
  QCOMPARE(AsQString(form().OpenFileDialog.file_name), QString());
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
      << "&Select name of first book's file (\"cover.html\", *.opf or *.epub "
         "file)\nor an HTML manual's page (*.html, *.htm, *.xhtml, *.xht), or "
         "a *.chm file";
  QTest::newRow("Label6") << "Label6" << QRect(24, 78, 0, 0) << 16 << false
                          << "Selected file is:";
  QTest::newRow("Memo2") << "Memo2" << QRect(24, 101, 813, 49) << 13 << true
                         << "No file selected";
  QTest::newRow("Label4") << "Label4" << QRect(29, 167, 0, 0) << 16 << false
                          << "A&uthor:";
  // The boxes start empty; their hints are placeholders.
  QTest::newRow("Edit1") << "Edit1" << QRect(115, 166, 721, 24) << 13 << true
                         << "";
  QTest::newRow("Label5") << "Label5" << QRect(29, 206, 0, 0) << 16 << false
                          << "&Book:";
  QTest::newRow("Edit2") << "Edit2" << QRect(115, 204, 721, 24) << 13 << true
                         << "";
  QTest::newRow("Button2") << "Button2" << QRect(283, 248, 300, 49) << 19
                           << false << "Save file &as...";
  QTest::newRow("Label3") << "Label3" << QRect(24, 296, 0, 0) << 16 << false
                          << "Book will be saved as:";
  QTest::newRow("Memo1") << "Memo1" << QRect(24, 320, 813, 49) << 13 << true
                         << kOutputMessage;
  QTest::newRow("Button3")
      << "Button3" << QRect(24, 375, 814, 49) << 19 << false
      << "&Convert selected book from multi-html to html format";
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
  QVERIFY(form().Memo2->isReadOnly());
  QVERIFY(!form().Memo1->isEnabled());
  QCOMPARE(form().Edit1->placeholderText(), QString("Type here book author"));
  QCOMPARE(form().Edit2->placeholderText(), QString("Type here book title"));
  // Alt and the underlined letter reach the boxes too.
  QCOMPARE(form().Label4->buddy(), form().Edit1);
  QCOMPARE(form().Label5->buddy(), form().Edit2);
}

// Each control's texts read at 4.5 to 1 at least against what they stand
// on, also while they are disabled (Memo1 always, the choices while a book
// is joined), and each control has its name and description.
void FrameFormTest::textsReadableAndControlsNamed() {
  const auto ratio = [](const QColor& text, const QColor& background) {
    return ContrastRatio({text.red(), text.green(), text.blue()},
                         {background.red(), background.green(),
                          background.blue()});
  };
  // Each control's text against its background, as it is drawn now.
  const auto check_all = [&]() {
    for (const ControlLayout& layout : FrameControls()) {
      if (layout.kind == ControlKind::kPanel) continue;
      auto* control = form().Panel1->findChild<QWidget*>(layout.name);
      const QPalette::ColorGroup group =
          control->isEnabled() ? QPalette::Active : QPalette::Disabled;
      const QPalette& palette = control->palette();
      QPalette::ColorRole text = QPalette::Text;
      QPalette::ColorRole background = QPalette::Base;
      if (layout.kind == ControlKind::kButton) {
        text = QPalette::ButtonText;
        background = QPalette::Button;
      } else if (layout.kind == ControlKind::kLabel ||
                 layout.kind == ControlKind::kProgressBar) {
        text = QPalette::WindowText;
        background = QPalette::Window;
      }
      const QColor background_colour =
          background == QPalette::Window
              ? form().Panel1->palette().color(QPalette::Window)
              : palette.color(group, background);
      QVERIFY2(ratio(palette.color(group, text), background_colour) >= 4.5,
               layout.name);
      if (layout.kind == ControlKind::kEdit) {
        QVERIFY2(ratio(palette.color(group, QPalette::PlaceholderText),
                       background_colour) >= 4.5,
                 layout.name);
      }
      QCOMPARE(control->accessibleName(), AsQString(layout.accessible_name));
      QCOMPARE(control->accessibleDescription(),
               AsQString(layout.description));
    }
  };
  check_all();
  QVERIFY(!form().Memo1->isEnabled());
  QCOMPARE(ColourOf(form().Panel1, QPalette::Window), QColor(153, 191, 255));
  form().ShowConverting(true);
  QVERIFY(!form().Edit1->isEnabled());
  QVERIFY(!form().Button4->isEnabled());
  check_all();
  form().ShowConverting(false);
  QCOMPARE(form().Panel1->accessibleName(), QString("Leafwright"));
}

void FrameFormTest::openDialogFilters() {
  const FileDialogState& open = form().OpenFileDialog;
  QCOMPARE(Described(open.filters),
           QStringList({"E-books: page chain (...cover.html), package (*.opf), "
                        "EPUB (*.epub), HTML manual (*.html, *.htm, *.xhtml, "
                        "*.xht), CHM (*.chm) | "
                        "*cover.html; *.[oO][pP][fF]; *.[eE][pP][uU][bB]; "
                        "*.[cC][hH][mM]; *.[hH][tT][mM][lL]; *.[hH][tT][mM]; "
                        "*.[xX][hH][tT][mM][lL]; *.[xX][hH][tT]",
                        "HTML files (*.htm, *.html) | *.htm; *.html",
                        "*.opf files | *.[oO][pP][fF]",
                        "*.epub files | *.[eE][pP][uU][bB]",
                        "All files | *"}));
  // Books are told by their names' endings: "cover.html" with case, ".opf",
  // ".epub", ".chm" and a manual's ".html", ".htm", ".xhtml" or ".xht" in
  // any case.
  QVERIFY(open.match_case);
  QVERIFY(open.must_exist);
  QVERIFY(!form().SaveDialog1.must_exist);
  QVERIFY(!open.confirm_overwrite);
  QCOMPARE(AsQString(open.default_suffix), QString());

  const FileDialogState& save = form().SaveDialog1;
  QCOMPARE(Described(save.filters),
           QStringList({"Only HTML files (*.htm, *.html) | *.htm;*.html",
                        "Web page, complete (*.html) | *.html"}));
  QCOMPARE(save.filter_index, 0);
  QVERIFY(save.confirm_overwrite);
  QCOMPARE(AsQString(save.default_suffix), QString("html"));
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
  QVERIFY(dialogs().open_shown.empty());
  QVERIFY(dialogs().save_shown.empty());
  QVERIFY(QDir(folder.path()).isEmpty());
}

void FrameFormTest::cancelledOpenDialogChangesNothing() {
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();
  QCOMPARE(AsQString(form().InputFileName), QString());
  QCOMPARE(form().Memo2->toPlainText(), QString("No file selected"));

  SelectInput("/books/first/cover.html");
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();
  QCOMPARE(AsQString(form().InputFileName), QString("/books/first/cover.html"));
  QCOMPARE(form().Memo2->toPlainText(), QString("/books/first/cover.html"));
  QCOMPARE(AsQString(form().OpenFileDialog.file_name), QString("/books/first/cover.html"));
  QCOMPARE(dialogs().messages, QStringList());
}

void FrameFormTest::openDialogRemembersPathAndFilter() {
  dialogs().open_answers.push_back(Confirm("/books/second/book.opf", 1));
  form().Button4->click();
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();

  QCOMPARE(dialogs().open_shown.size(), std::size_t{2});
  QCOMPARE(AsQString(dialogs().open_shown[0].file_name), QString());
  QCOMPARE(dialogs().open_shown[0].filter_index, 0);
  QCOMPARE(AsQString(dialogs().open_shown[1].file_name),
           QString("/books/second/book.opf"));
  QCOMPARE(dialogs().open_shown[1].filter_index, 1);
  // The book's default output: no author, the folder's name as title.
  QCOMPARE(form().OutputNameChosen, false);
  QCOMPARE(form().Memo1->toPlainText(),
           SavedAs("/books/second/second.html"));
  QCOMPARE(AsQString(form().SaveDialog1.file_name), QString());
}

void FrameFormTest::textTypedIntoMemo2IsNotRead() {
  SelectInput("/books/first/cover.html");
  form().Memo2->setPlainText("/elsewhere/cover.html");
  QCOMPARE(NextRequest().input_file_name,
           std::string("/books/first/cover.html"));
}

// A chosen name survives a cancelled save dialog, but a new book starts
// fresh with its own default output.
void FrameFormTest::savedNameSurvivesCancelAndNewInput() {
  SelectInput("/books/first/cover.html");
  ChooseOutput("/out/joined.html");
  QCOMPARE(AsQString(dialogs().save_shown.back().file_name), QString("first.html"));
  QCOMPARE(form().Memo1->toPlainText(), SavedAs("/out/joined.html"));
  QVERIFY(form().OutputNameChosen);

  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  // The dialog proposed the default name again, and gave it back on cancel.
  QCOMPARE(AsQString(dialogs().save_shown.back().file_name), QString("first.html"));
  QCOMPARE(AsQString(form().SaveDialog1.file_name), QString("/out/joined.html"));
  QCOMPARE(form().Memo1->toPlainText(), SavedAs("/out/joined.html"));
  QVERIFY(form().OutputNameChosen);
  QCOMPARE(OutputFileName(NextRequest()), std::string("/out/joined.html"));

  SelectInput("/books/second/book.opf");
  QVERIFY(!form().OutputNameChosen);
  QCOMPARE(AsQString(form().SaveDialog1.file_name), QString());
  QCOMPARE(form().Memo1->toPlainText(), SavedAs("/books/second/second.html"));
  const ConversionRequest request = NextRequest();
  QCOMPARE(request.input_file_name, std::string("/books/second/book.opf"));
  QVERIFY(!request.output_name_chosen);
  QCOMPARE(OutputFileName(request), std::string("/books/second/second.html"));
}

void FrameFormTest::cancelWithoutChosenNameKeepsDefaultRule() {
  SelectInput("/books/first/cover.html");
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  QCOMPARE(AsQString(form().SaveDialog1.file_name), QString());
  QCOMPARE(form().OutputNameChosen, false);
  QCOMPARE(form().Memo1->toPlainText(), SavedAs("/books/first/first.html"));

  // Memo1 follows what is typed.
  form().Edit1->setText("Ann Author");
  QCOMPARE(form().Memo1->toPlainText(),
           SavedAs("/books/first/Ann Author - first.html"));
  form().Edit2->setText("Some Title");
  QCOMPARE(form().Memo1->toPlainText(),
           SavedAs("/books/first/Ann Author - Some Title.html"));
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
  QCOMPARE(form().Memo1->toPlainText(), SavedAs("/out/joined.html"));

  const ConversionRequest request = NextRequest();
  QCOMPARE(request.save_dialog_file_name, std::string("/out/joined.html"));
  QVERIFY(request.output_name_chosen);
  // Typed texts reach the conversion as UTF-8 bytes.
  QCOMPARE(request.author, std::string("Zo\xc3\xab Writer"));
  QCOMPARE(request.title, std::string("\xc3\x9c"
                                      "ber Alles"));

  // The next save dialog proposes a name from the texts as they are now,
  // with a '/' mended.
  form().Edit1->setText("AC/DC");
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  QCOMPARE(AsQString(dialogs().save_shown.back().file_name),
           QString("AC-DC - Über Alles.html"));
  QCOMPARE(form().Memo1->toPlainText(), SavedAs("/out/joined.html"));
}

// While a conversion runs the window answers: a progress bar with Cancel
// stands in Convert's place, the pointer shows the window is busy, and the
// choices that a conversion reads cannot be changed.
void FrameFormTest::busyCursorDuringConversion() {
  std::atomic<bool> release{false};
  form().SetConverter([&release](const ConversionRequest&, Reporter& reporter) {
    reporter.Progress(2, 5, 3 << 20);
    while (!release) QThread::msleep(5);
    return ConversionOutcome::kSucceeded;
  });
  SelectInput("/books/first/book.opf");
  form().show();
  form().Button3->click();
  QVERIFY(form().IsConverting());
  QTRY_COMPARE(form().ProgressBar1->value(), 2);
  QCOMPARE(form().ProgressBar1->maximum(), 5);
  QVERIFY(form().ProgressLabel->text().startsWith("2 of 5 documents"));
  QVERIFY(form().ProgressBar1->isVisible());
  QVERIFY(form().CancelButton->isVisible());
  QVERIFY(!form().Button3->isVisible());
  QVERIFY(!form().Button4->isEnabled());
  QVERIFY(!form().Button2->isEnabled());
  QVERIFY(!form().Edit1->isEnabled());
  QVERIFY(QGuiApplication::overrideCursor() != nullptr);
  QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
  // A second press, or a book dropped meanwhile, changes nothing.
  form().SelectBook("/books/other/cover.html");
  QCOMPARE(AsQString(form().InputFileName), QString("/books/first/book.opf"));

  release = true;
  QTRY_VERIFY(!form().IsConverting());
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  QVERIFY(form().Button3->isVisible());
  QVERIFY(!form().ProgressBar1->isVisible());
  QVERIFY(form().Button4->isEnabled());
}

void FrameFormTest::saveDialogOpensInBookFolder() {
  // With no book selected the platform chooses the folder.
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();
  QCOMPARE(AsQString(dialogs().save_shown.back().directory), QString());

  SelectInput("/books/first/cover.html");
  ChooseOutput("/out/joined.html");
  SelectInput("/books/second/book.epub");
  dialogs().save_answers.push_back(Cancel());
  form().Button2->click();

  QCOMPARE(dialogs().save_shown.size(), std::size_t{3});
  QCOMPARE(AsQString(dialogs().save_shown[1].directory), QString("/books/first/"));
  QCOMPARE(AsQString(dialogs().save_shown[2].directory), QString("/books/second/"));
  // The proposed name is the bare default name: the EPUB's name.
  QCOMPARE(AsQString(dialogs().save_shown[2].file_name), QString("book.html"));
  for (const FileDialogState& shown : dialogs().save_shown) {
    QVERIFY(shown.confirm_overwrite);
    QCOMPARE(AsQString(shown.default_suffix), QString("html"));
  }
  // The second book started fresh.
  QCOMPARE(AsQString(form().SaveDialog1.file_name), QString());
  QVERIFY(!form().OutputNameChosen);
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
  // Memo1 shows the path and which kind of book it will hold.
  QCOMPARE(form().Memo1->toPlainText(),
           SavedAs(confirmedFilters.isEmpty() ? "/books/first/first.html"
                                              : "/out/joined.html",
                   complete ? kCompleteKind : kPlainKind));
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
  QTest::addColumn<QString>("typedAuthor");  // typed before the selection
  QTest::addColumn<QString>("typedTitle");
  QTest::addColumn<QString>("bookCreator");
  QTest::addColumn<QString>("bookTitle");
  QTest::addColumn<QString>("author");  // the boxes afterwards
  QTest::addColumn<QString>("title");

  QTest::newRow("both boxes untouched")
      << "" << "" << "Tomas Fern" << "Zoë's Leaves" << "Tomas Fern"
      << "Zoë's Leaves";
  // A new book starts fresh: what was typed for the last one goes.
  QTest::newRow("author typed")
      << "Ann Author" << "" << "Tomas Fern" << "Leaves" << "Tomas Fern"
      << "Leaves";
  QTest::newRow("both typed") << "Ann Author" << "My Title" << "Tomas Fern"
                              << "Leaves" << "Tomas Fern" << "Leaves";
  // What the book does not name stays empty: no hint becomes a text.
  QTest::newRow("book names only its title")
      << "Ann Author" << "" << "" << "Leaves" << "" << "Leaves";
  QTest::newRow("book names nothing")
      << "Ann Author" << "My Title" << "" << "" << "" << "";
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
  form().Edit1->setText(typedAuthor);
  form().Edit2->setText(typedTitle);
  dialogs().open_answers.push_back(Cancel());
  form().Button4->click();
  QVERIFY(asked.empty());
  QCOMPARE(form().Edit1->text(), typedAuthor);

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
                 {"/books/c/other.opf", {"", "Third Book"}},
                 {"/books/d/help.chm", {"", "Help Title"}}},
                asked);
  struct Selection {
    QString typed_title;  // typed before the book is selected; empty: none
    QString path;
    QString author;  // the boxes' texts afterwards
    QString title;
    QString saved_as;
  };
  const Selection selections[] = {
      {"", "/books/a/book.opf", "Ann Author", "First Book",
       "/books/a/Ann Author - First Book.html"},
      {"", "/books/b/book.epub", "Bea Writer", "Second Book",
       "/books/b/Bea Writer - Second Book.html"},
      // A book that names no author leaves the box empty.
      {"", "/books/c/other.opf", "", "Third Book", "/books/c/Third Book.html"},
      {"Typed Title", "/books/a/book.opf", "Ann Author", "First Book",
       "/books/a/Ann Author - First Book.html"},
      {"Typed Title", "/books/first/cover.html", "", "",
       "/books/first/first.html"},
      // A CHM names its title, never an author, and is a complete book.
      {"", "/books/d/help.chm", "", "Help Title", "/books/d/Help Title.html"}};
  for (const Selection& selection : selections) {
    if (!selection.typed_title.isEmpty()) {
      form().Edit2->setText(selection.typed_title);
    }
    SelectInput(selection.path);
    const QString boxes = form().Edit1->text() + " | " + form().Edit2->text() +
                          " | " + form().Memo1->toPlainText();
    const QString kind = selection.path.endsWith(".epub") ||
                                 selection.path.endsWith(".chm")
                             ? kCompleteKind
                             : kPlainKind;
    QVERIFY2(boxes == selection.author + " | " + selection.title + " | " +
                          SavedAs(selection.saved_as, kind),
             qPrintable(selection.path + ": " + boxes));
  }
  QCOMPARE(asked.size(), std::size_t{6});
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
  QCOMPARE(AsQString(dialogs().save_shown.back().file_name),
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
  QTest::newRow("manual, chosen name")
      << "manual/index.html" << true << true << false;
  QTest::newRow("wrong format") << "chain/leaf.svg" << true << false << false;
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
  Convert();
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
    // The window said so when the file was selected, with the reason the
    // command line gives on its second line; Convert was unavailable.
    QCOMPARE(dialogs().messages, QStringList());
    QVERIFY(!form().Button3->isEnabled());
    QCOMPARE(tool.exit_status, 1);
    const QStringList lines = tool.standard_error.split(u'\n');
    QCOMPARE(lines.value(0), QString("Selected file have wrong format!"));
    QCOMPARE(form().Memo1->toPlainText(), kNoBookLine + "\n" + lines.value(1));
    QVERIFY(!window_wrote);
    QVERIFY(!QFile::exists(tool_output));
  }
}

// A fatal message leaves the window open with its book, its boxes and its
// output choice as they were; the message says why on its second line.
void FrameFormTest::missingInputStopsProgram() {
  QTemporaryDir folder;
  const QString missing = folder.filePath("gone/cover.html");
  QVERIFY(QDir().mkpath(folder.filePath("gone")));
  QFile cover(missing);
  QVERIFY(cover.open(QIODevice::WriteOnly));
  cover.close();
  SelectInput(missing);
  form().Edit1->setText("Ann Author");
  form().Edit2->setText("A Title");
  ChooseOutput(folder.filePath("joined.html"), TFrameForm::kCompleteBookFilter);
  const QString saved_as = form().Memo1->toPlainText();
  // The book goes after it was selected.
  QVERIFY(QFile::remove(missing));
  Convert();
  QCOMPARE(dialogs().messages,
           QStringList{"Fatal error! Unable to open file: " + missing});
  QCOMPARE(dialogs().reasons, QStringList{"No such file or directory"});
  QCOMPARE(dialogs().fatal_messages, dialogs().messages);
  QCOMPARE(dialogs().error_boxes, QStringList());

  QCOMPARE(AsQString(form().InputFileName), missing);
  QCOMPARE(form().Memo2->toPlainText(), missing);
  QCOMPARE(form().Edit1->text(), QString("Ann Author"));
  QCOMPARE(form().Edit2->text(), QString("A Title"));
  QVERIFY(form().OutputNameChosen);
  QCOMPARE(AsQString(form().SaveDialog1.file_name), folder.filePath("joined.html"));
  QCOMPARE(form().Memo1->toPlainText(), saved_as);
  QVERIFY(form().isEnabled() && form().Button3->isEnabled());
  // The window goes on: the same Convert runs again.
  Convert();
  QCOMPARE(dialogs().messages.size(), 2);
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
  Convert();
  QCOMPARE(dialogs().error_boxes, QStringList{shown});
  QCOMPARE(dialogs().messages, QStringList());
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

  // The window goes on, its state as it was.
  QCOMPARE(AsQString(form().InputFileName), QString("/books/first/cover.html"));
  QVERIFY(form().OutputNameChosen);
  QCOMPARE(form().Memo1->toPlainText(), SavedAs("/out/joined.html"));
  form().SetConverter(ConvertBook);
  form().InputFileName.clear();
  Convert();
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
  Convert();

  QCOMPARE(dialogs().error_boxes, QStringList{"I/O error 1005."});
  QCOMPARE(dialogs().messages, QStringList());
  QVERIFY(!QFile::exists(folder.filePath("joined.html")));
  QCOMPARE(
      QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
      QStringList{"cover.html"});
}

// Two books in a row each land in their own default file under their own
// names; the first keeps its bytes, and nothing is asked.
void FrameFormTest::twoBooksInARow() {
  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString first = folder.filePath(
      "package/Tomas Fern - A Small Book of Leaves.html");
  SelectInput(folder.filePath("package/book.opf"));
  QCOMPARE(form().Edit1->text(), QString("Tomas Fern"));
  Convert();
  const QByteArray first_bytes = ReadFile(first);
  QVERIFY(!first_bytes.isEmpty());

  // The chain names no author: its box stays empty; the title is its cover
  // page's.
  SelectInput(folder.filePath("chain/cover.html"));
  QCOMPARE(form().Edit1->text(), QString());
  QCOMPARE(form().Edit2->text(), QString("The Lantern Keeper"));
  Convert();
  const QString second = folder.filePath("chain/The Lantern Keeper.html");
  QCOMPARE(dialogs().messages, QStringList({"Successfully make file " + first,
                                            "Successfully make file " + second}));
  QCOMPARE(dialogs().successes, QStringList({first, second}));
  QCOMPARE(dialogs().questions, QStringList());
  QCOMPARE(ReadFile(first), first_bytes);
  const QByteArray second_bytes = ReadFile(second);
  // No instruction text becomes an author or a title.
  QVERIFY(!second_bytes.contains("Type here"));
  QVERIFY(!second_bytes.contains("<h2"));
  QVERIFY(second_bytes.contains("<title>The Lantern Keeper</title>"));

  // The command line without -a and -t writes the same bytes.
  QFile::remove(second);
  const ProgramRun tool =
      RunProgram(ConvertToolPath(), {folder.filePath("chain/cover.html")});
  QCOMPARE(tool.exit_status, 0);
  QCOMPARE(ReadFile(second), second_bytes);
}

// An existing file at the output's name, the default name included, is
// replaced only after the user agrees.
void FrameFormTest::replaceIsAsked() {
  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString output = folder.filePath("chain/The Lantern Keeper.html");
  QFile earlier(output);
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("the user's own file");
  earlier.close();

  SelectInput(folder.filePath("chain/cover.html"));
  dialogs().ask_answers.push_back(false);
  Convert();
  QCOMPARE(dialogs().questions.size(), 1);
  QVERIFY2(dialogs().questions[0].startsWith(
               "Replace \"The Lantern Keeper.html\"?"),
           qPrintable(dialogs().questions[0]));
  QCOMPARE(dialogs().messages, QStringList());
  QCOMPARE(ReadFile(output), QByteArray("the user's own file"));

  dialogs().ask_answers.push_back(true);
  Convert();
  QCOMPARE(dialogs().questions.size(), 2);
  QCOMPARE(dialogs().messages, QStringList{"Successfully make file " + output});
  QVERIFY(ReadFile(output).startsWith("<!DOCTYPE"));

  // A name the save dialog already asked about is not asked again.
  ChooseOutput(output);
  Convert();
  QCOMPARE(dialogs().questions.size(), 2);
  QCOMPARE(dialogs().unexpected_dialogs, 0);
}

// Cancel during a conversion: nothing is written, no temporary stays, and
// an earlier file at the output's name keeps its bytes.
void FrameFormTest::cancelMidwayLeavesNothing() {
  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString output = folder.filePath("package/joined.html");
  QFile earlier(output);
  QVERIFY(earlier.open(QIODevice::WriteOnly));
  earlier.write("earlier");
  earlier.close();
  const QStringList before =
      QDir(folder.filePath("package")).entryList(QDir::AllEntries | QDir::Hidden);

  // The real conversion, held at its first document until Cancel is
  // pressed.
  std::atomic<bool> first_step{false};
  std::atomic<bool> go_on{false};
  class Holding : public Reporter {
   public:
    Holding(Reporter& window, std::atomic<bool>& first_step,
            std::atomic<bool>& go_on)
        : window_(window), first_step_(first_step), go_on_(go_on) {}
    void ReportMessage(const std::string& text) override {
      window_.ReportMessage(text);
    }
    void FatalStop(const std::string& text) override { window_.FatalStop(text); }
    void Progress(std::size_t done, std::size_t total,
                  std::uint64_t bytes) override {
      window_.Progress(done, total, bytes);
      first_step_ = true;
      while (!go_on_) QThread::msleep(5);
    }
    bool CancelRequested() override { return window_.CancelRequested(); }

   private:
    Reporter& window_;
    std::atomic<bool>& first_step_;
    std::atomic<bool>& go_on_;
  };
  std::optional<ConversionOutcome> outcome;
  form().SetConverter([&](const ConversionRequest& request, Reporter& window) {
    Holding holding(window, first_step, go_on);
    outcome = ConvertBook(request, holding);
    return *outcome;
  });
  SelectInput(folder.filePath("package/book.opf"));
  ChooseOutput(output);
  form().show();
  form().Button3->click();
  QTRY_VERIFY(first_step.load());
  QTRY_COMPARE(form().ProgressBar1->value(), 1);
  QTest::mouseClick(form().CancelButton, Qt::LeftButton);
  go_on = true;
  QTRY_VERIFY(!form().IsConverting());

  QCOMPARE(outcome, std::optional<ConversionOutcome>(ConversionOutcome::kCancelled));
  QCOMPARE(dialogs().messages, QStringList());
  QCOMPARE(dialogs().error_boxes, QStringList());
  QCOMPARE(ReadFile(output), QByteArray("earlier"));
  QCOMPARE(QDir(folder.filePath("package"))
               .entryList(QDir::AllEntries | QDir::Hidden),
           before);
  // The window goes on with its choices.
  QVERIFY(form().OutputNameChosen);
  QVERIFY(form().Button3->isVisible());
}

// Closing the window during a conversion asks; agreed, it cancels and then
// closes.
void FrameFormTest::closeDuringConversionAsks() {
  std::atomic<bool> cancelled{false};
  form().SetConverter([&cancelled](const ConversionRequest&, Reporter& reporter) {
    while (!reporter.CancelRequested()) QThread::msleep(5);
    cancelled = true;
    return ConversionOutcome::kCancelled;
  });
  SelectInput("/books/first/book.opf");
  form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&form()));
  form().Button3->click();

  dialogs().ask_answers.push_back(false);
  QVERIFY(!form().close());
  QVERIFY(form().isVisible());
  QVERIFY(form().IsConverting());

  dialogs().ask_answers.push_back(true);
  form().close();
  QTRY_VERIFY(cancelled.load());
  QTRY_VERIFY(!form().isVisible());
  QCOMPARE(dialogs().questions.size(), 2);
  QCOMPARE(dialogs().messages, QStringList());
}


void FrameFormTest::noBookIsSaidAtOnce_data() {
  QTest::addColumn<QString>("name");  // in a fresh folder
  QTest::addColumn<QString>("stands");  // "file", "folder" or "nothing"
  QTest::addColumn<QString>("reason");

  QTest::newRow("a name of no known kind")
      << "notes.txt" << "file"
      << AsQString(kUnknownKindReason);
  QTest::newRow("a missing EPUB") << "x.epub" << "nothing"
                                  << "No such file or directory";
  QTest::newRow("a folder named as a package") << "shelf.opf" << "folder"
                                               << "Is a directory";
}

// A file that can never be a book is said so on Memo1 when it is selected,
// and Convert is unavailable until a book is selected.
void FrameFormTest::noBookIsSaidAtOnce() {
  QFETCH(QString, name);
  QFETCH(QString, stands);
  QFETCH(QString, reason);

  QTemporaryDir folder;
  const QString path = folder.filePath(name);
  if (stands == "file") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
  } else if (stands == "folder") {
    QVERIFY(QDir().mkpath(path));
  }
  int converted = 0;
  form().SetConverter([&converted](const ConversionRequest&, Reporter&) {
    ++converted;
    return ConversionOutcome::kSucceeded;
  });
  form().show();
  form().SelectBook(path);
  QCOMPARE(form().Memo1->toPlainText(), kNoBookLine + "\n" + reason);
  QVERIFY(!form().Button3->isEnabled());
  form().Button3->click();
  form().Button3Click();
  QCOMPARE(converted, 0);
  QCOMPARE(dialogs().messages, QStringList());

  // A book makes Convert available again.
  QVERIFY(CopyFolder(ExamplesFolder() + "/chain", folder.filePath("chain")));
  form().SelectBook(folder.filePath("chain/cover.html"));
  QVERIFY(form().Button3->isEnabled());
  QCOMPARE(form().Memo1->toPlainText(),
           SavedAs(folder.filePath("chain/The Lantern Keeper.html")));
  Convert();
  QCOMPARE(converted, 1);
}


// A symbolic link that leads nowhere stands at the output's name: it is a
// file to ask about, and on Yes the book takes its place.
void FrameFormTest::linkLeadingNowhereIsAskedAbout() {
  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString output = folder.filePath("joined.html");
  QVERIFY(QFile::link(folder.filePath("gone.html"), output));
  SelectInput(folder.filePath("package/book.opf"));
  dialogs().save_answers.push_back(Confirm(output));
  form().Button2->click();
  // The save dialog took the name as a new one: Convert asks.
  dialogs().ask_answers.push_back(true);
  Convert();
  QCOMPARE(dialogs().questions.size(), 1);
  QVERIFY(dialogs().questions[0].startsWith("Replace \"joined.html\"?"));
  QCOMPARE(dialogs().messages, QStringList{"Successfully make file " + output});
  QVERIFY(!QFileInfo(output).isSymLink());
  QVERIFY(ReadFile(output).startsWith("<!DOCTYPE"));
  QVERIFY(!QFile::exists(folder.filePath("gone.html")));
}

void FrameFormTest::outputNameTakenMeanwhileIsAskedAgain_data() {
  QTest::addColumn<bool>("earlierFile");  // agreed to in the save dialog
  QTest::addColumn<bool>("replace");      // the answer to "Replace?"

  QTest::newRow("free name, kept") << false << false;
  QTest::newRow("free name, replaced") << false << true;
  QTest::newRow("agreed file replaced meanwhile, kept") << true << false;
  QTest::newRow("agreed file replaced meanwhile, replaced") << true << true;
}

// While the window joins a book into a name, the command line (or another
// window) puts its own book there.  The window's book replaces it only when
// the user agrees, asked when the window's book is ready.
void FrameFormTest::outputNameTakenMeanwhileIsAskedAgain() {
  QFETCH(bool, earlierFile);
  QFETCH(bool, replace);

  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString output = folder.filePath("same.html");
  if (earlierFile) {
    QFile earlier(output);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the user's own file");
  }
  // The window's book, held at its first document until the command line
  // has put its own book at the same name.
  int conversions = 0;
  ProgramRun other;
  form().SetConverter([&](const ConversionRequest& request, Reporter& window) {
    ++conversions;
    class AtFirstStep : public Reporter {
     public:
      AtFirstStep(Reporter& window, std::function<void()> step)
          : window_(window), step_(std::move(step)) {}
      void ReportMessage(const std::string& text) override {
        window_.ReportMessage(text);
      }
      void FatalStop(const std::string& text) override {
        window_.FatalStop(text);
      }
      void Progress(std::size_t done, std::size_t total,
                    std::uint64_t bytes) override {
        if (step_) std::exchange(step_, nullptr)();
        window_.Progress(done, total, bytes);
      }
      bool CancelRequested() override { return window_.CancelRequested(); }

     private:
      Reporter& window_;
      std::function<void()> step_;
    };
    AtFirstStep reporter(window, conversions > 1 ? std::function<void()>() : [&] {
      if (!earlierFile) {
        other = RunProgram(ConvertToolPath(),
                           {"-t", "Command Line Book", "-o", output,
                            folder.filePath("chain/cover.html")});
        return;
      }
      // The file the user agreed to replace is held by the window's
      // conversion: no other conversion may write it.  Another program
      // puts a file of its own there, as a download does.
      QFile other_file(folder.filePath("download.part"));
      other_file.open(QIODevice::WriteOnly);
      other_file.write("<title>Command Line Book</title>");
      other_file.close();
      other.exit_status =
          std::rename(qPrintable(other_file.fileName()), qPrintable(output));
    });
    return ConvertBook(request, reporter);
  });
  SelectInput(folder.filePath("package/book.opf"));
  form().Edit2->setText("Window Book");
  ChooseOutput(output);
  dialogs().ask_answers.push_back(replace);
  Convert();
  QTRY_VERIFY_WITH_TIMEOUT(!form().IsConverting(), 60000);

  QCOMPARE(other.exit_status, 0);
  QCOMPARE(dialogs().questions.size(), 1);
  QVERIFY2(dialogs().questions[0].startsWith(
               "Replace \"same.html\"? | While the book was converted, "
               "another file came to " + output),
           qPrintable(dialogs().questions[0]));
  QCOMPARE(conversions, replace ? 2 : 1);
  const QByteArray bytes = ReadFile(output);
  QVERIFY(bytes.contains(replace ? "<title>Tomas Fern - Window Book</title>"
                                 : "<title>Command Line Book</title>"));
  QCOMPARE(dialogs().messages,
           replace ? QStringList{"Successfully make file " + output}
                   : QStringList());
  QCOMPARE(dialogs().error_boxes, QStringList());
  QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
           QStringList({"lighthouse.epub", "make_epub.py", "make_examples.py",
                        "same.html"}));
}

// After the last document the progress shows every byte of the book.
void FrameFormTest::progressShowsTheWholeBookAtTheEnd() {
  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString output = folder.filePath("joined.html");
  SelectInput(folder.filePath("package/book.opf"));
  ChooseOutput(output);
  QString shown;
  dialogs().while_shown = [&] { shown = form().ProgressLabel->text(); };
  Convert();
  QCOMPARE(dialogs().messages, QStringList{"Successfully make file " + output});
  const QString written = QLocale::system().formattedDataSize(
      QFileInfo(output).size(), 1, QLocale::DataSizeTraditionalFormat);
  QCOMPARE(shown, "3 of 3 documents, " + written);
}


void FrameFormTest::closeQuestionAnsweredAfterTheConversionEnded_data() {
  QTest::addColumn<bool>("yes");
  QTest::newRow("Yes closes") << true;
  QTest::newRow("No keeps the window") << false;
}

// The conversion ends while the close question is open: the answer closes
// the window or keeps it as asked, and a later close asks and stops again.
void FrameFormTest::closeQuestionAnsweredAfterTheConversionEnded() {
  QFETCH(bool, yes);

  // The real conversion, held at its first document until the close
  // question is open; it then runs to its end while the question waits.
  QTemporaryDir folder;
  QVERIFY(CopyFolder(ExamplesFolder(), folder.path()));
  const QString output = folder.filePath("joined.html");
  std::atomic<bool> release{false};
  form().SetConverter([&release](const ConversionRequest& request,
                                 Reporter& window) {
    class Held : public Reporter {
     public:
      Held(Reporter& window, std::atomic<bool>& release)
          : window_(window), release_(release) {}
      void ReportMessage(const std::string& text) override {
        window_.ReportMessage(text);
      }
      void FatalStop(const std::string& text) override {
        window_.FatalStop(text);
      }
      void Progress(std::size_t done, std::size_t total,
                    std::uint64_t bytes) override {
        window_.Progress(done, total, bytes);
        while (!release_ && !window_.CancelRequested()) QThread::msleep(5);
      }
      bool CancelRequested() override { return window_.CancelRequested(); }

     private:
      Reporter& window_;
      std::atomic<bool>& release_;
    };
    Held held(window, release);
    return ConvertBook(request, held);
  });
  SelectInput(folder.filePath("package/book.opf"));
  ChooseOutput(output);
  form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&form()));
  form().Button3->click();
  QVERIFY(form().IsConverting());

  dialogs().ask_answers.push_back(yes);
  dialogs().while_shown = [&] {
    release = true;
    QTRY_VERIFY(!form().IsConverting());
  };
  form().close();
  // The book was made while the question waited: nothing was stopped.
  QCOMPARE(dialogs().messages, QStringList{"Successfully make file " + output});
  QVERIFY(ReadFile(output).startsWith("<!DOCTYPE"));
  QCOMPARE(form().isVisible(), !yes);
  QVERIFY(!form().IsConverting());

  // Every later close during a conversion asks, and Yes stops it first.
  release = false;
  const QByteArray made = ReadFile(output);
  form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&form()));
  dialogs().ask_answers.push_back(true);  // "Replace?" the book just made
  form().Button3->click();
  QVERIFY(form().IsConverting());
  dialogs().ask_answers.push_back(true);
  form().close();
  QTRY_VERIFY(!form().IsConverting());
  QTRY_VERIFY(!form().isVisible());
  QCOMPARE(dialogs().questions.size(), 3);
  QCOMPARE(dialogs().unexpected_dialogs, 0);
  QCOMPARE(dialogs().messages.size(), 1);
  QCOMPARE(ReadFile(output), made);
}

// A book file dropped on the window is selected, as the open dialog does.
void FrameFormTest::dropSelects() {
  std::vector<std::string> asked;
  ReadBooksFrom({{"/books/dropped/book.opf", {"Ann Author", "Dropped"}}}, asked);
  form().Edit2->setText("typed for no book");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/books/dropped/book.opf")});
  const QPoint at = form().Button3->geometry().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(&form(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form(), &drop);

  QCOMPARE(AsQString(form().InputFileName), QString("/books/dropped/book.opf"));
  QCOMPARE(form().Memo2->toPlainText(), QString("/books/dropped/book.opf"));
  QCOMPARE(form().Edit2->text(), QString("Dropped"));
  QCOMPARE(form().Memo1->toPlainText(),
           SavedAs("/books/dropped/Ann Author - Dropped.html"));

  // Two files, or something that is not a file, are refused.
  QMimeData two;
  two.setUrls({QUrl::fromLocalFile("/a.opf"), QUrl::fromLocalFile("/b.opf")});
  QMimeData web;
  web.setUrls({QUrl("https://example.org/book.epub")});
  for (QMimeData* refused : {&two, &web}) {
    QDragEnterEvent refused_enter(at, Qt::CopyAction, refused, Qt::LeftButton,
                                  Qt::NoModifier);
    QApplication::sendEvent(&form(), &refused_enter);
    QVERIFY(!refused_enter.isAccepted());
  }
}


// A drag source that offers to move the book is never told to: the drop is
// taken as a copy, or a link, or not at all.
void FrameFormTest::dropIsACopyNeverAMove() {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/books/dropped/book.opf")});
  const QPoint at = form().Button3->geometry().center();
  struct Offer {
    Qt::DropActions actions;
    bool accepted;
    Qt::DropAction taken;
  };
  const Offer offers[] = {
      {Qt::CopyAction | Qt::MoveAction, true, Qt::CopyAction},
      {Qt::MoveAction | Qt::LinkAction, true, Qt::LinkAction},
      {Qt::MoveAction, false, Qt::IgnoreAction},
  };
  for (const Offer& offer : offers) {
    QDragEnterEvent enter(at, offer.actions, &data, Qt::LeftButton,
                          Qt::NoModifier);
    enter.setDropAction(Qt::MoveAction);
    enter.ignore();
    QApplication::sendEvent(&form(), &enter);
    QCOMPARE(enter.isAccepted(), offer.accepted);
    QDragMoveEvent move(at, offer.actions, &data, Qt::LeftButton,
                        Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(&form(), &move);
    QDropEvent drop(at, offer.actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    drop.ignore();
    QApplication::sendEvent(&form(), &drop);
    QCOMPARE(drop.isAccepted(), offer.accepted);
    if (offer.accepted) {
      QCOMPARE(enter.dropAction(), offer.taken);
      QCOMPARE(move.dropAction(), offer.taken);
      QCOMPARE(drop.dropAction(), offer.taken);
    }
  }
}

// A long path is elided in the middle, the whole of it in the tooltip; a
// wider window shows more of it.
void FrameFormTest::longPathsAreElided() {
  const QString path = "/books/" + QString(400, 'a') + "/middle/" +
                       QString(400, 'z') + "/cover.html";
  SelectInput(path);
  const QString shown = form().Memo2->toPlainText();
  QVERIFY(shown.size() < path.size());
  QVERIFY(shown.startsWith("/books/aaa"));
  QVERIFY(shown.endsWith("zzz/cover.html"));
  QVERIFY(shown.contains(QChar(0x2026)));
  QCOMPARE(form().Memo2->toolTip(), path);
  QCOMPARE(NextRequest().input_file_name, path.toStdString());

  form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&form()));
  form().resize(1400, 441);
  QTRY_COMPARE(form().Button3->width(), 1400 - 48);
  QVERIFY(form().Memo2->toPlainText().size() > shown.size());
}


// The lines of memo's text, laid out, fit in its height: none is clipped.
bool ShowsWhole(QPlainTextEdit* memo) {
  int lines = 0;
  for (QTextBlock block = memo->document()->firstBlock(); block.isValid();
       block = block.next()) {
    lines += block.layout()->lineCount();
  }
  const int margin = static_cast<int>(memo->document()->documentMargin());
  return lines * QFontMetrics(memo->font()).lineSpacing() + 2 * margin <=
         memo->viewport()->height();
}

// A window taller than its layout gives the height to the path boxes, which
// then show more of a long path; at any height no line is cut off.
void FrameFormTest::tallerWindowShowsMoreOfAPath() {
  const QString path = "/books/" + QString(300, 'a') + "/middle/" +
                       QString(300, 'z') + "/cover.html";
  form().show();
  QVERIFY(QTest::qWaitForWindowExposed(&form()));
  SelectInput(path);
  QTRY_VERIFY(ShowsWhole(form().Memo2));
  QVERIFY(ShowsWhole(form().Memo1));
  const QString shown = form().Memo2->toPlainText();

  form().resize(862, 441 + 200);
  QTRY_COMPARE(form().Button3->y(), 375 + 200);
  QCOMPARE(form().Memo2->height(), 49 + 100);
  QCOMPARE(form().Memo1->height(), 49 + 100);
  QCOMPARE(form().Edit1->y(), 166 + 100);
  QTRY_VERIFY(form().Memo2->toPlainText().size() > shown.size());
  QTRY_VERIFY(ShowsWhole(form().Memo2));
  QVERIFY(ShowsWhole(form().Memo1));
  QVERIFY(form().Memo1->toPlainText().endsWith("\n" + kPlainKind));
}

// The open dialog's folder, the save dialog's once a book was written
// there, and the kind of book are remembered between runs of the program.
void FrameFormTest::settingsAreRemembered() {
  QTemporaryDir folder;
  QSettings settings(folder.filePath("leafwright.ini"), QSettings::IniFormat);
  form().UseSettings(&settings);
  QVERIFY(QDir().mkpath(folder.filePath("first")));
  QVERIFY(QDir().mkpath(folder.filePath("out")));
  QFile plain(folder.filePath("notes.txt"));
  QVERIFY(plain.open(QIODevice::WriteOnly));
  plain.close();
  QFile book(folder.filePath("first/cover.html"));
  QVERIFY(book.open(QIODevice::WriteOnly));
  book.close();
  form().SetConverter([](const ConversionRequest&, Reporter&) {
    return ConversionOutcome::kSucceeded;
  });
  SelectInput(folder.filePath("first/cover.html"));
  ChooseOutput(folder.filePath("out/joined.html"),
               TFrameForm::kCompleteBookFilter);
  QVERIFY(!settings.contains("dialogs/save_folder"));
  Convert();
  // A name under a plain file, or in a folder that is not there, is no
  // folder to remember.
  ChooseOutput(folder.filePath("notes.txt/joined.html"));
  Convert();
  ChooseOutput(folder.filePath("gone/joined.html"));
  Convert();

  ScriptedDialogs dialogs;
  WindowReporter reporter(dialogs);
  TFrameForm next(dialogs, reporter);
  next.UseSettings(&settings);
  QCOMPARE(AsQString(next.OpenFileDialog.directory), folder.filePath("first"));
  QCOMPARE(AsQString(next.SaveDialog1.directory), folder.filePath("out"));
  QCOMPARE(next.SaveDialog1.filter_index, TFrameForm::kCompleteBookFilter);
}

// "leafwright BOOK" selects BOOK at start, made absolute; the open dialog
// first opens in its folder.
void FrameFormTest::bookNamedAtStart() {
  QTemporaryDir folder;
  QVERIFY(QDir(folder.path()).mkpath("book"));
  const QString before = QDir::currentPath();
  QDir::setCurrent(folder.path());
  WindowProgram program("/opt/leafwright");
  program.SelectBookOf({"leafwright", "book/cover.html"});
  QDir::setCurrent(before);
  QCOMPARE(AsQString(program.FrameForm.InputFileName),
           QDir(folder.path()).absoluteFilePath("book/cover.html"));
  QCOMPARE(AsQString(program.FrameForm.OpenFileDialog.directory),
           QDir(folder.path()).absoluteFilePath("book"));
  WindowProgram without("/opt/leafwright");
  without.SelectBookOf({"leafwright"});
  QCOMPARE(AsQString(without.FrameForm.InputFileName), QString());
}

}  // namespace testing
}  // namespace leafwright

QTEST_MAIN(leafwright::testing::FrameFormTest)
#include "tst_frameform.moc"
