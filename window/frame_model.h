// FrameModel: everything the program's window decides, free of any toolkit.
//
// The window (a FrameView: the Qt window on Linux, the Win32 window on
// Windows) forwards what the user does to the model and shows what the
// model tells it; the model asks its questions and opens its dialogs
// through FrameDialogs, and keeps what is remembered between runs in
// RememberedSettings.  Both windows therefore follow the same rules:
//
// Each book starts fresh: selecting it (the open dialog, a drop, or the
// book named when the program starts) makes the output the book's default
// again and empties both boxes, then fills them from the book's dc:creator
// and dc:title where it names them.  The boxes' hints ("Type here book
// author") are placeholders, never their text.  An empty author leaves the
// author out; an empty title is the book's name.  Memo1 ("Book will be
// saved as") always shows the path that Convert will write and the kind of
// book, as the user selects, types and saves as.  The save dialog's second
// filter, "Web page, complete", asks for the complete book; the first gives
// the plain joined book; an EPUB or a CHM is always complete.
//
// A file that can never be a book (a missing one, or one whose name is of
// no known kind) is said so on Memo1 as soon as it is selected, with the
// reason, and Convert is unavailable until a book is selected.
//
// Convert asks before it replaces an existing file, unless the user just
// agreed to replace that very file in the save dialog.  The book replaces
// only the file the user agreed to replace, and takes a name that was free
// only while it is still free: when another file has come to the name while
// the book was joined (another window's book, say), nothing is replaced and
// Convert asks again, converting again on Yes.  The conversion runs off the
// window's thread (conversion_run.h): progress with Cancel takes Button3's
// place meanwhile, and the caption shows the progress too; while a book's
// pages are still being found it says how many ("Reading pages: 12,400
// found"), so that work shows from the first second.  Closing the
// window meanwhile asks; the answer counts for the state in which it is
// given: Yes cancels a conversion that still runs and closes the window
// when it has stopped, or closes the window at once when the conversion has
// ended meanwhile; No keeps the window.  A cancelled conversion leaves
// nothing behind.  After any message, fatal ones too, the window goes on
// with its book, boxes and output choice.
//
// When the work ends, the progress and Cancel go away before its message
// shows; a cancelled conversion is said on Memo1 ("Cancelled: nothing was
// written") until the user chooses anew.  The open dialog first opens in
// the folder of a book named at start or dropped.
//
// With settings (UseSettings) the model remembers the folders last used in
// its dialogs (only folders that exist): the open dialog's as a book is
// selected there, the save dialog's once a book was written to the name
// chosen there; and the kind of book last chosen.
//
// Every call comes on the window's thread.

#ifndef LEAFWRIGHT_WINDOW_FRAME_MODEL_H_
#define LEAFWRIGHT_WINDOW_FRAME_MODEL_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "conversion/book/book_metadata.h"
#include "conversion/conversion.h"
#include "conversion/files/report.h"
#include "conversion/files/temporary_output.h"
#include "window/frame_dialogs.h"
#include "window/frame_view.h"
#include "window/remembered_settings.h"

namespace leafwright {

class ConversionRun;

// What the settings keep (remembered_settings.h).
inline const std::string kOpenFolderKey = "dialogs/open_folder";
inline const std::string kSaveFolderKey = "dialogs/save_folder";
inline const std::string kCompleteKey = "book/complete";

// What the path boxes say besides paths.
inline const std::string kNoFileSelected = "No file selected";
inline const std::string kNoBookText =
    "No book selected yet: the book will be saved in its own folder as "
    "\"AUTHOR - TITLE.html\"";
inline const std::string kNoBookLine =
    "Not a book that can be converted, so nothing will be saved:";
// The kinds of book, under the output's path.
inline const std::string kPlainKind =
    "Plain book: one HTML file whose pictures stay in the book's folder";
inline const std::string kCompleteKind =
    "Complete book: one file with its pictures, styles and links inside";
inline const std::string kManualKind =
    "HTML manual, complete: its pages in reading order in one file";
// Under the output's path after a cancelled conversion.
inline const std::string kCancelledLine = "Cancelled: nothing was written";

class FrameModel {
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

  // The save dialog's filter that asks for the complete book.
  static constexpr int kCompleteBookFilter = 1;

  // view, dialogs and reporter must outlive the model; reporter shows the
  // converter's messages, on the window's thread only.
  FrameModel(FrameView& view, FrameDialogs& dialogs, Reporter& reporter);
  // A conversion still running is cancelled and waited for.
  ~FrameModel();

  FrameModel(const FrameModel&) = delete;
  FrameModel& operator=(const FrameModel&) = delete;

  void SetConverter(Converter converter);
  void SetMetadataReader(MetadataReader reader);
  void SetBookCheck(BookCheck check);
  // Remembers the dialogs' folders and the chosen kind of book in settings
  // (which must outlive the model), and takes what they hold now.
  void UseSettings(RememberedSettings* settings);

  // Events from the window.
  // FormCreate: no book, the default output; the view shows it.
  void Start();
  // The program was started with argument as its book ("leafwright BOOK"):
  // selects it, a relative name taken from the current folder.  An empty
  // argument selects nothing.
  void StartWith(const std::string& argument);
  // Open1Click: the open dialog, then the book chosen in it.
  void OpenClicked();
  // Edit3Change: the save dialog, in the book's folder.
  void SaveAsClicked();
  // Button3Click: converts, asking first before a file is replaced.
  void ConvertClicked();
  // Asks the running conversion to stop.
  void CancelClicked();
  // The boxes' texts as the user typed them.
  void AuthorEdited(const std::string& author);
  void TitleEdited(const std::string& title);
  // A file dropped on the window (or named at start): the book to select.
  void BookDropped(const std::string& path);
  // The user (or the system) asks to close the window.  True: it may close
  // now.  False: it stays; the model calls FrameView::CloseNow itself when
  // the user agreed to stop the conversion and it has stopped.
  bool CloseRequested();

  // Selects the book whose first file is path: the book starts fresh.
  // Nothing happens while a conversion runs.
  void SelectBook(const std::string& path);

  // Queries.
  // What Convert would hand to the conversion now.
  ConversionRequest CurrentRequest() const;
  bool IsConverting() const { return run_ != nullptr; }
  const std::string& Author() const { return author_; }
  const std::string& Title() const { return title_; }
  // What Memo2 and Memo1 show now.
  const PathText& SelectedFileText() const { return selected_text_; }
  const PathText& SavedAsText() const { return saved_as_text_; }
  // The progress text of these figures ("3 of 10 documents, 1.5 MB").
  std::string ProgressText(std::uint64_t done, std::uint64_t total,
                           std::uint64_t bytes) const;

  // The dialogs' own state: filters, shown file name, selected filter.
  FileDialogState OpenFileDialog;
  FileDialogState SaveDialog1;
  // Full path of the selected input file; empty while none is selected.
  std::string InputFileName;
  // True once the user has confirmed a name in the save dialog for this
  // book.
  bool OutputNameChosen = false;

 private:
  // Shows in Memo2 the selected file and in Memo1 where Convert will write
  // and which kind of book; makes Convert available or not.
  void UpdateSavedAs();
  bool IsNoBook() const { return !not_a_book_reason_.empty(); }
  void RememberFolder(const std::string& key, const std::string& file_name);
  // Decides which file the conversion of request may replace, asking the
  // user when a file stands at the output's name; false when the user does
  // not agree.  came_meanwhile: the file came while the book was joined.
  bool ChooseReplaceRule(ConversionRequest& request, bool came_meanwhile);
  void StartConversion(const ConversionRequest& request);
  void ShowProgress(std::uint64_t done, std::uint64_t total,
                    std::uint64_t bytes);
  // "Reading pages: 12,400 found", before the pages are counted.
  void ShowPagesFound(std::uint64_t found);
  // Shows text with the bar at done of total, and in the caption.
  void ShowProgressText(const std::string& text, std::uint64_t done,
                        std::uint64_t total);
  void ConversionFinished(ConversionOutcome outcome,
                          const std::string& error_box_text);
  void SetConverting(bool converting);
  // The progress and Cancel go away: the work has ended, its message may
  // follow.
  void ShowWorkEnded();
  // The open dialog opens in the folder of path while it has no name of its
  // own.
  void OpenDialogIn(const std::string& path);

  FrameView& view_;
  FrameDialogs& dialogs_;
  Reporter& reporter_;
  Converter converter_;
  MetadataReader metadata_reader_;
  BookCheck book_check_;
  RememberedSettings* settings_ = nullptr;
  std::unique_ptr<ConversionRun> run_;
  std::string author_;
  std::string title_;
  bool close_when_done_ = false;
  bool asking_to_close_ = false;
  // The output the user agreed in the save dialog to replace, and the file
  // that stood there then.
  std::string replace_agreed_;
  FileIdentity agreed_file_;
  // How often in a row a name taken meanwhile was free again when asked.
  int free_again_ = 0;
  // Why the selected file can never be a book; empty for a book.
  std::string not_a_book_reason_;
  PathText selected_text_;
  PathText saved_as_text_;
  // The figures last shown, kept for "Cancelling...".
  ProgressShown progress_;
  // Said on Memo1 in place of the kind of book (kCancelledLine); empty:
  // the kind.
  std::string last_run_line_;
  // The reporter the conversions are given: the progress goes away before
  // their messages show.
  class EndingReporter;
  std::unique_ptr<EndingReporter> ending_reporter_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_FRAME_MODEL_H_
