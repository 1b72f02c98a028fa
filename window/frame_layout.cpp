#include "window/frame_layout.h"

#include <algorithm>
#include <utility>

#include "conversion/conversion.h"

namespace leafwright {
namespace {

ControlLayout Control(ControlId id, const char* name, ControlKind kind,
                      std::string caption, Rect rect, int font_pixels,
                      Horizontal horizontal, Vertical vertical) {
  ControlLayout control{
      id,          name,       kind,     std::move(caption), rect,
      font_pixels, horizontal, vertical, std::string()};
  return control;
}

std::vector<ControlLayout> MakeControls() {
  using H = Horizontal;
  using V = Vertical;
  using K = ControlKind;
  using I = ControlId;
  // The progress row shares Button3's place: the bar and the label half
  // each of what Cancel and the gaps leave.
  const int cancel_width = 124;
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
        break;
      case I::kLabel5:
        control.buddy = "Edit2";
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
  }
  return controls;
}

}  // namespace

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
  static const std::vector<ControlId> order = {
      ControlId::kButton4, ControlId::kMemo2,   ControlId::kEdit1,
      ControlId::kEdit2,   ControlId::kButton2, ControlId::kButton3,
      ControlId::kMemo1};
  return order;
}

Rect PlaceControl(const ControlLayout& control, int client_width,
                  int client_height) {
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
      rect.height += dh - dh / 2;
      break;
    case Vertical::kBottom:
      rect.y += dh;
      break;
  }
  return rect;
}

}  // namespace leafwright
