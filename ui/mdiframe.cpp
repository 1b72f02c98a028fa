#include "ui/mdiframe.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaObject>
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
#include <algorithm>
#include <map>
#include <utility>

#include "ui/centre_on_screen.h"
#include "ui/override_cursor.h"
#include "ui/qt_remembered_settings.h"
#include "ui/text_bytes.h"

namespace leafwright {
namespace {

const QSize kClientSize(kClientWidth, kClientHeight);

// Every font of the window: "MS Sans Serif" where the machine has it, another
// sans-serif face otherwise, regular, sized in pixels.
QFont LayoutFont(int pixel_size) {
  QFont font(QString::fromStdString(kFontFace));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixel_size);
  return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role,
               const Colour& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, ToQColor(colour));
  widget->setPalette(palette);
}

QPushButton* MakeButton(QWidget* panel, const ControlLayout& layout) {
  auto* button = new QPushButton(DisplayText(layout.caption), panel);
  // Enter presses the focused button, as Space does.
  button->setAutoDefault(true);
  return button;
}

// A label; one laid out with no width is sized to its text.
QLabel* MakeLabel(QWidget* panel, const ControlLayout& layout) {
  auto* label = new QLabel(DisplayText(layout.caption), panel);
  label->setFont(LayoutFont(layout.font_pixels));
  if (layout.rect.width == 0) label->adjustSize();
  return label;
}

// A flat, read-only multi-line box that wraps its lines and has no scroll
// bars.  A file dropped on it goes to the window.
QPlainTextEdit* MakeMemo(QWidget* panel) {
  auto* memo = new QPlainTextEdit(panel);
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

// The output message stands in a disabled box; its text is shown in a grey
// that stays readable on the sky blue.
void ShowDisabledTextReadably(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Disabled, QPalette::Text,
                   ToQColor(kDisabledMemoText));
  widget->setPalette(palette);
}

// The texts of every control on panel: the window's text colour, and greys
// dark enough to read for the hints and for what stands disabled; the
// controls take them from the panel.
void SetTextColours(QWidget* panel) {
  QPalette palette = panel->palette();
  for (QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Active, role, ToQColor(kWindowText));
    palette.setColor(QPalette::Inactive, role, ToQColor(kWindowText));
    palette.setColor(QPalette::Disabled, role, ToQColor(kDisabledText));
  }
  palette.setColor(QPalette::PlaceholderText, ToQColor(kHintText));
  panel->setPalette(palette);
}

// A single-line box, empty, showing hint while it is empty.  A file dropped
// on it goes to the window.
QLineEdit* MakeEdit(QWidget* panel, const QString& hint) {
  auto* edit = new QLineEdit(panel);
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

// The control that layout describes, on panel, named and placed as laid
// out (Panel1 itself is made by the window).
QWidget* MakeControl(QWidget* panel, const ControlLayout& layout) {
  QWidget* control = nullptr;
  switch (layout.kind) {
    case ControlKind::kPanel:
      return nullptr;
    case ControlKind::kButton:
      control = MakeButton(panel, layout);
      break;
    case ControlKind::kLabel:
      control = MakeLabel(panel, layout);
      break;
    case ControlKind::kMemo:
      control = MakeMemo(panel);
      break;
    case ControlKind::kEdit:
      control = MakeEdit(panel, DisplayText(layout.placeholder));
      break;
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(panel);
      bar->setTextVisible(true);
      control = bar;
      break;
    }
  }
  control->setObjectName(layout.name);
  control->setAccessibleName(DisplayText(layout.accessible_name));
  control->setAccessibleDescription(DisplayText(layout.description));
  if (control->font().pixelSize() != layout.font_pixels) {
    control->setFont(LayoutFont(layout.font_pixels));
  }
  if (layout.disabled) {
    control->setEnabled(false);
    ShowDisabledTextReadably(control);
  }
  return control;
}

// The number of lines of text.
int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace

TFrameForm::TFrameForm(FrameDialogs& dialogs, Reporter& reporter,
                       QWidget* parent)
    : QWidget(parent),
      model_(*this, dialogs, reporter),
      OpenFileDialog(model_.OpenFileDialog),
      SaveDialog1(model_.SaveDialog1),
      InputFileName(model_.InputFileName),
      OutputNameChosen(model_.OutputNameChosen) {
  setObjectName("FrameForm");
  setWindowTitle(DisplayText(kWindowCaption));
  setMinimumSize(kClientSize);
  resize(kClientSize);
  SetColour(this, QPalette::Window, kSkyBlue);
  setAcceptDrops(true);
  CreateControls();
  SetTabOrder();
  FitToScreen();
  FormCreate();
}

TFrameForm::~TFrameForm() = default;

void TFrameForm::UseSettings(QSettings* settings) {
  settings_ = std::make_unique<QtRememberedSettings>(*settings);
  model_.UseSettings(settings_.get());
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
  const ControlLayout& panel = FrameControl(ControlId::kPanel1);
  Panel1 = new QFrame(this);
  Panel1->setObjectName(panel.name);
  Panel1->setGeometry(QRect(QPoint(0, 0), kClientSize));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setAutoFillBackground(true);
  Panel1->setFont(LayoutFont(panel.font_pixels));
  Panel1->setAccessibleName(DisplayText(panel.accessible_name));
  Panel1->setAccessibleDescription(DisplayText(panel.description));
  SetTextColours(Panel1);

  std::map<ControlId, QWidget*> made;
  for (const ControlLayout& layout : FrameControls()) {
    made[layout.id] = MakeControl(Panel1, layout);
  }
  Button4 = static_cast<QPushButton*>(made[ControlId::kButton4]);
  Label6 = static_cast<QLabel*>(made[ControlId::kLabel6]);
  Memo2 = static_cast<QPlainTextEdit*>(made[ControlId::kMemo2]);
  Label4 = static_cast<QLabel*>(made[ControlId::kLabel4]);
  Edit1 = static_cast<QLineEdit*>(made[ControlId::kEdit1]);
  Label5 = static_cast<QLabel*>(made[ControlId::kLabel5]);
  Edit2 = static_cast<QLineEdit*>(made[ControlId::kEdit2]);
  Button2 = static_cast<QPushButton*>(made[ControlId::kButton2]);
  Label3 = static_cast<QLabel*>(made[ControlId::kLabel3]);
  Memo1 = static_cast<QPlainTextEdit*>(made[ControlId::kMemo1]);
  Button3 = static_cast<QPushButton*>(made[ControlId::kButton3]);
  ProgressBar1 = static_cast<QProgressBar*>(made[ControlId::kProgressBar1]);
  ProgressLabel = static_cast<QLabel*>(made[ControlId::kProgressLabel]);
  CancelButton = static_cast<QPushButton*>(made[ControlId::kCancelButton]);
  for (const ControlLayout& layout : FrameControls()) {
    if (layout.buddy == nullptr) continue;
    auto* label = static_cast<QLabel*>(made[layout.id]);
    label->setBuddy(Panel1->findChild<QWidget*>(layout.buddy));
    label->adjustSize();  // the '&' shows as an underline, not a character
  }
  StretchControls();
  ShowConverting(false);

  connect(Button4, &QPushButton::clicked, this, &TFrameForm::Open1Click);
  connect(Button2, &QPushButton::clicked, this, &TFrameForm::Edit3Change);
  connect(Button3, &QPushButton::clicked, this, &TFrameForm::Button3Click);
  connect(CancelButton, &QPushButton::clicked, this, &TFrameForm::CancelClick);
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_.AuthorEdited(Utf8Bytes(text));
  });
  connect(Edit2, &QLineEdit::textChanged, this,
          [this](const QString& text) { model_.TitleEdited(Utf8Bytes(text)); });
}

void TFrameForm::StretchControls() {
  const int width = Panel1->width();
  const int height = Panel1->height();
  for (const ControlLayout& layout : FrameControls()) {
    if (layout.kind == ControlKind::kPanel) continue;
    auto* control = Panel1->findChild<QWidget*>(layout.name);
    const Rect place = PlaceControl(layout, width, height);
    if (place.width == 0) {
      control->move(place.x, place.y);  // sized to its text
    } else {
      control->setGeometry(place.x, place.y, place.width, place.height);
    }
  }
}

void TFrameForm::SetTabOrder() {
  QWidget* previous = nullptr;
  for (ControlId id : TabOrder()) {
    QWidget* control = Panel1->findChild<QWidget*>(FrameControl(id).name);
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
  Panel1->findChild<QWidget*>(FrameControl(TabOrder().front()).name)
      ->setFocus();
}

void TFrameForm::FormCreate() {
  SetColour(Panel1, QPalette::Window, kPanelBlue);
  model_.Start();
}

void TFrameForm::Open1Click() { model_.OpenClicked(); }

void TFrameForm::Edit3Change() { model_.SaveAsClicked(); }

void TFrameForm::Button3Click() { model_.ConvertClicked(); }

void TFrameForm::CancelClick() { model_.CancelClicked(); }

void TFrameForm::SelectBook(const QString& path) {
  model_.SelectBook(PathBytes(path));
}

void TFrameForm::ShowSelectedFile(const PathText& text) {
  selected_text_ = text;
  ShowPaths();
}

void TFrameForm::ShowSavedAs(const PathText& text) {
  saved_as_text_ = text;
  ShowPaths();
}

void TFrameForm::ShowPaths() {
  const std::pair<QPlainTextEdit*, const PathText*> boxes[] = {
      {Memo2, &selected_text_}, {Memo1, &saved_as_text_}};
  for (const auto& [memo, text] : boxes) {
    QString shown;
    if (!text->path.empty()) {
      // What stands below the path takes its own lines.
      const int below = text->below.empty() ? 0 : LineCount(text->below);
      shown = Elided(memo, DisplayText(text->path),
                     qMax(1, VisibleLines(memo) - below));
      if (below > 0) shown += "\n";
    }
    memo->setPlainText(shown + DisplayText(text->below));
    memo->setToolTip(DisplayText(text->tooltip));
  }
}

int TFrameForm::VisibleLines(const QPlainTextEdit* memo) {
  const int margin = static_cast<int>(memo->document()->documentMargin());
  const int height = memo->contentsRect().height() - 2 * margin;
  return qMax(1, height / QFontMetrics(memo->font()).lineSpacing());
}

void TFrameForm::SetAuthorAndTitle(const std::string& author,
                                   const std::string& title) {
  // The boxes change together; the model knows their texts already.
  const QSignalBlocker author_quiet(Edit1);
  const QSignalBlocker title_quiet(Edit2);
  Edit1->setText(QString::fromStdString(author));
  Edit2->setText(QString::fromStdString(title));
}

void TFrameForm::EnableConvert(bool enabled) { Button3->setEnabled(enabled); }

void TFrameForm::ShowConverting(bool converting) {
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
    CancelButton->setFocus();
  } else if (CancelButton->hasFocus() || focusWidget() == nullptr) {
    Button3->setFocus();
  }
}

void TFrameForm::ShowProgress(const ProgressShown& progress) {
  if (progress.total > 0) {
    const std::uint64_t most = 1 << 30;  // what the bar's int holds
    ProgressBar1->setRange(0, static_cast<int>(std::min(progress.total, most)));
    ProgressBar1->setValue(
        static_cast<int>(std::min({progress.done, progress.total, most})));
  } else {
    ProgressBar1->setRange(0, 0);  // no end known: a busy bar
  }
  ProgressLabel->setText(QString::fromStdString(progress.text));
  CancelButton->setEnabled(progress.can_cancel);
}

void TFrameForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void TFrameForm::SetBusyCursor(bool busy) {
  if (!busy) {
    busy_.reset();
  } else if (busy_ == nullptr) {
    busy_ = std::make_unique<OverrideCursor>(Qt::BusyCursor);
  }
}

void TFrameForm::CloseNow() { close(); }

void TFrameForm::Post(std::function<void()> task) {
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

std::string TFrameForm::DataSize(std::uint64_t bytes) {
  return QLocale::system()
      .formattedDataSize(static_cast<qint64>(bytes), 1,
                         QLocale::DataSizeTraditionalFormat)
      .toStdString();
}

void TFrameForm::closeEvent(QCloseEvent* event) {
  if (model_.CloseRequested()) {
    event->accept();
  } else {
    event->ignore();
  }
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
  model_.BookDropped(PathBytes(path));
}

}  // namespace leafwright
