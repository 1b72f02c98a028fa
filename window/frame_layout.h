// The window's form, written once: every control as the layout names it,
// its kind, its caption (an '&' marks the letter of its Alt shortcut), its
// place in the 862 x 441 client area, its font, and how it follows the
// window when the window is made larger.  The Qt window and the Win32 window
// both build their controls from this table; neither repeats a number of it.
//
// Every control lies on Panel1, which fills the client area.  The window
// may grow, never shrink below the layout: the wide controls grow with its
// width, Button2 stays centred, and height beyond the layout's goes to the
// two path boxes (Memo2 and Memo1), half each, the controls between and
// below them moving down with it.  While a conversion runs, ProgressBar1,
// ProgressLabel and CancelButton stand where Button3 stands otherwise.

#ifndef LEAFWRIGHT_WINDOW_FRAME_LAYOUT_H_
#define LEAFWRIGHT_WINDOW_FRAME_LAYOUT_H_

#include <cstddef>
#include <string>
#include <vector>

namespace leafwright {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Rect& other) const {
    return x == other.x && y == other.y && width == other.width &&
           height == other.height;
  }
};

struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;

  bool operator==(const Colour& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

// The window's caption while no conversion runs.
inline const std::string kWindowCaption = "Leafwright";
// The client area the layout is drawn for; also the window's smallest size.
constexpr int kClientWidth = 862;
constexpr int kClientHeight = 441;

// The form's sky blue: the window, the path boxes and the text boxes.
constexpr Colour kSkyBlue{166, 202, 240};
// The blue that FormCreate gives Panel1.
constexpr Colour kPanelBlue{153, 191, 255};
// The window's texts: black, as the system's window text; the greys of a
// box's hint and of what stands disabled (Memo1, and the boxes and buttons
// while a book is joined) are as dark as reading them needs (TextColours).
constexpr Colour kWindowText{0, 0, 0};
constexpr Colour kHintText{75, 75, 75};
constexpr Colour kDisabledText{72, 72, 72};
// The text of the disabled Memo1.
constexpr Colour kDisabledMemoText = kDisabledText;
// The face of a push button where the system leaves it light grey.
constexpr Colour kButtonFace{240, 240, 240};

// A text colour of the window and the colour it stands on.
struct TextOnBackground {
  const char* what;
  Colour text;
  Colour background;
};

// Every text colour of the window on each background it stands on; each
// pair reads at a contrast of at least 4.5 to 1 (WCAG AA).
const std::vector<TextOnBackground>& TextColours();

// The contrast ratio of two colours as WCAG 2 defines it: from 1 (the same
// lightness) to 21 (black on white).
double ContrastRatio(const Colour& first, const Colour& second);

// Every font of the window: this face where the machine has it, another
// sans-serif face otherwise, regular, sized in pixels.
inline const std::string kFontFace = "MS Sans Serif";

enum class ControlKind {
  kPanel,        // Panel1: a raised panel that fills the client area
  kButton,       // a push button; Enter presses it when it has the focus
  kLabel,        // a text; width 0: as wide and as high as its text
  kMemo,         // a flat, read-only box of wrapped lines, no scroll bars
  kEdit,         // a one-line text box with a grey hint while empty
  kProgressBar,  // a progress bar that shows its percentage
};

// How a control follows the window's width: dw is the width beyond the
// layout's.
enum class Horizontal {
  kFixed,      // stays as laid out
  kGrow,       // width += dw
  kCentre,     // x += dw / 2
  kLeftHalf,   // width += dw / 2
  kRightHalf,  // x += dw / 2, width += dw - dw / 2
  kRight,      // x += dw
};

// How a control follows the window's height: dh is the height beyond the
// layout's; the upper path box takes dh / 2 of it, the lower one the rest.
enum class Vertical {
  kTop,        // stays as laid out
  kFill,       // height += dh
  kUpperGrow,  // height += dh / 2
  kMiddle,     // y += dh / 2
  kLowerGrow,  // y += dh / 2, height += dh - dh / 2
  kBottom,     // y += dh
};

enum class ControlId {
  kPanel1,
  kButton4,
  kLabel6,
  kMemo2,
  kLabel4,
  kEdit1,
  kLabel5,
  kEdit2,
  kButton2,
  kLabel3,
  kMemo1,
  kButton3,
  kProgressBar1,
  kProgressLabel,
  kCancelButton,
};

struct ControlLayout {
  ControlId id;
  const char* name;     // as the layout names it: "Button4"
  ControlKind kind;
  std::string caption;  // with the '&' of its Alt shortcut; empty: none
  Rect rect;            // in the 862 x 441 client area
  int font_pixels;      // the font's size in pixels
  Horizontal horizontal;
  Vertical vertical;
  // A box's grey hint while it is empty (never its text); empty: none.
  std::string placeholder;
  // A label's Alt shortcut moves the focus to this control.
  const char* buddy = nullptr;
  // A label names this control for assistive technology (a box's name is
  // its label's text); null: none.
  const char* labels = nullptr;
  // What assistive technology reads: the control's name (a button's or a
  // label's is its caption, a box's its label's text) and a sentence on
  // what it does; empty: none.
  std::string accessible_name = std::string();
  std::string description = std::string();
  // Shown disabled (Memo1: what Convert will write, not for editing).
  bool disabled = false;
  // Shown only while a conversion runs, in Button3's place.
  bool while_converting = false;
};

// Every control of the form, Panel1 first, in the order they are created.
const std::vector<ControlLayout>& FrameControls();

// The control of that id.
const ControlLayout& FrameControl(ControlId id);

// A caption as it reads: "&&" is '&', a single '&' marks the shortcut and
// is left out.
std::string CaptionText(const std::string& caption);

// The controls that Tab passes through, in order; the first has the focus
// when the window opens.
const std::vector<ControlId>& TabOrder();

// Where control stands in a client area of that size (never smaller than
// the layout's: a smaller size is taken as the layout's).
Rect PlaceControl(const ControlLayout& control, int client_width,
                  int client_height);

}  // namespace leafwright

#endif  // LEAFWRIGHT_WINDOW_FRAME_LAYOUT_H_
