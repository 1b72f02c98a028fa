// MDIFrame: the program's one window, FrameForm of class TFrameForm, as Qt
// shows it.
//
// The window is a view over FrameModel (window/frame_model.h), which decides
// everything the window does: which book is selected, what the boxes and
// "Book will be saved as" say, the dialogs and questions, the conversion
// with its progress and Cancel, what is remembered.  TFrameForm builds its
// controls from the form's layout (window/frame_layout.h), forwards what the
// user does to the model and shows what the model tells it (FrameView).
//
// In the window the user selects the book's first file (Button4, handled by
// Open1Click, or by dropping the file on the window), types or corrects the
// author (Edit1) and the title (Edit2), may choose the output file's name
// (Button2, handled by Edit3Change) and starts the conversion (Button3,
// handled by Button3Click).  The controls keep the names of the window's
// layout; all of them lie on Panel1.
//
// What the view adds itself: long paths are elided in the middle to the
// lines their box shows, with the whole path as tooltip; on a screen too
// small for the window, it stays within the screen and Panel1 scrolls
// inside it; a dropped file is taken as a copy or a link, never as a move.

#ifndef LEAFWRIGHT_UI_MDIFRAME_H_
#define LEAFWRIGHT_UI_MDIFRAME_H_

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "conversion/files/report.h"
#include "window/frame_dialogs.h"
#include "window/frame_layout.h"
#include "window/frame_model.h"
#include "window/frame_view.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;

namespace leafwright {

class OverrideCursor;
class QtRememberedSettings;

// A colour of the layout as Qt takes it.
inline QColor ToQColor(const Colour& colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

class TFrameForm : public QWidget, public FrameView {
  Q_OBJECT

 public:
  using Converter = FrameModel::Converter;
  using MetadataReader = FrameModel::MetadataReader;
  using BookCheck = FrameModel::BookCheck;

  // Builds the window from its layout and runs FormCreate.  dialogs and
  // reporter must outlive the window; reporter is used on the window's
  // thread only.
  TFrameForm(FrameDialogs& dialogs, Reporter& reporter,
             QWidget* parent = nullptr);
  ~TFrameForm() override;

  void SetConverter(Converter converter) {
    model_.SetConverter(std::move(converter));
  }
  void SetMetadataReader(MetadataReader reader) {
    model_.SetMetadataReader(std::move(reader));
  }
  void SetBookCheck(BookCheck check) { model_.SetBookCheck(std::move(check)); }
  // Remembers the dialogs' folders and the chosen kind of book in settings
  // (which must outlive the window), and takes what they hold now.
  void UseSettings(QSettings* settings);

  // The save dialog's filter that asks for the complete book.
  static constexpr int kCompleteBookFilter = FrameModel::kCompleteBookFilter;

  FrameModel& Model() { return model_; }

 private:
  FrameModel model_;

 public:
  // The controls, as the layout names them.
  QFrame* Panel1;
  QPushButton* Button4;
  QLabel* Label6;
  QPlainTextEdit* Memo2;
  QLabel* Label4;
  QLineEdit* Edit1;
  QLabel* Label5;
  QLineEdit* Edit2;
  QPushButton* Button2;
  QLabel* Label3;
  QPlainTextEdit* Memo1;
  QPushButton* Button3;
  // Shown in Button3's place while a conversion runs.
  QProgressBar* ProgressBar1;
  QLabel* ProgressLabel;
  QPushButton* CancelButton;

  // The model's state, under the names the form gives it: the dialogs' own
  // state (filters, shown file name, selected filter), the full path of the
  // selected input file (empty while none is selected) and whether the user
  // has confirmed a name in the save dialog for this book.
  FileDialogState& OpenFileDialog;
  FileDialogState& SaveDialog1;
  std::string& InputFileName;
  bool& OutputNameChosen;

  // What Convert would hand to the conversion now.
  ConversionRequest CurrentRequest() const { return model_.CurrentRequest(); }
  // Selects the book whose first file is path, as the open dialog and a
  // drop do: the book starts fresh.
  void SelectBook(const QString& path);
  // True while a conversion runs.
  bool IsConverting() const { return model_.IsConverting(); }

  // The scroll area that holds Panel1 on a screen too small for the window;
  // null while the window fits.
  QScrollArea* PanelScroller() const { return panel_scroller_; }

  // FrameView: what the model tells the window.
  void ShowSelectedFile(const PathText& text) override;
  void ShowSavedAs(const PathText& text) override;
  void SetAuthorAndTitle(const std::string& author,
                         const std::string& title) override;
  void EnableConvert(bool enabled) override;
  void ShowConverting(bool converting) override;
  void ShowProgress(const ProgressShown& progress) override;
  void SetCaption(const std::string& caption) override;
  void SetBusyCursor(bool busy) override;
  void CloseNow() override;
  void Post(std::function<void()> task) override;
  std::string DataSize(std::uint64_t bytes) override;

 public slots:
  void FormCreate();
  void Open1Click();
  void Edit3Change();
  void Button3Click();
  // Asks the running conversion to stop.
  void CancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  // Shows the paths in Memo2 and Memo1, elided to their room.
  void ShowPaths();
  // The lines of text that memo shows whole at its height.
  static int VisibleLines(const QPlainTextEdit* memo);
  // Shrinks the window into its screen when the screen is too small for it,
  // then centres it there.
  void FitToScreen();
  void ScrollPanel();
  // Lays the controls out across Panel1's size.
  void StretchControls();

  std::unique_ptr<QtRememberedSettings> settings_;
  std::unique_ptr<OverrideCursor> busy_;
  // What the path boxes show, kept for showing them again at another size.
  PathText selected_text_;
  PathText saved_as_text_;
  QScrollArea* panel_scroller_ = nullptr;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_MDIFRAME_H_
