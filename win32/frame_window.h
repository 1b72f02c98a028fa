// FrameWindow: the program's one window on Windows, a native view over
// FrameModel (window/frame_model.h).
//
// It builds the form's controls from the layout (window/frame_layout.h):
// the same captions, Alt shortcuts, tab order, colours and fonts as the Qt
// window, scaled to the monitor's DPI (and again when the window moves to a
// monitor of another DPI); on a screen too small for the form at that
// scale, drawn smaller so that the whole window stays on the screen.  It can be made larger, never smaller than the
// layout; the controls follow as the layout says.  What the user does goes
// to the model; what the model tells it (FrameView) it shows.  It decides
// nothing itself.
//
// A file dropped on it from Explorer goes to the model as the book to
// select.  When the session ends (logoff, shutdown) during a conversion,
// the conversion is cancelled before the program goes.  Post carries a task to the window's thread as a window message
// with the task held on the heap; a task posted after the window is gone is
// freed without running.

#ifndef LEAFWRIGHT_WIN32_FRAME_WINDOW_H_
#define LEAFWRIGHT_WIN32_FRAME_WINDOW_H_

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "conversion/files/report.h"
#include "window/frame_dialogs.h"
#include "window/frame_layout.h"
#include "window/frame_model.h"
#include "window/frame_view.h"

namespace leafwright {

class FrameWindow : public FrameView {
 public:
  // dialogs and reporter must outlive the window.
  FrameWindow(HINSTANCE instance, FrameDialogs& dialogs, Reporter& reporter);
  ~FrameWindow() override;

  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  // Creates the window and its controls, centred on the primary monitor's
  // work area; false when Windows refuses.
  bool Create();
  void Show(int show_command);

  FrameModel& model() { return model_; }
  HWND handle() const { return window_; }

  // Takes the keys that move between the controls (Tab, the Alt
  // shortcuts, Enter on a button); true when message was one of them.
  bool TakeDialogKey(MSG* message);

  // FrameView.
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

 private:
  static constexpr std::size_t kControls = 15;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  void CreateControls();
  void CreateTooltips();
  // Fonts for the window's present DPI; the controls take them.
  void MakeFonts();
  // Places every control for the client area's present size.
  void LayOut();
  void ShowPathText(ControlId box, const PathText& text);
  void Command(int id, int notification);
  void Drop(HDROP drop);
  // The window's smallest size: the layout's client area at layout_dpi_
  // and the frame around it at the monitor's DPI.
  SIZE SmallestWindow() const;
  // What the frame adds to the client area, at the monitor's DPI.
  SIZE FrameSize() const;
  // The monitor's DPI, or less where monitor's work area is too small for
  // the layout at it, so that the whole window stays on the screen.
  UINT FittingDpi(HMONITOR monitor) const;
  // Layout pixels at layout_dpi_.
  int Scaled(int pixels) const;
  HWND Control(ControlId id) const {
    return controls_[static_cast<std::size_t>(id)];
  }
  // The text of an edit control, in UTF-8.
  std::string TextOf(ControlId id) const;
  void DrawPanel(HDC context);
  HBRUSH ColourControl(HDC context, HWND control);
  void FreeQueuedTasks();
  // Cancels a running conversion and waits a few seconds for it to stop.
  void StopForSessionEnd();

  HINSTANCE instance_;
  FrameModel model_;
  HWND window_ = nullptr;
  // The window as Post sees it from other threads: null once it is gone.
  std::atomic<HWND> post_target_{nullptr};
  std::array<HWND, kControls> controls_ = {};
  std::array<HFONT, kControls> fonts_ = {};
  HWND tooltip_ = nullptr;
  HBRUSH sky_brush_ = nullptr;
  HBRUSH panel_brush_ = nullptr;
  // The monitor's DPI, and the scale the form is drawn at (the same, or
  // less on a screen too small for the form).
  UINT dpi_ = 96;
  UINT layout_dpi_ = 96;
  bool busy_ = false;
  // True while the window sets the boxes' texts itself (not the user's
  // edits).
  bool setting_texts_ = false;
  // The control that had the keyboard when the window was left.
  HWND focus_ = nullptr;
  PathText selected_text_;
  PathText saved_as_text_;
};

}  // namespace leafwright

#endif  // LEAFWRIGHT_WIN32_FRAME_WINDOW_H_
