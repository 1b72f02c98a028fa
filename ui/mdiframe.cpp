#include "ui/mdiframe.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "ui/centre_on_screen.h"
#include "ui/override_cursor.h"
#include "ui/text_bytes.h"

namespace leafwright {
namespace {

const QSize kClientSize(862, 441);

const char kOutputMessage[] =
    "You need to choose file name, or file will be saved in current directory "
    "with default name \"Type here book author - Type here book title.html\"";

// Every font of the window: "MS Sans Serif" where the machine has it, another
// sans-serif face otherwise, regular, sized in pixels.
QFont LayoutFont(int pixel_size) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role,
               const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

QPushButton* MakeButton(QWidget* panel, const char* name,
                        const QString& caption, const QRect& geometry) {
  auto* button = new QPushButton(caption, panel);
  button->setObjectName(name);
  button->setGeometry(geometry);
  // Enter presses the focused button, as Space does.
  button->setAutoDefault(true);
  return button;
}

// A label at `position`, sized to its text.
QLabel* MakeLabel(QWidget* panel, const char* name, const QString& text,
                  const QPoint& position) {
  auto* label = new QLabel(text, panel);
  label->setObjectName(name);
  label->setFont(LayoutFont(16));
  label->move(position);
  label->adjustSize();
  return label;
}

// A flat multi-line box that wraps its lines and has no scroll bars.
QPlainTextEdit* MakeMemo(QWidget* panel, const char* name,
                         const QRect& geometry) {
  auto* memo = new QPlainTextEdit(panel);
  memo->setObjectName(name);
  memo->setGeometry(geometry);
  memo->setFont(LayoutFont(13));
  SetColour(memo, QPalette::Base, kSkyBlue);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setTabChangesFocus(true);
  return memo;
}

// The output message stands in a disabled box; its text is shown in a plain
// mid grey, which stays readable on the sky blue.
void ShowDisabledTextReadably(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  widget->setPalette(palette);
}

QLineEdit* MakeEdit(QWidget* panel, const char* name, const QString& text,
                    const QRect& geometry) {
  auto* edit = new QLineEdit(text, panel);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->setFont(LayoutFont(13));
  SetColour(edit, QPalette::Base, kSkyBlue);
  return edit;
}

// Gives a box that holds its initial text, or the text taken from an earlier
// book (from_earlier_book), the text this book names; a book that names none
// gives the initial text back.  A box the user typed in keeps its text.
void FillFromBook(QLineEdit* box, const std::string& initial_text,
                  const std::string& book_text, QString& from_earlier_book) {
  const QString initial = QString::fromStdString(initial_text);
  const bool untouched =
      box->text() == initial ||
      (!from_earlier_book.isEmpty() && box->text() == from_earlier_book);
  if (!untouched) return;
  from_earlier_book = QString::fromStdString(book_text);
  box->setText(from_earlier_book.isEmpty() ? initial : from_earlier_book);
}

}  // namespace

TFrameForm::TFrameForm(FrameDialogs& dialogs, Reporter& reporter,
                       QWidget* parent)
    : QWidget(parent),
      OutputNameChosen(false),
      dialogs_(dialogs),
      reporter_(reporter),
      converter_(ConvertBook),
      metadata_reader_(ReadBookMetadata) {
  // A page chain's first file is any name that ends in "cover.html".  The
  // conversion tells books by their names' endings with case, so the dialog
  // matches them with case too.
  OpenFileDialog.filters = {
      {"E-books (cover.html, *.opf, *.epub)", "*cover.html; *.opf; *.epub"},
      {"HTML files (*.htm, *.html)", "*.htm; *.html"},
      {"*.opf files", "*.opf"},
      {"*.epub files", "*.epub"}};
  OpenFileDialog.match_case = true;
  SaveDialog1.filters = {{"Only HTML files (*.htm, *.html)", "*.htm;*.html"},
                         {"Web page, complete (*.html)", "*.html"}};
  SaveDialog1.confirm_overwrite = true;
  SaveDialog1.default_suffix = QStringLiteral("html");

  setObjectName("FrameForm");
  setWindowTitle(QStringLiteral("Leafwright"));
  setFixedSize(kClientSize);
  SetColour(this, QPalette::Window, kSkyBlue);
  CreateControls();
  SetTabOrder();
  Button4->setFocus();
  FitToScreen();
  FormCreate();
}

void TFrameForm::SetConverter(Converter converter) {
  converter_ = std::move(converter);
}

void TFrameForm::SetMetadataReader(MetadataReader reader) {
  metadata_reader_ = std::move(reader);
}

void TFrameForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window's frame is known now: fit the window with it.
  FitToScreen();
}

void TFrameForm::FitToScreen() {
  const QSize room = RoomOnScreen(this);
  if (room.isValid() && !(room.width() >= kClientSize.width() &&
                          room.height() >= kClientSize.height())) {
    ScrollPanel();
    resize(kClientSize.boundedTo(room));
  }
  CentreOnScreen(this);
}

// Puts Panel1, at its own size, into a scroll area that fills the window.
// The window may then be made smaller than Panel1, down to a size that still
// shows the scroll bars, and no larger than Panel1.
void TFrameForm::ScrollPanel() {
  if (panel_scroller_ != nullptr) return;
  panel_scroller_ = new QScrollArea(this);
  panel_scroller_->setObjectName("PanelScroller");
  panel_scroller_->setFrameShape(QFrame::NoFrame);
  panel_scroller_->setWidget(Panel1);  // keeps Panel1's size
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_scroller_);
  setMinimumSize(QSize(160, 120));
  setMaximumSize(kClientSize);
}

void TFrameForm::CreateControls() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(QRect(QPoint(0, 0), kClientSize));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  Panel1->setFont(LayoutFont(19));

  Button4 = MakeButton(Panel1, "Button4",
                       "Select name of first book's file (\"cover.html\" or "
                       "*.opf file)",
                       QRect(24, 18, 814, 49));
  Label6 = MakeLabel(Panel1, "Label6", "Selected file is:", QPoint(24, 78));
  Memo2 = MakeMemo(Panel1, "Memo2", QRect(24, 101, 813, 49));
  Label4 = MakeLabel(Panel1, "Label4", "Author:", QPoint(29, 167));
  Edit1 = MakeEdit(Panel1, "Edit1", QString::fromStdString(kInitialAuthor),
                   QRect(115, 166, 721, 24));
  Label5 = MakeLabel(Panel1, "Label5", "Book:", QPoint(29, 206));
  Edit2 = MakeEdit(Panel1, "Edit2", QString::fromStdString(kInitialTitle),
                   QRect(115, 204, 721, 24));
  Button2 = MakeButton(Panel1, "Button2", "Save file as...",
                       QRect(283, 248, 300, 49));
  Label3 =
      MakeLabel(Panel1, "Label3", "Book will be saved as:", QPoint(24, 296));
  Memo1 = MakeMemo(Panel1, "Memo1", QRect(24, 320, 813, 49));
  Memo1->setEnabled(false);
  ShowDisabledTextReadably(Memo1);
  Button3 = MakeButton(Panel1, "Button3",
                       "Convert selected book from multi-html to html format",
                       QRect(24, 375, 814, 49));

  connect(Button4, &QPushButton::clicked, this, &TFrameForm::Open1Click);
  connect(Button2, &QPushButton::clicked, this, &TFrameForm::Edit3Change);
  connect(Button3, &QPushButton::clicked, this, &TFrameForm::Button3Click);
}

void TFrameForm::SetTabOrder() {
  QWidget* order[] = {Button4, Memo2, Edit1, Edit2, Button2, Button3, Memo1};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

ConversionRequest TFrameForm::CurrentRequest() const {
  ConversionRequest request;
  request.input_file_name = PathBytes(InputFileName);
  request.output_name_chosen = OutputNameChosen;
  request.save_dialog_file_name = PathBytes(SaveDialog1.file_name);
  request.author = Utf8Bytes(Edit1->text());
  request.title = Utf8Bytes(Edit2->text());
  request.complete = SaveDialog1.filter_index == kCompleteBookFilter;
  return request;
}

void TFrameForm::FormCreate() {
  OutputNameChosen = false;
  InputFileName.clear();
  SetColour(Panel1, QPalette::Window, kPanelBlue);
  Memo1->setPlainText(kOutputMessage);
  Memo2->setPlainText(QStringLiteral("No file selected"));
}

void TFrameForm::Open1Click() {
  FileDialogState chosen = OpenFileDialog;
  if (!dialogs_.GetOpenFileName(chosen)) return;
  OpenFileDialog = chosen;
  Memo2->setPlainText(OpenFileDialog.file_name);
  InputFileName = OpenFileDialog.file_name;
  FillAuthorAndTitle();
}

void TFrameForm::FillAuthorAndTitle() {
  const BookMetadata book = metadata_reader_(PathBytes(InputFileName));
  FillFromBook(Edit1, kInitialAuthor, book.creator, book_author_);
  FillFromBook(Edit2, kInitialTitle, book.title, book_title_);
}

void TFrameForm::Edit3Change() {
  const QString previous_name = SaveDialog1.file_name;
  SaveDialog1.file_name = QString::fromStdString(
      DefaultOutputName(Utf8Bytes(Edit1->text()), Utf8Bytes(Edit2->text())));
  // The proposed name stands in the book's folder.
  SaveDialog1.directory =
      InputFileName.isEmpty() ? QString()
                              : DisplayText(BookFolder(PathBytes(InputFileName)));
  if (dialogs_.GetSaveFileName(SaveDialog1)) {
    Memo1->setPlainText(SaveDialog1.file_name);
    OutputNameChosen = true;
  } else {
    SaveDialog1.file_name = previous_name;
  }
}

void TFrameForm::Button3Click() {
  // No exception may leave a handler into Qt's event loop: a file failure
  // ends the conversion here, the error box shows it and the window goes on.
  try {
    RunConversion();
  } catch (const std::exception& failure) {
    dialogs_.ShowErrorBox(DisplayText(ErrorBoxText(failure.what())));
  }
}

void TFrameForm::RunConversion() {
  OverrideCursor busy(Qt::WaitCursor);
  converter_(CurrentRequest(), reporter_);
}

}  // namespace leafwright
