// MDIFrame: the program's one window, FrameForm of class TFrameForm.
//
// In the window the user selects the book's first file (Button4, handled by
// Open1Click, or by dropping the file on the window), types or corrects the
// author (Edit1) and the title (Edit2), may choose the output file's name
// (Button2, handled by Edit3Change) and starts the conversion (Button3,
// handled by Button3Click).  The controls keep the names of the window's
// layout; all of them lie on Panel1.
//
// Each book starts fresh: selecting it makes the output the book's default
// again and empties both boxes, then fills them from the book's dc:creator
// and dc:title where it names them.  The boxes' hints ("Type here book
// author") are placeholders, never their text.  An empty author leaves the
// author out; an empty title is the book's name.  Memo1 ("Book will be saved
// as") always shows the path that Convert will write and the kind of book,
// as the user selects, types and saves as.  The save dialog's second filter,
// "Web page, complete", asks for the complete book; the first gives the
// plain joined book.
//
// A file that can never be a book (a missing one, or one whose name is of no
// known kind) is said so on Memo1 as soon as it is selected, and Convert is
// unavailable until a book is selected.
//
// Convert asks before it replaces an existing file, unless the user just
// agreed to replace that very file in the save dialog.  The book replaces
// only the file the user agreed to replace, and takes a name that was free
// only while it is still free: when another file has come to the name while
// the book was joined (another window's book, say), nothing is replaced and
// Convert asks again, converting again on Yes.  The conversion runs off the
// window's thread (conversion_run.h): a progress bar with Cancel takes
// Button3's place meanwhile.  Closing the window meanwhile asks; the answer
// counts for the state in which it is given: Yes cancels a conversion that
// still runs and closes the window when it has stopped, or closes the window
// at once when the conversion has ended meanwhile; No keeps the window.  A
// cancelled conversion leaves nothing behind.  After any message, fatal ones
// too, the window goes on with its book, boxes and output choice.
//
// The window can be made larger: its wide controls grow with its width, the
// two path boxes with its height; long paths are elided in the middle to the
// lines their box shows, with the whole path as tooltip.  On a screen too
// small for it, it stays within the screen and Panel1 scrolls inside it.
// With settings (UseSettings) it remembers the folders last used in its
// dialogs (only folders that exist) and the kind of book last chosen.  It
// accepts a dropped file as a copy or a link, never as a move.

#ifndef LEAFWRIGHT_UI_MDIFRAME_H_
#define LEAFWRIGHT_UI_MDIFRAME_H_

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "conversion/files/report.h"
#include "ui/frame_dialogs.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSettings;

namespace leafwright {

class ConversionRun;
class OverrideCursor;

// The window's colours: the form's sky blue, and the blue that FormCreate
// gives Panel1.
inline const QColor kSkyBlue(166, 202, 240);
inline const QColor kPanelBlue(153, 191, 255);

class TFrameForm : public QWidget {
  Q_OBJECT

 public:
  // Runs a conversion; ConvertBook unless a test puts another in its place.
  // It runs on a thread of its own.
  using Converter =
      std::function<ConversionOutcome(const ConversionRequest&, Reporter&)>;
  // Reads a selected book's author and title; ReadBookMetadata unless a test
  // puts another in its place.
  using MetadataReader = std::function<BookMetadata(const std::string&)>;
  // Says why a selected file can never be a book (empty for a book);
  // WhyNotABook unless a test puts another in its place.
  using BookCheck = std::function<std::string(const std::string&)>;

  // Builds the window from its layout and runs FormCreate.  dialogs and
  // reporter must outlive the window; reporter is used on the window's
  // thread only.
  TFrameForm(FrameDialogs& dialogs, Reporter& reporter,
             QWidget* parent = nullptr);
  ~TFrameForm() override;

  void SetConverter(Converter converter);
  void SetMetadataReader(MetadataReader reader);
  void SetBookCheck(BookCheck check);
  // Remembers the dialogs' folders and the chosen kind of book in settings
  // (which must outlive the window), and takes what they hold now.
  void UseSettings(QSettings* settings);

  // The save dialog's filter that asks for the complete book.
  static constexpr int kCompleteBookFilter = 1;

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

  // The dialogs' own state: filters, shown file name, selected filter.
  FileDialogState OpenFileDialog;
  FileDialogState SaveDialog1;

  // Full path of the selected input file; empty while none is selected.
  QString InputFileName;
  // True once the user has confirmed a name in the save dialog for this
  // book.
  bool OutputNameChosen;

  // What Convert would hand to the conversion now.
  ConversionRequest CurrentRequest() const;
  // Selects the book whose first file is path, as the open dialog and a
  // drop do: the book starts fresh (see above).
  void SelectBook(const QString& path);
  // True while a conversion runs.
  bool IsConverting() const { return run_ != nullptr; }

  // The scroll area that holds Panel1 on a screen too small for the window;
  // null while the window fits.
  QScrollArea* PanelScroller() const { return panel_scroller_; }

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
  void FillAuthorAndTitle();
  // Shows in Memo1 where Convert will write, and which kind of book.
  void UpdateSavedAs();
  // Shows the paths in Memo2 and Memo1, elided to their room.
  void ShowPaths();
  // The lines of text that memo shows whole at its height.
  static int VisibleLines(const QPlainTextEdit* memo);
  // Decides which file the conversion of request may replace, asking the
  // user when a file stands at the output's name; false when the user does
  // not agree.  came_meanwhile: the file came while the book was joined.
  bool ChooseReplaceRule(ConversionRequest& request, bool came_meanwhile);
  void StartConversion(const ConversionRequest& request);
  void ShowProgress(qulonglong done, qulonglong total, qulonglong bytes);
  void ConversionFinished(int outcome, const QString& error_box_text);
  void SetConverting(bool converting);
  // True when the selected file can never be a book (Memo1 says why).
  bool IsNoBook() const { return !not_a_book_reason_.isEmpty(); }
  void RememberFolder(const char* key, const QString& file_name);
  // Shrinks the window into its screen when the screen is too small for it,
  // then centres it there.
  void FitToScreen();
  void ScrollPanel();
  // Lays the controls out across Panel1's width.
  void StretchControls();

  FrameDialogs& dialogs_;
  Reporter& reporter_;
  Converter converter_;
  MetadataReader metadata_reader_;
  BookCheck book_check_;
  QSettings* settings_ = nullptr;
  ConversionRun* run_ = nullptr;
  std::unique_ptr<OverrideCursor> busy_;
  bool close_when_done_ = false;
  bool asking_to_close_ = false;
  // The output the user agreed in the save dialog to replace, and the file
  // that stood there then.
  QString replace_agreed_;
  FileIdentity agreed_file_;
  // How often in a row a name taken meanwhile was free again when asked.
  int free_again_ = 0;
  // Why the selected file can never be a book; empty for a book.
  QString not_a_book_reason_;
  // What Memo1 shows: the path and the line on the kind of book.
  QString saved_as_path_;
  QString saved_as_kind_;
  QScrollArea* panel_scroller_ = nullptr;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_MDIFRAME_H_
