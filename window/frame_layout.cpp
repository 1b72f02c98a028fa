/*
 * Builds the window's table of controls and works out where a control stands at a given client
 * size. MakeControls lays down the entries, then fills in what depends on a control's id, then the
 * accessible names, which need the whole table. FrameControls runs it on the first call and hands
 * out the same constant vector afterwards, so references from FrameControl stay valid.
 * PlaceControl returns an adjusted copy of an entry's rectangle, so a resize is always worked out
 * from the laid-out numbers and rounding does not build up.
 */
#include "window/frame_layout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "conversion/conversion.h"

namespace leafwright {
namespace {

ControlLayout Control(ControlId id, const char* name, ControlKind kind,
                      std::string caption, Rect rect, int font_pixels,
                      Horizontal horizontal, Vertical vertical) {
  // The initialiser goes by position, so it must follow the order of ControlLayout's fields. It
  // ends at the empty placeholder; the fields after that take their defaults until MakeControls
  // sets them.
  ControlLayout control{
      id,          name,       kind,     std::move(caption), rect,
      font_pixels, horizontal, vertical, std::string()};
  return control;
}

// What a control does, for assistive technology.
std::string Description(ControlId id) {
  switch (id) {
    case ControlId::kButton4:
      return "Picks the book's first file: a page chain's cover.html, a "
             "package's .opf file, an EPUB, a CHM book or an HTML manual's "
             "page";
    case ControlId::kMemo2:
      return "The first file of the book selected";
    case ControlId::kEdit1:
      return "The author written into the joined book; empty: none";
    case ControlId::kEdit2:
      return "The title written into the joined book; empty: the book's name";
    case ControlId::kButton2:
      return "Chooses the joined book's name and folder, and whether it is "
             "the plain or the complete book";
    case ControlId::kMemo1:
      return "Where Convert saves the joined book and which kind of book it "
             "is, or why nothing can be saved";
    case ControlId::kButton3:
      return "Joins the selected book into one HTML file";
    case ControlId::kProgressBar1:
      return "How much of the book is joined";
    case ControlId::kProgressLabel:
      return "The documents or pages joined and the bytes written so far";
    case ControlId::kCancelButton:
      return "Stops joining the book; nothing is written";
    case ControlId::kPanel1:
      return "Joins a book stored as many HTML files into one HTML file";
    default:
      return std::string();  // a label: its text says it
  }
}

std::vector<ControlLayout> MakeControls() {
  using H = Horizontal;
  using V = Vertical;
  using K = ControlKind;
  using I = ControlId;
  // The progress row shares Button3's place: the bar and the label half
  // each of what Cancel and the gaps leave.
  const int cancel_width = 124;
  // The 48 is the two side margins of 24, the 20 the two gaps of 10. That leaves 862 - 48 - 124 -
  // 20 = 670: the bar spans 24 to 359, the label 369 to 704, and Cancel starts at 714.
  const int room = kClientWidth - 48 - cancel_width - 20;
  std::vector<ControlLayout> controls = {
      Control(I::kPanel1, "Panel1", K::kPanel, "",
              {0, 0, kClientWidth, kClientHeight}, 19, H::kGrow, V::kFill),
      Control(
          I::kButton4, "Button4", K::kButton,
          "&Select name of first book's file (\"cover.html\", *.opf or *.epub "
          "file)\nor an HTML manual's page (*.html, *.htm, *.xhtml, *.xht), or "
          "a *.chm file",
          {24, 18, 814, 49}, 19, H::kGrow, V::kTop),
      Control(I::kLabel6, "Label6", K::kLabel,
              "Selected file is:", {24, 78, 0, 0}, 16, H::kFixed, V::kTop),
      Control(I::kMemo2, "Memo2", K::kMemo, "", {24, 101, 813, 49}, 13,
              H::kGrow, V::kUpperGrow),
      Control(I::kLabel4, "Label4", K::kLabel, "A&uthor:", {29, 167, 0, 0}, 16,
              H::kFixed, V::kMiddle),
      Control(I::kEdit1, "Edit1", K::kEdit, "", {115, 166, 721, 24}, 13,
              H::kGrow, V::kMiddle),
      Control(I::kLabel5, "Label5", K::kLabel, "&Book:", {29, 206, 0, 0}, 16,
              H::kFixed, V::kMiddle),
      Control(I::kEdit2, "Edit2", K::kEdit, "", {115, 204, 721, 24}, 13,
              H::kGrow, V::kMiddle),
      Control(I::kButton2, "Button2", K::kButton, "Save file &as...",
              {283, 248, 300, 49}, 19, H::kCentre, V::kMiddle),
      Control(I::kLabel3, "Label3", K::kLabel, "Book will be saved as:",
              {24, 296, 0, 0}, 16, H::kFixed, V::kMiddle),
      Control(I::kMemo1, "Memo1", K::kMemo, "", {24, 320, 813, 49}, 13,
              H::kGrow, V::kLowerGrow),
      Control(I::kButton3, "Button3", K::kButton,
              "&Convert selected book from multi-html to html format",
              {24, 375, 814, 49}, 19, H::kGrow, V::kBottom),
      Control(I::kProgressBar1, "ProgressBar1", K::kProgressBar, "",
              {24, 387, room / 2, 25}, 19, H::kLeftHalf, V::kBottom),
      Control(I::kProgressLabel, "ProgressLabel", K::kLabel, "",
              {24 + room / 2 + 10, 375, room - room / 2, 49}, 16, H::kRightHalf,
              V::kBottom),
      Control(I::kCancelButton, "CancelButton", K::kButton, "Ca&ncel",
              {kClientWidth - 24 - cancel_width, 375, cancel_width, 49}, 19,
              H::kRight, V::kBottom),
  };
  for (ControlLayout& control : controls) {
    switch (control.id) {
      case I::kEdit1:
        control.placeholder = kInitialAuthor;
        break;
      case I::kEdit2:
        control.placeholder = kInitialTitle;
        break;
      case I::kLabel4:
        control.buddy = "Edit1";
        control.labels = "Edit1";
        break;
      case I::kLabel5:
        control.buddy = "Edit2";
        control.labels = "Edit2";
        break;
      // Label6 and Label3 have no '&' in their captions, so they name their boxes but get no buddy
      // to move the focus to.
      case I::kLabel6:
        control.labels = "Memo2";
        break;
      case I::kLabel3:
        control.labels = "Memo1";
        break;
      case I::kMemo1:
        control.disabled = true;
        break;
      case I::kProgressBar1:
      case I::kProgressLabel:
      case I::kCancelButton:
        control.while_converting = true;
        break;
      default:
        break;
    }
    control.description = Description(control.id);
  }
  // A control's name: its caption, or the text of the label that names it.
  for (ControlLayout& control : controls) {
    // Edit1 first gets its own empty caption here, then "Author:" from Label4, whose labels field
    // holds Edit1's name. The shortcut's '&' is dropped, the colon stays.
    control.accessible_name = CaptionText(control.caption);
    for (const ControlLayout& label : controls) {
      // The null test must come first: most entries label nothing, and a std::string may not be
      // built from a null pointer.
      if (label.labels != nullptr && std::string(label.labels) == control.name) {
        control.accessible_name = CaptionText(label.caption);
      }
    }
  }
  // Those without a caption or a label.
  for (ControlLayout& control : controls) {
    // These names must be set after the loop above, which would overwrite them with the controls'
    // empty captions.
    if (control.id == I::kPanel1) control.accessible_name = kWindowCaption;
    if (control.id == I::kProgressBar1) control.accessible_name = "Progress";
    if (control.id == I::kProgressLabel) {
      control.accessible_name = "Progress so far";
    }
  }
  return controls;
}

}  // namespace

const std::vector<TextOnBackground>& TextColours() {
  static const std::vector<TextOnBackground> colours = {
      {"label on Panel1", kWindowText, kPanelBlue},
      {"box text", kWindowText, kSkyBlue},
      {"box hint", kHintText, kSkyBlue},
      {"disabled box (Memo1's path and reason)", kDisabledText, kSkyBlue},
      {"disabled label", kDisabledText, kPanelBlue},
      {"disabled button", kDisabledText, kButtonFace},
      {"button", kWindowText, kButtonFace},
  };
  return colours;
}

double ContrastRatio(const Colour& first, const Colour& second) {
  // Relative luminance of sRGB components.
  const auto luminance = [](const Colour& colour) {
    const auto linear = [](int component) {
      const double c = component / 255.0;
      // Components up to 10 take the straight part of the curve (10 / 255 is about 0.039), larger
      // ones the power part.
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
  };
  const double a = luminance(first);
  const double b = luminance(second);
  // Taking the larger luminance on top makes the order of the arguments irrelevant. The weights
  // add up to 1, so white on black gives 1.05 / 0.05 = 21; the 0.05 also keeps black from dividing
  // by zero.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::string CaptionText(const std::string& caption) {
  std::string text;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Skips the '&' and takes the next character whatever it is, so "Ca&ncel" gives "Cancel" and
    // "&&" gives one '&'. An '&' at the very end has nothing to mark and is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    text += caption[i];
  }
  return text;
}

const std::vector<ControlLayout>& FrameControls() {
  static const std::vector<ControlLayout> controls = MakeControls();
  return controls;
}

const ControlLayout& FrameControl(ControlId id) {
  for (const ControlLayout& control : FrameControls()) {
    if (control.id == id) return control;
  }
  return FrameControls().front();  // every id has its entry
}

const std::vector<ControlId>& TabOrder() {
  // Memo1 comes last although it stands above Button3. The labels, the panel and the controls of
  // the progress row are not in the list.
  static const std::vector<ControlId> order = {
      ControlId::kButton4, ControlId::kMemo2,   ControlId::kEdit1,
      ControlId::kEdit2,   ControlId::kButton2, ControlId::kButton3,
      ControlId::kMemo1};
  return order;
}

Rect PlaceControl(const ControlLayout& control, int client_width,
                  int client_height) {
  // A client area smaller than the layout gives 0 here, so controls keep their laid-out place and
  // are cut off rather than squeezed.
  const int dw = std::max(0, client_width - kClientWidth);
  const int dh = std::max(0, client_height - kClientHeight);
  Rect rect = control.rect;
  switch (control.horizontal) {
    case Horizontal::kFixed:
      break;
    case Horizontal::kGrow:
      rect.width += dw;
      break;
    case Horizontal::kCentre:
      rect.x += dw / 2;
      break;
    case Horizontal::kLeftHalf:
      rect.width += dw / 2;
      break;
    case Horizontal::kRightHalf:
      rect.x += dw / 2;
      // The label takes the rest of dw, not dw / 2, so that an odd pixel is not lost. With dw =
      // 101 the bar grows by 50, the label moves by 50 and grows by 51, and its right edge moves
      // by 101 just as Cancel does, which keeps the gap at 10.
      rect.width += dw - dw / 2;
      break;
    case Horizontal::kRight:
      rect.x += dw;
      break;
  }
  switch (control.vertical) {
    case Vertical::kTop:
      break;
    case Vertical::kFill:
      rect.height += dh;
      break;
    case Vertical::kUpperGrow:
      rect.height += dh / 2;
      break;
    case Vertical::kMiddle:
      rect.y += dh / 2;
      break;
    case Vertical::kLowerGrow:
      rect.y += dh / 2;
      // As with the width, the lower box takes the odd pixel: with dh = 101 Memo2 grows by 50,
      // Memo1 moves by 50 and grows by 51, so its bottom edge keeps its distance from Button3,
      // which moves by 101.
      rect.height += dh - dh / 2;
      break;
    case Vertical::kBottom:
      rect.y += dh;
      break;
  }
  return rect;
}

}  // namespace leafwright
