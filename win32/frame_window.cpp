/*
 * Builds the program's window from the table FrameControls() and ties it to its model. Messages
 * reach Procedure, which finds the FrameWindow and calls Handle; clicks, edits and drops go on to
 * the model, which was given this window to answer through. Two scales run side by side: dpi_
 * sizes the frame, while layout_dpi_, which may be smaller, sizes fonts and controls. Create must
 * succeed before Show is called. Tasks given to Post run later, as queued messages in Handle.
 */
#include "win32/frame_window.h"

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "conversion/files/windows_text.h"
#include "win32/path_box.h"

namespace leafwright {
namespace {

const wchar_t kClassName[] = L"LeafwrightFrameForm";
// A task that Post carries to the window's thread; lparam holds it.
constexpr UINT kRunTask = WM_APP + 1;
// The controls' ids: kFirstControlId + their ControlId.
constexpr int kFirstControlId = 100;
// The tooltip of the disabled Memo1 belongs to the window (a disabled
// control hears no mouse), over Memo1's rectangle.
constexpr UINT_PTR kMemo1Tip = 1;

COLORREF ColourRef(const Colour& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

// A panel has no window of its own: CreateControls skips it and DrawPanel paints it as the
// window's background. The last return only gives that case a value.
const wchar_t* ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kButton:
      return L"BUTTON";
    case ControlKind::kLabel:
      return L"STATIC";
    case ControlKind::kMemo:
    case ControlKind::kEdit:
      return L"EDIT";
    case ControlKind::kProgressBar:
      return PROGRESS_CLASSW;
    case ControlKind::kPanel:
      break;
  }
  return L"STATIC";
}

bool InTabOrder(ControlId id) {
  for (ControlId stop : TabOrder()) {
    if (stop == id) return true;
  }
  return false;
}

DWORD StyleOf(const ControlLayout& control) {
  DWORD style = WS_CHILD;
  // Controls meant for a running conversion start hidden; ShowConverting shows and hides them.
  if (!control.while_converting) style |= WS_VISIBLE;
  if (control.disabled) style |= WS_DISABLED;
  // A button is a tab stop whether or not TabOrder() lists it. StackingOrder puts Cancel in beside
  // Convert by hand, and without this style Tab would pass over it.
  if (InTabOrder(control.id) || control.kind == ControlKind::kButton) {
    style |= WS_TABSTOP;
  }
  switch (control.kind) {
    case ControlKind::kButton:
      // A caption of two lines (the Select button's) shows both.
      return style | BS_PUSHBUTTON | BS_MULTILINE;
    case ControlKind::kLabel:
      // The progress text shows what it is given; captions mark their Alt
      // shortcut with '&'.
      return style | SS_LEFT |
             (control.caption.empty() ? SS_NOPREFIX | SS_CENTERIMAGE |
                                            SS_ENDELLIPSIS
                                      : 0);
    case ControlKind::kMemo:
      return style | ES_MULTILINE | ES_READONLY;
    case ControlKind::kEdit:
      return style | ES_AUTOHSCROLL;
    case ControlKind::kProgressBar:
      return style | PBS_SMOOTH;
    case ControlKind::kPanel:
      break;
  }
  return style;
}

// A caption as it reads: "&&" is '&', a single '&' marks the shortcut.
std::wstring ShownCaption(const std::string& caption) {
  return Utf8ToWide(CaptionText(caption));
}

// The order in which Tab passes the controls and their shortcuts lead:
// the tab order, each label just before the box it names (so that its
// shortcut leads there and MSAA and UI Automation take the box's name
// from it), Cancel after Convert (it stands in its place), then the rest.
std::vector<ControlId> StackingOrder() {
  std::vector<ControlId> order;
  auto placed = [&order](ControlId id) {
    for (ControlId done : order) {
      if (done == id) return true;
    }
    return false;
  };
  // For a stop whose name a label carries in its labels field, the list gets the label, then the
  // stop. The names are compared as strings, since comparing the pointers would only compare
  // addresses.
  for (ControlId stop : TabOrder()) {
    const char* name = FrameControl(stop).name;
    for (const ControlLayout& control : FrameControls()) {
      if (control.labels != nullptr && std::string(control.labels) == name) {
        order.push_back(control.id);
      }
    }
    order.push_back(stop);
    if (stop == ControlId::kButton3) order.push_back(ControlId::kCancelButton);
  }
  // Adds what the first pass left out, such as a label that names no tab stop. A control listed
  // twice would end up at its later place when CreateControls stacks the windows, so placed() is
  // asked first.
  for (const ControlLayout& control : FrameControls()) {
    if (control.kind != ControlKind::kPanel && !placed(control.id)) {
      order.push_back(control.id);
    }
  }
  return order;
}

// The path boxes keep Tab, Enter and Esc for the window, as one-line boxes
// do: Tab moves on, and Esc never closes the window.
LRESULT CALLBACK PathBoxProcedure(HWND box, UINT message, WPARAM wparam,
                                  LPARAM lparam, UINT_PTR, DWORD_PTR) {
  if (message == WM_GETDLGCODE) {
    // The dialog manager passes the key's MSG in lparam, or null when it asks in general.
    // Answering 0 leaves the key to the manager; otherwise the edit control's own flags stand,
    // less the two that claim every key or Tab.
    const auto* key = reinterpret_cast<const MSG*>(lparam);
    if (key != nullptr && key->message == WM_KEYDOWN &&
        (key->wParam == VK_TAB || key->wParam == VK_RETURN ||
         key->wParam == VK_ESCAPE)) {
      return 0;
    }
    return DefSubclassProc(box, message, wparam, lparam) &
           ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
  }
  return DefSubclassProc(box, message, wparam, lparam);
}

// A disabled box, and an empty one's hint, are drawn by the window itself
// in its readable greys: the system's own greys for disabled text and for
// hints are too faint on sky blue, and an edit control takes no other
// colour for them.
LRESULT CALLBACK ReadableGreys(HWND box, UINT message, WPARAM wparam,
                               LPARAM lparam, UINT_PTR,
                               DWORD_PTR single_line) {
  // An enabled box that holds text paints itself. In the other cases the control's own painting is
  // not called, so the code below must do all of it, including BeginPaint and EndPaint: without
  // them the box would stay marked for painting and WM_PAINT would keep coming.
  if (message != WM_PAINT ||
      (IsWindowEnabled(box) && GetWindowTextLengthW(box) > 0)) {
    return DefSubclassProc(box, message, wparam, lparam);
  }
  PAINTSTRUCT paint;
  HDC context = BeginPaint(box, &paint);
  // The window gives the box's colours, as it does for the box itself.
  auto* brush = reinterpret_cast<HBRUSH>(
      SendMessageW(GetParent(box), WM_CTLCOLORSTATIC,
                   reinterpret_cast<WPARAM>(context),
                   reinterpret_cast<LPARAM>(box)));
  RECT client = {};
  GetClientRect(box, &client);
  if (brush != nullptr) FillRect(context, &client, brush);
  RECT text_place = client;
  // Asks for the area in which the edit control sets its own text, so that the drawn text stands
  // in the same place.
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text_place));
  // The buffer has room for the terminating null, which the count from GetWindowTextW leaves out:
  // a text of 5 characters gets a buffer of 6 and is cut back to 5.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  COLORREF colour = RGB(kDisabledText.red, kDisabledText.green,
                        kDisabledText.blue);
  if (text.empty()) {
    wchar_t hint[256] = {};
    SendMessageW(box, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(hint), 256);
    text = hint;
    colour = RGB(kHintText.red, kHintText.green, kHintText.blue);
  }
  HGDIOBJ old_font = SelectObject(
      context, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  SetTextColor(context, colour);
  SetBkMode(context, TRANSPARENT);
  // single_line is the value CreateControls gave with the subclass: 1 for the one-line edits,
  // whose text is centred vertically, 0 for the path boxes, whose text wraps.
  const UINT format =
      DT_NOPREFIX | (single_line != 0 ? DT_SINGLELINE | DT_VCENTER
                                      : DT_WORDBREAK | DT_EDITCONTROL);
  DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &text_place,
            format);
  // The font belongs to fonts_, and MakeFonts may delete it later; it must not stay selected in a
  // context.
  SelectObject(context, old_font);
  EndPaint(box, &paint);
  return 0;
}

// Gives each control the name and the description that assistive
// technology reads (MSAA, and UI Automation through it), where the system
// takes such annotations.
void AnnotateForAccessibility(const HWND* controls) {
  // The annotations are an extra. Where the service cannot be made, for instance on a thread that
  // has not initialised COM, the controls keep the names Windows finds for them. The controls
  // array is indexed by ControlId.
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr,
                              CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                              reinterpret_cast<void**>(&services)))) {
    return;
  }
  for (const ControlLayout& control : FrameControls()) {
    HWND handle = controls[static_cast<std::size_t>(control.id)];
    if (handle == nullptr) continue;
    const std::pair<const MSAAPROPID*, const std::string*> texts[] = {
        {&PROPID_ACC_NAME, &control.accessible_name},
        {&PROPID_ACC_DESCRIPTION, &control.description}};
    for (const auto& [property, text] : texts) {
      // An empty annotation would replace the name Windows derives, such as the one from a box's
      // label, with nothing.
      if (text->empty()) continue;
      const std::wstring wide = Utf8ToWide(*text);
      services->SetHwndPropStr(handle, static_cast<DWORD>(OBJID_CLIENT),
                               CHILDID_SELF, *property, wide.c_str());
    }
  }
  services->Release();
}

}  // namespace

FrameWindow::FrameWindow(HINSTANCE instance, FrameDialogs& dialogs,
                         Reporter& reporter)
    : instance_(instance), model_(*this, dialogs, reporter) {
  // The brushes are made once and kept as long as the object, because ColourControl hands them to
  // the controls whenever they paint and Windows does not free them.
  sky_brush_ = CreateSolidBrush(ColourRef(kSkyBlue));
  panel_brush_ = CreateSolidBrush(ColourRef(kPanelBlue));
}

// The window goes first: DestroyWindow sends its last messages to Handle while the members still
// exist, and the controls are gone before their fonts and brushes are deleted. After an earlier
// close WM_NCDESTROY has already set window_ to null.
FrameWindow::~FrameWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  for (HFONT font : fonts_) {
    if (font != nullptr) DeleteObject(font);
  }
  DeleteObject(sky_brush_);
  DeleteObject(panel_brush_);
}

// Returns false when the class or the window cannot be made. The order of the steps matters:
// FittingDpi measures the frame with dpi_, MakeFonts needs layout_dpi_, and CreateControls hands
// out the fonts.
bool FrameWindow::Create() {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof window_class;
  // The panel's raised edge runs round the whole client area, so a change of size must repaint all
  // of it, not just the strip that was added.
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = Procedure;
  // A dialog's extra room: the window leaves Tab, the Alt shortcuts, Enter
  // and the focus to Windows' dialog manager (DefDlgProc).
  window_class.cbWndExtra = DLGWINDOWEXTRA;
  window_class.hInstance = instance_;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // No background brush, because WM_ERASEBKGND paints the panel.
  window_class.hbrBackground = nullptr;
  window_class.lpszClassName = kClassName;
  window_class.hIcon = static_cast<HICON>(
      LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON,
                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(
      LoadImageW(instance_, MAKEINTRESOURCEW(1), IMAGE_ICON,
                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                 0));
  // A class that this process registered before is used again and does not count as a failure.
  if (RegisterClassExW(&window_class) == 0 &&
      GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }
  const std::wstring caption = Utf8ToWide(kWindowCaption);
  // The object travels as the creation parameter, and Procedure stores it at WM_NCCREATE, so
  // messages reach Handle before this call returns. WS_CLIPCHILDREN keeps the panel's painting off
  // the controls.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES,
                            kClassName, caption.c_str(),
                            WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, nullptr, nullptr, instance_, this);
  if (window_ == nullptr) return false;
  post_target_ = window_;
  dpi_ = GetDpiForWindow(window_);
  layout_dpi_ = FittingDpi(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY));
  MakeFonts();
  CreateControls();
  CreateTooltips();
  DragAcceptFiles(window_, TRUE);

  // The layout's size at the monitor's scale, centred in its work area.
  const SIZE size = SmallestWindow();
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT& work = monitor.rcWork;
  // Half of the spare room goes to each side: in a work area 1920 wide that starts at 0, a window
  // 1000 wide is placed at 460.
  SetWindowPos(window_, nullptr,
               work.left + (work.right - work.left - size.cx) / 2,
               work.top + (work.bottom - work.top - size.cy) / 2, size.cx,
               size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos brings a WM_SIZE, and with it a layout, only when the size changes; this call
  // covers a window that already had the right size.
  LayOut();
  return true;
}

// The first focus is set through WM_NEXTDLGCTL and not SetFocus, so that the dialog manager keeps
// its default button in step with the focus.
void FrameWindow::Show(int show_command) {
  ShowWindow(window_, show_command);
  SendMessageW(window_, WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(Control(TabOrder().front())), TRUE);
  UpdateWindow(window_);
}

// For the message loop: true means that the message has been handled in full and must not be
// translated or dispatched again. Once the window is gone the answer is false.
bool FrameWindow::TakeDialogKey(MSG* message) {
  return window_ != nullptr && IsDialogMessageW(window_, message);
}

void FrameWindow::CreateControls() {
  for (const ControlLayout& control : FrameControls()) {
    if (control.kind == ControlKind::kPanel) continue;
    const std::wstring caption = Utf8ToWide(control.caption);
    DWORD extended = 0;
    if (control.kind == ControlKind::kEdit) extended = WS_EX_CLIENTEDGE;
    // The controls are made without place or size, which LayOut gives them. The id comes back to
    // Command in WM_COMMAND; starting at kFirstControlId keeps it clear of IDOK (1) and IDCANCEL
    // (2), which the dialog manager sends for Enter and Esc.
    HWND handle = CreateWindowExW(
        extended, ClassOf(control.kind), caption.c_str(), StyleOf(control), 0,
        0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(
            kFirstControlId + static_cast<int>(control.id))),
        instance_, nullptr);
    controls_[static_cast<std::size_t>(control.id)] = handle;
    SendMessageW(handle, WM_SETFONT,
                 reinterpret_cast<WPARAM>(
                     fonts_[static_cast<std::size_t>(control.id)]),
                 FALSE);
    if (!control.placeholder.empty()) {
      // The grey hint shows while the box is empty, focused or not.
      const std::wstring hint = Utf8ToWide(control.placeholder);
      SendMessageW(handle, EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(hint.c_str()));
    }
    if (control.kind == ControlKind::kMemo) {
      SetWindowSubclass(handle, PathBoxProcedure, 0, 0);
    }
    if (control.kind == ControlKind::kMemo ||
        control.kind == ControlKind::kEdit) {
      // A path box carries two subclasses. The one set last is called first, so ReadableGreys sees
      // each message before PathBoxProcedure and passes on what it does not paint.
      SetWindowSubclass(handle, ReadableGreys, 1,
                        control.kind == ControlKind::kEdit ? 1 : 0);
    }
  }
  // Windows' dialog manager follows the controls' stacking order.
  HWND previous = HWND_TOP;
  for (ControlId id : StackingOrder()) {
    // SetWindowPos puts a window just behind the one it is given, so every control lands behind
    // the one before it in the list.
    SetWindowPos(Control(id), previous, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = Control(id);
  }
  AnnotateForAccessibility(controls_.data());
}

void FrameWindow::CreateTooltips() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, window_, nullptr, instance_,
                             nullptr);
  if (tooltip_ == nullptr) return;
  // Setting a width also lets the tip break into lines, so that a long path wraps and does not run
  // on in one line.
  SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scaled(600));
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.uId = reinterpret_cast<UINT_PTR>(Control(ControlId::kMemo2));
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // The second tool is an area of the window, not a control, so TTF_IDISHWND goes. Its rectangle
  // is still empty here; LayOut fills it in whenever the boxes move.
  tool.uFlags = TTF_SUBCLASS;
  tool.uId = kMemo1Tip;
  SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FrameWindow::MakeFonts() {
  const std::wstring face = Utf8ToWide(kFontFace);
  for (const ControlLayout& control : FrameControls()) {
    const std::size_t index = static_cast<std::size_t>(control.id);
    // The control draws with its old font until WM_SETFONT gives it the new one, so the old one is
    // deleted last. On the first call, from Create, there are no controls yet, and CreateControls
    // hands the fonts out.
    HFONT old = fonts_[index];
    // The minus sign asks for the height of the characters without the line's extra leading: 16
    // font pixels at a layout_dpi_ of 144 give -24.
    fonts_[index] = CreateFontW(
        -Scaled(control.font_pixels), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    if (controls_[index] != nullptr) {
      SendMessageW(controls_[index], WM_SETFONT,
                   reinterpret_cast<WPARAM>(fonts_[index]), TRUE);
    }
    if (old != nullptr) DeleteObject(old);
  }
}

// From the layout's pixels, 96 to the inch, to the screen's: 600 at a layout_dpi_ of 120 gives
// 750. MulDiv rounds to the nearest whole pixel.
int FrameWindow::Scaled(int pixels) const {
  return MulDiv(pixels, static_cast<int>(layout_dpi_), 96);
}

// An empty client area grown by the frame leaves the borders and the title bar alone. Windows
// draws these at the window's own scale even when the contents are shrunk, hence dpi_ and not
// layout_dpi_. The styles must agree with those in Create.
SIZE FrameWindow::FrameSize() const {
  RECT rect = {0, 0, 0, 0};
  AdjustWindowRectExForDpi(&rect, WS_OVERLAPPEDWINDOW, FALSE,
                           WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, dpi_);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

SIZE FrameWindow::SmallestWindow() const {
  const SIZE frame = FrameSize();
  return {Scaled(kClientWidth) + frame.cx, Scaled(kClientHeight) + frame.cy};
}

// Gives the largest scale, up to dpi_, at which the whole layout fits the monitor's work area, but
// no less than 48. At 144 dpi with room for 1.25 times kClientWidth, the width allows 96 * 1.25 =
// 120, and that is the result if the height allows as much. Without monitor data dpi_ stands.
UINT FrameWindow::FittingDpi(HMONITOR monitor) const {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return dpi_;
  const SIZE frame = FrameSize();
  const int room_width = info.rcWork.right - info.rcWork.left - frame.cx;
  const int room_height = info.rcWork.bottom - info.rcWork.top - frame.cy;
  int fitting = static_cast<int>(dpi_);
  fitting = std::min(fitting, MulDiv(room_width, 96, kClientWidth));
  fitting = std::min(fitting, MulDiv(room_height, 96, kClientHeight));
  // Smaller than half the usual scale, the texts could not be read.
  return static_cast<UINT>(std::max(fitting, 48));
}

void FrameWindow::LayOut() {
  RECT client = {};
  GetClientRect(window_, &client);
  // The client area in the layout's pixels (96 to the inch).
  const int width = MulDiv(client.right, 96, static_cast<int>(layout_dpi_));
  const int height = MulDiv(client.bottom, 96, static_cast<int>(layout_dpi_));
  // The moves are gathered and made together, so that the controls do not pass through half-moved
  // states. DeferWindowPos may return a new handle, which must replace the old one, or null when
  // it fails; the remaining moves are then skipped.
  HDWP moves = BeginDeferWindowPos(static_cast<int>(kControls));
  for (const ControlLayout& control : FrameControls()) {
    HWND handle = Control(control.id);
    if (handle == nullptr) continue;
    const Rect place = PlaceControl(control, width, height);
    int control_width = Scaled(place.width);
    int control_height = Scaled(place.height);
    if (place.width == 0) {
      // As wide and as high as its text.
      HDC context = GetDC(handle);
      HGDIOBJ old = SelectObject(
          context, fonts_[static_cast<std::size_t>(control.id)]);
      const std::wstring text = ShownCaption(control.caption);
      SIZE extent = {};
      GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()),
                            &extent);
      SelectObject(context, old);
      ReleaseDC(handle, context);
      // The extent was measured with a font already made at the layout's scale, so it is in screen
      // pixels and must not go through Scaled again.
      control_width = extent.cx + 2;
      control_height = extent.cy;
    }
    if (moves != nullptr) {
      moves = DeferWindowPos(moves, handle, nullptr, Scaled(place.x),
                             Scaled(place.y), control_width, control_height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  if (moves != nullptr) EndDeferWindowPos(moves);
  if (tooltip_ != nullptr) {
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = kMemo1Tip;
    // Read after EndDeferWindowPos, when the box stands in its new place. The tool's rectangle is
    // in the window's client coordinates, so the screen coordinates are converted.
    GetWindowRect(Control(ControlId::kMemo1), &tool.rect);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&tool.rect), 2);
    SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  // The paths are shortened to the boxes' new room.
  ShowPathText(ControlId::kMemo2, selected_text_);
  ShowPathText(ControlId::kMemo1, saved_as_text_);
}

void FrameWindow::ShowPathText(ControlId box, const PathText& text) {
  HWND handle = Control(box);
  if (handle == nullptr) return;
  SetWindowTextW(handle, PathBoxText(handle, text).c_str());
  if (tooltip_ == nullptr) return;
  const std::wstring tip = Utf8ToWide(text.tooltip);
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof tool;
  tool.hwnd = window_;
  // Must be the id under which CreateTooltips added the tool, or the tooltip would not find it.
  tool.uId = box == ControlId::kMemo1 ? kMemo1Tip
                                      : reinterpret_cast<UINT_PTR>(handle);
  tool.lpszText = const_cast<wchar_t*>(tip.c_str());
  SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string FrameWindow::TextOf(ControlId id) const {
  HWND handle = Control(id);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle)) + 1,
                    L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(handle, text.data(), static_cast<int>(text.size()))));
  return WideToUtf8(text);
}

void FrameWindow::ShowSelectedFile(const PathText& text) {
  // Kept in full because the box may show a shortened form. LayOut shortens this copy afresh, so a
  // wider box shows more of the path again.
  selected_text_ = text;
  ShowPathText(ControlId::kMemo2, text);
}

void FrameWindow::ShowSavedAs(const PathText& text) {
  saved_as_text_ = text;
  ShowPathText(ControlId::kMemo1, text);
}

void FrameWindow::SetAuthorAndTitle(const std::string& author,
                                    const std::string& title) {
  // An edit control sends EN_CHANGE from within SetWindowTextW. While the flag is set Command
  // ignores it, so the model does not get its own texts back as the user's edits.
  setting_texts_ = true;
  SetWindowTextW(Control(ControlId::kEdit1), Utf8ToWide(author).c_str());
  SetWindowTextW(Control(ControlId::kEdit2), Utf8ToWide(title).c_str());
  setting_texts_ = false;
}

void FrameWindow::EnableConvert(bool enabled) {
  HWND convert = Control(ControlId::kButton3);
  // The focus has to move while the button is still enabled; a disabled button that kept it would
  // leave the keys without a taker.
  if (!enabled && GetFocus() == convert) {
    // The keyboard goes on to the next control rather than nowhere.
    SendMessageW(window_, WM_NEXTDLGCTL, 0, FALSE);
  }
  EnableWindow(convert, enabled);
}

void FrameWindow::ShowConverting(bool converting) {
  HWND convert = Control(ControlId::kButton3);
  HWND cancel = Control(ControlId::kCancelButton);
  // Read before the controls are disabled and hidden, which can take the focus away. No focus at
  // all, as when another program is active, counts as Cancel's.
  const bool cancel_had_focus = GetFocus() == cancel || GetFocus() == nullptr;
  for (ControlId id : {ControlId::kButton4, ControlId::kEdit1,
                       ControlId::kEdit2, ControlId::kButton2}) {
    EnableWindow(Control(id), !converting);
  }
  EnableWindow(cancel, converting);
  if (converting) {
    SendMessageW(Control(ControlId::kProgressBar1), PBM_SETPOS, 0, 0);
  }
  for (const ControlLayout& control : FrameControls()) {
    if (control.while_converting) {
      ShowWindow(Control(control.id), converting ? SW_SHOWNA : SW_HIDE);
    }
  }
  ShowWindow(convert, converting ? SW_HIDE : SW_SHOWNA);
  // At the start the focus goes to Cancel. At the end it goes to Convert, which takes Cancel's
  // place, unless another control holds it; that one keeps it.
  HWND focus = converting ? cancel : (cancel_had_focus ? convert : nullptr);
  if (focus == nullptr) return;
  if (GetActiveWindow() == window_) {
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
  } else {
    // Back to it when the window is active again.
    focus_ = focus;
  }
}

void FrameWindow::ShowProgress(const ProgressShown& progress) {
  HWND bar = Control(ControlId::kProgressBar1);
  const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
  // The marquee style must be set before the animation starts, and the animation stopped before
  // the style goes. Testing the style first keeps repeated reports from starting it anew.
  if (progress.total == 0) {
    // No end known: the bar shows that it is busy.
    if ((style & PBS_MARQUEE) == 0) {
      SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
      SendMessageW(bar, PBM_SETMARQUEE, TRUE, 0);
    }
  } else {
    if ((style & PBS_MARQUEE) != 0) {
      SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
      SetWindowLongPtrW(bar, GWL_STYLE, style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    }
    // The bar counts in 32-bit integers, so a total above 2^30 is scaled down to it: 2^30 done of
    // 2^31 is shown as 2^29 of 2^30, one half. A smaller total is used as it is, 50 of 200 staying
    // 50, and a done beyond the total counts as the total.
    const std::uint64_t limit = 1u << 30;
    const std::uint64_t total = progress.total < limit ? progress.total : limit;
    const std::uint64_t done =
        (progress.done < progress.total ? progress.done : progress.total) *
        total / progress.total;
    SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(total));
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(done), 0);
  }
  SetWindowTextW(Control(ControlId::kProgressLabel),
                 Utf8ToWide(progress.text).c_str());
  EnableWindow(Control(ControlId::kCancelButton), progress.can_cancel);
}

void FrameWindow::SetCaption(const std::string& caption) {
  SetWindowTextW(window_, Utf8ToWide(caption).c_str());
}

void FrameWindow::SetBusyCursor(bool busy) {
  // Handle reads this at each WM_SETCURSOR, which comes when the mouse moves; a pointer at rest
  // needs the call below.
  busy_ = busy;
  // The pointer changes at once where it stands over the window.
  POINT at = {};
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  if (under == window_ || (under != nullptr && IsChild(window_, under))) {
    SetCursor(LoadCursorW(nullptr, busy ? IDC_APPSTARTING : IDC_ARROW));
  }
}

// Closes without asking the model, unlike WM_CLOSE. The WM_DESTROY that follows ends the message
// loop.
void FrameWindow::CloseNow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

// The task lives on the heap while a message carries its address. Once posted it belongs to the
// message, and Handle or FreeQueuedTasks deletes it. With no target, or when posting fails, it is
// deleted here without having run, and the caller is not told.
void FrameWindow::Post(std::function<void()> task) {
  auto held = std::make_unique<std::function<void()>>(std::move(task));
  HWND target = post_target_;
  if (target != nullptr &&
      PostMessageW(target, kRunTask, 0, reinterpret_cast<LPARAM>(held.get()))) {
    held.release();  // the message holds it now
  }
}

std::string FrameWindow::DataSize(std::uint64_t bytes) {
  wchar_t text[64] = {};
  if (StrFormatByteSizeW(static_cast<LONGLONG>(bytes), text, 64) == nullptr) {
    return FrameView::DataSize(bytes);
  }
  return WideToUtf8(text);
}

// Windows discards a destroyed window's messages without knowing that their lparam owns memory.
// The tasks are deleted without being run.
void FrameWindow::FreeQueuedTasks() {
  MSG message;
  while (PeekMessageW(&message, window_, kRunTask, kRunTask, PM_REMOVE)) {
    delete reinterpret_cast<std::function<void()>*>(message.lParam);
  }
}

void FrameWindow::StopForSessionEnd() {
  if (!model_.IsConverting()) return;
  model_.CancelClicked();
  // The conversion stops at its next document and tells the window so
  // through a posted task; a few seconds is what Windows waits.
  const ULONGLONG give_up = GetTickCount64() + 4000;
  while (model_.IsConverting() && GetTickCount64() < give_up) {
    // Wakes for a posted message or after 50 ms, so the deadline is looked at even when nothing
    // arrives. Only kRunTask messages are taken out and run; clicks and keys stay in the queue.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    MSG message;
    while (PeekMessageW(&message, window_, kRunTask, kRunTask, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
}

void FrameWindow::Command(int id, int notification) {
  // Undoes the sum made in CreateControls. IDOK gives 1 - 100 = -99, which no case names. The
  // notification is tested too, since an edit control also reports such things as gaining or
  // losing the focus.
  switch (static_cast<ControlId>(id - kFirstControlId)) {
    case ControlId::kButton4:
      if (notification == BN_CLICKED) model_.OpenClicked();
      break;
    case ControlId::kButton2:
      if (notification == BN_CLICKED) model_.SaveAsClicked();
      break;
    case ControlId::kButton3:
      if (notification == BN_CLICKED) model_.ConvertClicked();
      break;
    case ControlId::kCancelButton:
      if (notification == BN_CLICKED) model_.CancelClicked();
      break;
    case ControlId::kEdit1:
      if (notification == EN_CHANGE && !setting_texts_) {
        model_.AuthorEdited(TextOf(ControlId::kEdit1));
      }
      break;
    case ControlId::kEdit2:
      if (notification == EN_CHANGE && !setting_texts_) {
        model_.TitleEdited(TextOf(ControlId::kEdit2));
      }
      break;
    default:
      break;  // Enter and Esc outside a button (IDOK, IDCANCEL) do nothing
  }
}

void FrameWindow::Drop(HDROP drop) {
  // One file is a book; several are none.
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    // The length leaves out the terminating null, which DragQueryFileW still writes; hence the
    // extra character and the cut afterwards. The path is copied by then, so the drop's memory can
    // be released before the model is called.
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, 0, path.data(), length + 1);
    path.resize(length);
    DragFinish(drop);
    model_.BookDropped(WideToUtf8(path));
    return;
  }
  DragFinish(drop);
}

void FrameWindow::DrawPanel(HDC context) {
  RECT client = {};
  GetClientRect(window_, &client);
  FillRect(context, &client, panel_brush_);
  DrawEdge(context, &client, BDR_RAISEDINNER, BF_RECT);
}

HBRUSH FrameWindow::ColourControl(HDC context, HWND control) {
  // A read-only or disabled edit control asks with WM_CTLCOLORSTATIC, just as a label does, so the
  // boxes are told apart by handle and not by message.
  for (ControlId id : {ControlId::kMemo1, ControlId::kMemo2, ControlId::kEdit1,
                       ControlId::kEdit2}) {
    if (control == Control(id)) {
      SetBkColor(context, ColourRef(kSkyBlue));
      if (id == ControlId::kMemo1) {
        SetTextColor(context, ColourRef(kDisabledMemoText));
      }
      return sky_brush_;
    }
  }
  // Labels stand on the panel.
  SetBkMode(context, TRANSPARENT);
  return panel_brush_;
}

LRESULT CALLBACK FrameWindow::Procedure(HWND window, UINT message,
                                        WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<FrameWindow*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  }
  auto* self =
      reinterpret_cast<FrameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Some messages, WM_GETMINMAXINFO among them, come before WM_NCCREATE, when no object is stored
  // yet.
  if (self == nullptr) return DefDlgProcW(window, message, wparam, lparam);
  return self->Handle(window, message, wparam, lparam);
}

LRESULT FrameWindow::Handle(HWND window, UINT message, WPARAM wparam,
                            LPARAM lparam) {
  switch (message) {
    case kRunTask: {
      // Takes the task back from the message, so that it is deleted once it has run.
      std::unique_ptr<std::function<void()>> task(
          reinterpret_cast<std::function<void()>*>(lparam));
      (*task)();
      return 0;
    }
    case WM_COMMAND:
      Command(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_GETMINMAXINFO: {
      // Can arrive while the window is being created, before Create has read the scale; no
      // smallest size can be worked out then.
      if (dpi_ == 0) break;
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      const SIZE smallest = SmallestWindow();
      limits->ptMinTrackSize = {smallest.cx, smallest.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      // dpi_ comes first because FittingDpi measures the frame with it, and the fonts come before
      // LayOut, which measures captions with them.
      dpi_ = HIWORD(wparam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
      layout_dpi_ = FittingDpi(MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST));
      MakeFonts();
      const SIZE smallest = SmallestWindow();
      // Windows' suggested place is kept, but the size may grow: a suggested width of 900 with a
      // smallest width of 1000 gives 1000.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   std::max<LONG>(suggested->right - suggested->left, smallest.cx),
                   std::max<LONG>(suggested->bottom - suggested->top, smallest.cy),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut();
      return 0;
    }
    case WM_ERASEBKGND:
      DrawPanel(reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      return reinterpret_cast<LRESULT>(ColourControl(
          reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_CTLCOLORBTN:
      return reinterpret_cast<LRESULT>(panel_brush_);
    case WM_SETCURSOR:
      // Only the client area shows the busy pointer, so the borders keep their sizing arrows. A
      // control asks its parent first, and TRUE stops it from setting a pointer of its own.
      if (busy_ && LOWORD(lparam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != WA_INACTIVE && focus_ != nullptr) {
        // The control the window chose while it was not active.
        HWND focus = focus_;
        // Cleared before anything else, so that the choice is used once. The default handling
        // gives the focus back to the control that had it last, so the chosen control must be set
        // after it.
        focus_ = nullptr;
        const LRESULT result = DefDlgProcW(window, message, wparam, lparam);
        SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus),
                     TRUE);
        return result;
      }
      break;
    case WM_DROPFILES:
      Drop(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_CLOSE:
      // DefDlgProcW would turn WM_CLOSE into an IDCANCEL command, which Command ignores, so the
      // message is dealt with here in full.
      if (model_.CloseRequested()) DestroyWindow(window_);
      return 0;
    case WM_ENDSESSION:
      // The session ends (logoff, shutdown) once this returns, and the
      // program with it: a conversion still running is cancelled first, so
      // that it leaves nothing behind.
      if (wparam != FALSE) StopForSessionEnd();
      return 0;
    case WM_DESTROY:
      // Cleared before the queue is emptied, so that a later Post drops its task and does not
      // queue it for a window that is going away.
      post_target_ = nullptr;
      FreeQueuedTasks();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // The controls and the tooltip are gone with the window. The null window_ keeps CloseNow and
      // the destructor from destroying it again, and the default handling below therefore takes
      // the window parameter.
      window_ = nullptr;
      controls_ = {};
      tooltip_ = nullptr;
      break;
    default:
      break;
  }
  return DefDlgProcW(window, message, wparam, lparam);
}

}  // namespace leafwright
