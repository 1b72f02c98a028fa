// The dialogs that the window runs: the two file dialogs, the message
// dialog (with its reason as detail, and after a success the offer to open
// the book or its folder), the error box and a yes-or-no question.
//
// The window model asks for them through FrameDialogs, never through a
// toolkit, so that a test can answer them.  Each window implements it with
// its own system's dialogs (ui/qt_frame_dialogs.h, win32/).  Texts and paths
// are UTF-8.
//
// A file dialog is described by a FileDialogState that the window keeps for
// it, as a dialog component keeps its own properties: its filters, the file
// name it shows when it opens, the filter it has selected, the folder it
// opens in and how it treats the name the user confirms.  Running the
// dialog fills in the confirmed name and filter; a cancelled dialog leaves
// the state as it was.

#ifndef LEAFWRIGHT_WINDOW_FRAME_DIALOGS_H_
#define LEAFWRIGHT_WINDOW_FRAME_DIALOGS_H_

#include <string>
#include <vector>

namespace leafwright {

// One entry of a file dialog's filter list: what the user reads and the
// patterns it stands for, separated by ';' ("*.htm; *.html").
struct FileFilter {
  std::string description;
  std::string patterns;
};

struct FileDialogState {
  std::vector<FileFilter> filters;
  std::string file_name;  // shown when the dialog opens; the confirmed name
  int filter_index = 0;   // index into filters: selected, then confirmed
  // The folder the dialog opens in when file_name names none; empty: the
  // platform's choice.
  std::string directory;
  // Asks before a confirmed name that names an existing file is taken.
  bool confirm_overwrite = false;
  // Added, after a '.', to a typed name that has no '.' in it; empty: none.
  std::string default_suffix;
  // The filters' patterns select only names of the same case.
  bool match_case = false;
  // Only a file that exists may be confirmed (an open dialog).
  bool must_exist = false;
};

// The caption of every box the dialogs show, as the window's own caption
// is written: the program file's name (ApplicationTitle of what follows
// the path's last separator) with its first letter a capital
// ("/opt/LeafWright.bin", and on Windows "C:\Tools\leafwright.exe", give
// "Leafwright").
std::string BoxCaption(const std::string& program_path);

// The name a save dialog confirmed, with the extension the user gave it.
// Some dialogs add their filter's extension to a name that has one already
// (typing "garden.html" gives back "garden.html.htm"): a typed name that
// ends in ".htm" or ".html", in any letter case, keeps its own.  returned
// is the full path the dialog gave back, typed what stood in its name box
// (a name, or a path); returned as it is otherwise.
std::string NameAsTyped(const std::string& returned, const std::string& typed);

// The success box's offer to show the book's folder, and what is said when
// no program opens the book, or its folder, on the desktop (the system's
// reason is the box's details).
inline const std::string kShowInFolderCaption = "Show in &folder";
inline const std::string kNoProgramForBook =
    "No program is set up to open HTML files";
inline const std::string kNoProgramForFolder =
    "No program is set up to show folders";

class FrameDialogs {
 public:
  virtual ~FrameDialogs() = default;

  // Runs a file-open dialog.  Returns true when the user confirmed a file;
  // state.file_name is then its full path, state.filter_index the filter
  // selected at that moment.  Returns false, state unchanged, on cancel.
  virtual bool GetOpenFileName(FileDialogState& state) = 0;
  // Runs a file-save dialog, with the same contract; the confirmed name is
  // the one state.confirm_overwrite and state.default_suffix made of it.
  virtual bool GetSaveFileName(FileDialogState& state) = 0;

  // The message dialog: text as given, no icon, one OK button; reason, when
  // not empty, is shown under the text as its detail.
  virtual void ShowMessage(const std::string& text,
                           const std::string& reason) = 0;
  // A fatal message ("Fatal error! Unable to create file: ..."): as
  // ShowMessage, but with the error icon, for it tells of a failure.
  virtual void ShowFatalMessage(const std::string& text,
                                const std::string& reason) {
    ShowMessage(text, reason);
  }
  // The message of a joined book: text as ShowMessage shows it, with the
  // offer to open the book at book_path in the default browser or to show
  // its folder, besides OK.
  // A second line of text, when there is one, is shown as its detail;
  // details, when not empty (the pages that were missing, one a line), in
  // a part of its own that the user may open ("Details").
  virtual void ShowSuccess(const std::string& text,
                           const std::string& book_path,
                           const std::string& details) = 0;
  // A question with Yes and No; true for Yes.  No is the default answer.
  virtual bool Ask(const std::string& question, const std::string& detail) = 0;
  // The error box of a failure: text as given, the error icon, one OK button.
  virtual void ShowErrorBox(const std::string& text) = 0;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_FRAME_DIALOGS_H_
