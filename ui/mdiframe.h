// MDIFrame: the program's one window, FrameForm of class TFrameForm.
//
// In the window the user selects the book's first file (Button4, handled by
// Open1Click), types the author (Edit1) and the title (Edit2), may choose the
// output file's name (Button2, handled by Edit3Change) and starts the
// conversion (Button3, handled by Button3Click).  The controls keep the names
// of the window's layout; all of them lie on Panel1.
//
// Selecting a book whose package names its author and title fills them into
// the author and title boxes that still hold their initial texts (or the
// texts an earlier book filled in); a box the user typed in keeps its text.
// The save dialog's second filter, "Web page, complete", asks for the
// complete book; the first gives the plain joined book.
//
// The window keeps its size and is centred on its screen.  On a screen too
// small for it, it stays within the screen and Panel1 scrolls inside it.
//
// The window owns the state that a conversion reads: InputFileName,
// OutputNameChosen, the save dialog's current file name and the texts of the
// author and title boxes.  Button3Click hands them to ConvertBook and changes
// none of them.  OutputNameChosen goes from false to true at the first
// confirmed output name and never back.
//
// A file failure that leaves the conversion is caught in Button3Click and
// shown in the error box; the window then goes on.  While a conversion runs
// the mouse pointer shows that the window is busy.

#ifndef LEAFWRIGHT_UI_MDIFRAME_H_
#define LEAFWRIGHT_UI_MDIFRAME_H_

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "conversion/book/book_metadata.h"
#include "conversion/driver.h"
#include "conversion/files/report.h"
#include "ui/frame_dialogs.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace leafwright {

// The window's colours: the form's sky blue, and the blue that FormCreate
// gives Panel1.
inline const QColor kSkyBlue(166, 202, 240);
inline const QColor kPanelBlue(153, 191, 255);

class TFrameForm : public QWidget {
  Q_OBJECT

 public:
  // Runs a conversion; ConvertBook unless a test puts another in its place.
  using Converter =
      std::function<ConversionOutcome(const ConversionRequest&, Reporter&)>;
  // Reads a selected book's author and title; ReadBookMetadata unless a test
  // puts another in its place.
  using MetadataReader = std::function<BookMetadata(const std::string&)>;

  // Builds the window from its layout and runs FormCreate.  dialogs and
  // reporter must outlive the window.
  TFrameForm(FrameDialogs& dialogs, Reporter& reporter,
             QWidget* parent = nullptr);

  void SetConverter(Converter converter);
  void SetMetadataReader(MetadataReader reader);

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

  // The dialogs' own state: filters, shown file name, selected filter.
  FileDialogState OpenFileDialog;
  FileDialogState SaveDialog1;

  // Full path of the selected input file; empty while none is selected.
  QString InputFileName;
  // True once the user has confirmed a name in the save dialog.
  bool OutputNameChosen;

  // What Convert would hand to the conversion now.
  ConversionRequest CurrentRequest() const;

  // The scroll area that holds Panel1 on a screen too small for the window;
  // null while the window fits.
  QScrollArea* PanelScroller() const { return panel_scroller_; }

 public slots:
  void FormCreate();
  void Open1Click();
  void Edit3Change();
  void Button3Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void SetTabOrder();
  void RunConversion();
  void FillAuthorAndTitle();
  // Shrinks the window into its screen when the screen is too small for it,
  // then centres it there.
  void FitToScreen();
  void ScrollPanel();

  FrameDialogs& dialogs_;
  Reporter& reporter_;
  Converter converter_;
  MetadataReader metadata_reader_;
  // The texts the window put into Edit1 and Edit2 from the last book.
  QString book_author_;
  QString book_title_;
  QScrollArea* panel_scroller_ = nullptr;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_UI_MDIFRAME_H_
