#include "ui/mdiframe.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDragMoveEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "ui/centre_on_screen.h"
#include "ui/conversion_run.h"
#include "ui/override_cursor.h"
#include "ui/text_bytes.h"

namespace leafwright {
namespace {

const QSize kClientSize(862, 441);

const char kNoBookText[] =
    "No book selected yet: the book will be saved in its own folder as "
    "\"AUTHOR - TITLE.html\"";
const char kCompleteKind[] =
    "Complete book: one file with its pictures, styles and links inside";
const char kManualKind[] =
    "HTML manual, complete: its pages in reading order in one file";
const char kPlainKind[] =
    "Plain book: one HTML file whose pictures stay in the book's folder";
const char kNoBookLine[] =
    "Not a book that can be converted, so nothing will be saved:";

// The settings the window keeps.
const char kOpenFolderKey[] = "dialogs/open_folder";
const char kSaveFolderKey[] = "dialogs/save_folder";
const char kCompleteKey[] = "book/complete";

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

// A flat, read-only multi-line box that wraps its lines and has no scroll
// bars.  A file dropped on it goes to the window.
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
  memo->setReadOnly(true);
  memo->setAcceptDrops(false);
  memo->viewport()->setAcceptDrops(false);
  return memo;
}

// The output message stands in a disabled box; its text is shown in a plain
// mid grey, which stays readable on the sky blue.
void ShowDisabledTextReadably(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  widget->setPalette(palette);
}

// A single-line box, empty, showing hint while it is empty.  A file dropped
// on it goes to the window.
QLineEdit* MakeEdit(QWidget* panel, const char* name, const QString& hint,
                    const QRect& geometry) {
  auto* edit = new QLineEdit(panel);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->setFont(LayoutFont(13));
  edit->setPlaceholderText(hint);
  edit->setAcceptDrops(false);
  SetColour(edit, QPalette::Base, kSkyBlue);
  return edit;
}

// The room that memo gives a line of text (known before it is first shown:
// it has no frame, so its text has all of it but the document's margins).
int LineRoom(const QPlainTextEdit* memo) {
  const int margin = static_cast<int>(memo->document()->documentMargin());
  return qMax(1, memo->contentsRect().width() - 2 * margin - 2);
}

// True when text, broken as memo breaks it, takes no more than `lines`
// lines.
bool FitsInLines(const QPlainTextEdit* memo, const QString& text, int lines) {
  QTextLayout layout(text, memo->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  const int room = LineRoom(memo);
  int count = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid();
       line = layout.createLine()) {
    line.setLineWidth(room);
    if (++count > lines) break;
  }
  layout.endLayout();
  return count <= lines;
}

// text as it fits into `lines` lines of memo, elided in the middle as little
// as that allows.
QString Elided(const QPlainTextEdit* memo, const QString& text, int lines) {
  if (FitsInLines(memo, text, lines)) return text;
  const QFontMetrics metrics(memo->font());
  int fits = 0;  // the widest elision known to fit
  int too_wide = LineRoom(memo) * lines + 1;
  while (too_wide - fits > 1) {
    const int width = fits + (too_wide - fits) / 2;
    if (FitsInLines(memo, metrics.elidedText(text, Qt::ElideMiddle, width),
                    lines)) {
      fits = width;
    } else {
      too_wide = width;
    }
  }
  return metrics.elidedText(text, Qt::ElideMiddle, fits);
}

// The one local file that a drag carries; empty for anything else.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) {
    return QString();
  }
  const QUrl url = data->urls().first();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

// Sets the drop action to a copy, or else a link, when the drag source
// offers one: the window only reads the book, and a source that honoured a
// move would take the user's file away.  False when it offers neither.
bool TakeAsCopyOrLink(QDropEvent* event) {
  for (Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
    if (event->possibleActions().testFlag(action)) {
      event->setDropAction(action);
      return true;
    }
  }
  return false;
}

QString ProgressText(qulonglong done, qulonglong total, qulonglong bytes) {
  const QString written = QLocale::system().formattedDataSize(
      static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
  if (total > 0) {
    return QStringLiteral("%1 of %2 documents, %3").arg(done).arg(total).arg(
        written);
  }
  return QStringLiteral("%1 %2, %3")
      .arg(done)
      .arg(done == 1 ? "page" : "pages")
      .arg(written);
}

}  // namespace

TFrameForm::TFrameForm(FrameDialogs& dialogs, Reporter& reporter,
                       QWidget* parent)
    : QWidget(parent),
      OutputNameChosen(false),
      dialogs_(dialogs),
      reporter_(reporter),
      converter_(ConvertBook),
      metadata_reader_(ReadBookMetadata),
      book_check_(WhyNotABook) {
  // A page chain's first file is any name that ends in "cover.html", with
  // case; a package, an EPUB or a CHM ends in ".opf", ".epub" or ".chm" in
  // any case, and so does a manual's page in ".html" or ".htm".
  OpenFileDialog.filters = {
      {"E-books (cover.html, *.opf, *.epub, *.chm, *.html, *.htm)",
       "*cover.html; *.[oO][pP][fF]; *.[eE][pP][uU][bB]; *.[cC][hH][mM]; "
       "*.[hH][tT][mM][lL]; *.[hH][tT][mM]"},
      {"HTML files (*.htm, *.html)", "*.htm; *.html"},
      {"*.opf files", "*.[oO][pP][fF]"},
      {"*.epub files", "*.[eE][pP][uU][bB]"},
      {"All files", "*"}};
  OpenFileDialog.match_case = true;
  OpenFileDialog.must_exist = true;
  SaveDialog1.filters = {{"Only HTML files (*.htm, *.html)", "*.htm;*.html"},
                         {"Web page, complete (*.html)", "*.html"}};
  SaveDialog1.confirm_overwrite = true;
  SaveDialog1.default_suffix = QStringLiteral("html");

  setObjectName("FrameForm");
  setWindowTitle(QStringLiteral("Leafwright"));
  setMinimumSize(kClientSize);
  resize(kClientSize);
  SetColour(this, QPalette::Window, kSkyBlue);
  setAcceptDrops(true);
  CreateControls();
  SetTabOrder();
  Button4->setFocus();
  FitToScreen();
  FormCreate();
}

TFrameForm::~TFrameForm() {
  // A conversion still running is cancelled and waited for.
  delete run_;
}

void TFrameForm::SetConverter(Converter converter) {
  converter_ = std::move(converter);
}

void TFrameForm::SetMetadataReader(MetadataReader reader) {
  metadata_reader_ = std::move(reader);
}

void TFrameForm::SetBookCheck(BookCheck check) {
  book_check_ = std::move(check);
}

void TFrameForm::UseSettings(QSettings* settings) {
  settings_ = settings;
  OpenFileDialog.directory = settings_->value(kOpenFolderKey).toString();
  SaveDialog1.directory = settings_->value(kSaveFolderKey).toString();
  SaveDialog1.filter_index =
      settings_->value(kCompleteKey, false).toBool() ? kCompleteBookFilter : 0;
  UpdateSavedAs();
}

void TFrameForm::RememberFolder(const char* key, const QString& file_name) {
  const QString folder = QFileInfo(file_name).absolutePath();
  // A name under a plain file, or in a folder that is not there, leaves the
  // folder remembered before.
  if (settings_ != nullptr && QFileInfo(folder).isDir()) {
    settings_->setValue(key, folder);
  }
}

void TFrameForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window's frame is known now: fit the window with it.
  FitToScreen();
}

void TFrameForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (panel_scroller_ != nullptr) return;  // Panel1 keeps its size
  Panel1->resize(size().expandedTo(kClientSize));
  StretchControls();
  ShowPaths();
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
  Panel1->resize(kClientSize);
  StretchControls();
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
                       "&Select name of first book's file (\"cover.html\", "
                       "*.opf or *.epub file)",
                       QRect(24, 18, 814, 49));
  Label6 = MakeLabel(Panel1, "Label6", "Selected file is:", QPoint(24, 78));
  Memo2 = MakeMemo(Panel1, "Memo2", QRect(24, 101, 813, 49));
  Label4 = MakeLabel(Panel1, "Label4", "A&uthor:", QPoint(29, 167));
  Edit1 = MakeEdit(Panel1, "Edit1", QString::fromStdString(kInitialAuthor),
                   QRect(115, 166, 721, 24));
  Label5 = MakeLabel(Panel1, "Label5", "&Book:", QPoint(29, 206));
  Edit2 = MakeEdit(Panel1, "Edit2", QString::fromStdString(kInitialTitle),
                   QRect(115, 204, 721, 24));
  Label4->setBuddy(Edit1);
  Label5->setBuddy(Edit2);
  Label4->adjustSize();  // the '&' shows as an underline, not a character
  Label5->adjustSize();
  Button2 = MakeButton(Panel1, "Button2", "Save file &as...",
                       QRect(283, 248, 300, 49));
  Label3 =
      MakeLabel(Panel1, "Label3", "Book will be saved as:", QPoint(24, 296));
  Memo1 = MakeMemo(Panel1, "Memo1", QRect(24, 320, 813, 49));
  Memo1->setEnabled(false);
  ShowDisabledTextReadably(Memo1);
  Button3 = MakeButton(Panel1, "Button3",
                       "&Convert selected book from multi-html to html format",
                       QRect(24, 375, 814, 49));

  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(true);
  ProgressLabel = new QLabel(Panel1);
  ProgressLabel->setObjectName("ProgressLabel");
  ProgressLabel->setFont(LayoutFont(16));
  CancelButton = MakeButton(Panel1, "CancelButton", "Ca&ncel", QRect());
  StretchControls();
  SetConverting(false);

  connect(Button4, &QPushButton::clicked, this, &TFrameForm::Open1Click);
  connect(Button2, &QPushButton::clicked, this, &TFrameForm::Edit3Change);
  connect(Button3, &QPushButton::clicked, this, &TFrameForm::Button3Click);
  connect(CancelButton, &QPushButton::clicked, this, &TFrameForm::CancelClick);
  connect(Edit1, &QLineEdit::textChanged, this, &TFrameForm::UpdateSavedAs);
  connect(Edit2, &QLineEdit::textChanged, this, &TFrameForm::UpdateSavedAs);
}

void TFrameForm::StretchControls() {
  const int width = Panel1->width();
  // Height beyond the layout's goes to the two path boxes, half each.
  const int extra = qMax(0, Panel1->height() - kClientSize.height());
  const int below_memo2 = extra / 2;
  Button4->setGeometry(24, 18, width - 48, 49);
  Memo2->setGeometry(24, 101, width - 49, 49 + below_memo2);
  Label4->move(29, 167 + below_memo2);
  Edit1->setGeometry(115, 166 + below_memo2, width - 141, 24);
  Label5->move(29, 206 + below_memo2);
  Edit2->setGeometry(115, 204 + below_memo2, width - 141, 24);
  Button2->setGeometry((width - 300) / 2 + 2, 248 + below_memo2, 300, 49);
  Label3->move(24, 296 + below_memo2);
  Memo1->setGeometry(24, 320 + below_memo2, width - 49,
                     49 + extra - below_memo2);
  const int bottom = 375 + extra;
  Button3->setGeometry(24, bottom, width - 48, 49);
  const int cancel_width = 124;
  const int room = width - 48 - cancel_width - 20;
  ProgressBar1->setGeometry(24, bottom + 12, room / 2, 25);
  ProgressLabel->setGeometry(24 + room / 2 + 10, bottom, room - room / 2, 49);
  CancelButton->setGeometry(width - 24 - cancel_width, bottom, cancel_width, 49);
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
  UpdateSavedAs();
}

void TFrameForm::UpdateSavedAs() {
  Button3->setEnabled(!IsNoBook());
  if (InputFileName.isEmpty() || IsNoBook()) {
    saved_as_path_.clear();
    saved_as_kind_.clear();
  } else {
    const ConversionRequest request = CurrentRequest();
    saved_as_path_ = DisplayText(OutputFileName(request));
    const BookKind kind = ChooseBookKind(request.input_file_name);
    const bool complete = request.complete || kind == BookKind::kEpub ||
                          kind == BookKind::kChm;
    saved_as_kind_ = kind == BookKind::kManual ? kManualKind
                     : complete                ? kCompleteKind
                                               : kPlainKind;
  }
  ShowPaths();
}

void TFrameForm::ShowPaths() {
  if (InputFileName.isEmpty()) {
    Memo2->setPlainText(QStringLiteral("No file selected"));
    Memo2->setToolTip(QString());
    Memo1->setPlainText(kNoBookText);
    Memo1->setToolTip(QString());
    return;
  }
  Memo2->setPlainText(Elided(Memo2, InputFileName, VisibleLines(Memo2)));
  Memo2->setToolTip(InputFileName);
  if (IsNoBook()) {
    Memo1->setPlainText(kNoBookLine + QStringLiteral("\n") +
                        not_a_book_reason_);
    Memo1->setToolTip(not_a_book_reason_);
    return;
  }
  // The kind of book takes the last line.
  const int path_lines = qMax(1, VisibleLines(Memo1) - 1);
  Memo1->setPlainText(Elided(Memo1, saved_as_path_, path_lines) + "\n" +
                      saved_as_kind_);
  Memo1->setToolTip(saved_as_path_);
}

int TFrameForm::VisibleLines(const QPlainTextEdit* memo) {
  const int margin = static_cast<int>(memo->document()->documentMargin());
  const int height = memo->contentsRect().height() - 2 * margin;
  return qMax(1, height / QFontMetrics(memo->font()).lineSpacing());
}

void TFrameForm::Open1Click() {
  if (IsConverting()) return;
  FileDialogState chosen = OpenFileDialog;
  if (!dialogs_.GetOpenFileName(chosen)) return;
  OpenFileDialog = chosen;
  RememberFolder(kOpenFolderKey, OpenFileDialog.file_name);
  SelectBook(OpenFileDialog.file_name);
}

void TFrameForm::SelectBook(const QString& path) {
  if (IsConverting()) return;
  InputFileName = path;
  OutputNameChosen = false;
  SaveDialog1.file_name.clear();
  replace_agreed_.clear();
  not_a_book_reason_ = DisplayText(book_check_(PathBytes(path)));
  FillAuthorAndTitle();
  UpdateSavedAs();
}

void TFrameForm::FillAuthorAndTitle() {
  const BookMetadata book = metadata_reader_(PathBytes(InputFileName));
  // The boxes change together; Memo1 follows once, afterwards.
  const QSignalBlocker author_quiet(Edit1);
  const QSignalBlocker title_quiet(Edit2);
  Edit1->setText(QString::fromStdString(book.creator));
  Edit2->setText(QString::fromStdString(book.title));
}

void TFrameForm::Edit3Change() {
  if (IsConverting()) return;
  const QString previous_name = SaveDialog1.file_name;
  const QString previous_folder = SaveDialog1.directory;
  const ConversionRequest request = CurrentRequest();
  SaveDialog1.file_name = DisplayText(
      DefaultOutputName(request.author, BookTitle(request)));
  // The proposed name stands in the book's folder.
  if (!InputFileName.isEmpty()) {
    SaveDialog1.directory = DisplayText(BookFolder(PathBytes(InputFileName)));
  }
  if (dialogs_.GetSaveFileName(SaveDialog1)) {
    OutputNameChosen = true;
    // The dialog asked before it took an existing file's name: that file
    // may be replaced.
    replace_agreed_.clear();
    if (QFileInfo::exists(SaveDialog1.file_name) &&
        IdentifyFile(PathBytes(SaveDialog1.file_name), &agreed_file_)) {
      replace_agreed_ = SaveDialog1.file_name;
    }
    RememberFolder(kSaveFolderKey, SaveDialog1.file_name);
    if (settings_ != nullptr) {
      settings_->setValue(kCompleteKey,
                          SaveDialog1.filter_index == kCompleteBookFilter);
    }
  } else {
    SaveDialog1.file_name = previous_name;
  }
  if (InputFileName.isEmpty()) SaveDialog1.directory = previous_folder;
  UpdateSavedAs();
}

void TFrameForm::Button3Click() {
  if (IsConverting()) return;
  ConversionRequest request = CurrentRequest();
  if (request.input_file_name.empty()) {
    // Nothing to convert: the converter only says so.
    converter_(request, reporter_);
    return;
  }
  if (IsNoBook()) return;  // Memo1 says why
  if (!ChooseReplaceRule(request, false)) return;
  free_again_ = 0;
  StartConversion(request);
}

bool TFrameForm::ChooseReplaceRule(ConversionRequest& request,
                                   bool came_meanwhile) {
  const std::string output_bytes = OutputFileName(request);
  FileIdentity standing;
  if (!IdentifyFile(output_bytes, &standing)) {
    request.replace = ReplaceRule::NoFile();
    return true;
  }
  // From here on only the file that stands there now may be replaced.
  request.replace = ReplaceRule::ThisFile(standing);
  const QString output = DisplayText(output_bytes);
  const QFileInfo existing(output);
  // A folder, or the book's own file, the conversion refuses with its
  // reason.
  FileIdentity book;
  if (existing.isDir() ||
      (IdentifyFile(request.input_file_name, &book) && book == standing)) {
    return true;
  }
  if (!came_meanwhile && output == replace_agreed_ && standing == agreed_file_) {
    return true;
  }
  const QString question =
      QStringLiteral("Replace \"%1\"?").arg(existing.fileName());
  if (came_meanwhile) {
    return dialogs_.Ask(question,
                        QStringLiteral("While the book was converted, another "
                                       "file came to %1; nothing of it was "
                                       "replaced. Converting again replaces "
                                       "it.")
                            .arg(output));
  }
  return dialogs_.Ask(question, QStringLiteral("A file of that name already "
                                               "stands at %1. Converting "
                                               "replaces it.")
                                    .arg(output));
}

void TFrameForm::StartConversion(const ConversionRequest& request) {
  run_ = new ConversionRun(converter_, request, reporter_);
  connect(run_, &ConversionRun::Progressed, this, &TFrameForm::ShowProgress);
  connect(run_, &ConversionRun::Finished, this,
          &TFrameForm::ConversionFinished);
  SetConverting(true);
  run_->Start();
}

void TFrameForm::CancelClick() {
  if (run_ == nullptr) return;
  run_->Cancel();
  CancelButton->setEnabled(false);
  ProgressLabel->setText(QStringLiteral("Cancelling..."));
}

void TFrameForm::ShowProgress(qulonglong done, qulonglong total,
                              qulonglong bytes) {
  if (run_ == nullptr || run_->CancelAsked()) return;
  if (total > 0) {
    ProgressBar1->setRange(0, static_cast<int>(qMin<qulonglong>(total, 1 << 30)));
    ProgressBar1->setValue(static_cast<int>(qMin(done, total)));
  } else {
    ProgressBar1->setRange(0, 0);  // no end known: a busy bar
  }
  ProgressLabel->setText(ProgressText(done, total, bytes));
  // The title shows it too, where the window is only a task bar entry.
  setWindowTitle(QStringLiteral("Leafwright - ") + ProgressLabel->text());
}

void TFrameForm::ConversionFinished(int outcome,
                                    const QString& error_box_text) {
  run_->deleteLater();
  run_ = nullptr;
  replace_agreed_.clear();
  SetConverting(false);
  if (!error_box_text.isEmpty()) dialogs_.ShowErrorBox(error_box_text);
  UpdateSavedAs();
  if (close_when_done_) {
    close_when_done_ = false;
    close();
    return;
  }
  if (static_cast<ConversionOutcome>(outcome) !=
      ConversionOutcome::kOutputNameTaken) {
    return;
  }
  ConversionRequest request = CurrentRequest();
  if (!ChooseReplaceRule(request, true)) return;
  // A name that is free again is taken without a question, but only once
  // in a row: a name that keeps being taken and freed is said instead.
  if (request.replace.kind == ReplaceRule::Kind::kNoFile &&
      ++free_again_ > 1) {
    dialogs_.ShowFatalMessage(
        QStringLiteral("Fatal error! Unable to create file: %1")
            .arg(DisplayText(OutputFileName(request))),
        QStringLiteral("other files keep coming to that name"));
    return;
  }
  StartConversion(request);
}

void TFrameForm::SetConverting(bool converting) {
  const QList<QWidget*> choices = {Button4, Edit1, Edit2, Button2};
  for (QWidget* control : choices) {
    control->setEnabled(!converting);
  }
  Button3->setVisible(!converting);
  ProgressBar1->setVisible(converting);
  ProgressLabel->setVisible(converting);
  CancelButton->setVisible(converting);
  CancelButton->setEnabled(converting);
  if (converting) {
    ProgressBar1->setRange(0, 0);
    ProgressLabel->setText(QStringLiteral("Starting..."));
    busy_ = std::make_unique<OverrideCursor>(Qt::BusyCursor);
    CancelButton->setFocus();
  } else {
    busy_.reset();
    setWindowTitle(QStringLiteral("Leafwright"));
    if (CancelButton->hasFocus() || focusWidget() == nullptr) {
      Button3->setFocus();
    }
  }
}

void TFrameForm::closeEvent(QCloseEvent* event) {
  if (run_ == nullptr) {
    event->accept();
    return;
  }
  event->ignore();
  // Already asked, or already stopping to close.
  if (close_when_done_ || asking_to_close_) return;
  asking_to_close_ = true;
  const bool yes = dialogs_.Ask(
      QStringLiteral("A book is being converted. Stop it and close the "
                     "window?"),
      QStringLiteral("Nothing of it is written; a file it would have "
                     "replaced keeps its bytes."));
  asking_to_close_ = false;
  if (!yes) return;
  if (run_ == nullptr) {
    // The conversion ended while the question was open: there is nothing
    // to stop, the window closes as asked.
    event->accept();
    return;
  }
  close_when_done_ = true;
  CancelClick();
}

void TFrameForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!IsConverting() && !DraggedFile(event->mimeData()).isEmpty() &&
      TakeAsCopyOrLink(event)) {
    event->accept();
  }
}

void TFrameForm::dragMoveEvent(QDragMoveEvent* event) {
  if (TakeAsCopyOrLink(event)) event->accept();
}

void TFrameForm::dropEvent(QDropEvent* event) {
  const QString path = DraggedFile(event->mimeData());
  if (IsConverting() || path.isEmpty() || !TakeAsCopyOrLink(event)) return;
  event->accept();
  SelectBook(path);
}

}  // namespace leafwright
