// What the window model tells its window: the view's side of FrameModel
// (frame_model.h).  Each window implements it on its own controls (Qt in
// ui/, Win32 in win32/); the model's tests implement it with a recorder.
//
// Every call comes on the window's thread, Post excepted.  The view shows
// what it is told and decides nothing: which texts, which controls are
// available and when the window closes are the model's.  Texts are UTF-8.

#ifndef LEAFWRIGHT_WINDOW_FRAME_VIEW_H_
#define LEAFWRIGHT_WINDOW_FRAME_VIEW_H_

#include <cstdint>
#include <functional>
#include <string>

namespace leafwright {

// What a path box (Memo2, Memo1) shows: `path` shortened in the middle, as
// little as the box's lines allow once `below` has its lines, followed by
// a line break and `below` shown whole; `below` alone when path is empty,
// path alone when below is empty.  tooltip is the box's tooltip (empty:
// none); it holds the whole of a path that may be shortened.
struct PathText {
  std::string path;
  std::string below;
  std::string tooltip;

  bool operator==(const PathText& other) const {
    return path == other.path && below == other.below &&
           tooltip == other.tooltip;
  }
};

// What the progress controls show while a conversion runs.
struct ProgressShown {
  std::string text;  // ProgressLabel's text
  // The bar stands at done of total; total 0: no end is known, the bar
  // shows that it is busy.
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  bool can_cancel = true;  // CancelButton is available
};

class FrameView {
 public:
  virtual ~FrameView() = default;

  // Memo2: the selected book's file.
  virtual void ShowSelectedFile(const PathText& text) = 0;
  // Memo1: where Convert will write and which kind of book, or why nothing
  // will be written.
  virtual void ShowSavedAs(const PathText& text) = 0;
  // Sets the texts of the author box (Edit1) and the title box (Edit2),
  // without telling the model of them as edits.
  virtual void SetAuthorAndTitle(const std::string& author,
                                 const std::string& title) = 0;
  // Makes Convert (Button3) available or not.
  virtual void EnableConvert(bool enabled) = 0;
  // While converting: Button4, Edit1, Edit2 and Button2 are unavailable,
  // ProgressBar1, ProgressLabel and CancelButton stand in Button3's place
  // and CancelButton has the focus.  Afterwards Button3 is back, and takes
  // the focus from CancelButton.
  virtual void ShowConverting(bool converting) = 0;
  virtual void ShowProgress(const ProgressShown& progress) = 0;
  // The window's caption (the title bar and the task bar's entry).
  virtual void SetCaption(const std::string& caption) = 0;
  // The mouse pointer shows that the program is busy (over the whole
  // application), or no longer does.
  virtual void SetBusyCursor(bool busy) = 0;
  // Closes the window now (the model has agreed: a close asked for during
  // a conversion that has stopped since).
  virtual void CloseNow() = 0;
  // Runs task on the window's thread soon, after what is queued there
  // already.  May be called from any thread.  A task posted by the model
  // does nothing once the model is gone, so the view may run it late.
  virtual void Post(std::function<void()> task) = 0;

  // A number of bytes as the system shows a data size ("1.5 MB").  The
  // model's own form unless a view shows it as its system does.
  virtual std::string DataSize(std::uint64_t bytes);
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_FRAME_VIEW_H_
