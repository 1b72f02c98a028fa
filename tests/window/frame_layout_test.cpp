// The form as both windows build it: where each control stands and how it
// follows the window's size.

#include "window/frame_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace leafwright {
namespace {

Rect Placed(ControlId id, int width, int height) {
  return PlaceControl(FrameControl(id), width, height);
}

TEST(FrameLayoutTest, EveryControlOnceByItsName) {
  std::set<std::string> names;
  for (const ControlLayout& control : FrameControls()) {
    EXPECT_TRUE(names.insert(control.name).second) << control.name;
    EXPECT_EQ(&FrameControl(control.id), &control);
  }
  EXPECT_EQ(names.size(), 15u);
  EXPECT_EQ(FrameControls().front().kind, ControlKind::kPanel);
  EXPECT_EQ(TabOrder().front(), ControlId::kButton4);
}

struct PlacementCase {
  ControlId id;
  int width;
  int height;
  Rect expected;
};

TEST(FrameLayoutTest, ControlsFollowTheWindow) {
  const PlacementCase cases[] = {
      {ControlId::kButton4, 862, 441, {24, 18, 814, 49}},
      {ControlId::kButton4, 1062, 441, {24, 18, 1014, 49}},
      {ControlId::kButton2, 1062, 441, {383, 248, 300, 49}},
      {ControlId::kMemo2, 862, 641, {24, 101, 813, 149}},
      {ControlId::kEdit1, 862, 641, {115, 266, 721, 24}},
      {ControlId::kMemo1, 862, 641, {24, 420, 813, 149}},
      {ControlId::kMemo1, 862, 642, {24, 420, 813, 150}},
      {ControlId::kButton3, 862, 641, {24, 575, 814, 49}},
      {ControlId::kProgressBar1, 862, 441, {24, 387, 335, 25}},
      {ControlId::kProgressLabel, 863, 441, {369, 375, 336, 49}},
      {ControlId::kCancelButton, 1062, 441, {914, 375, 124, 49}},
      // Never smaller than the layout.
      {ControlId::kButton3, 500, 300, {24, 375, 814, 49}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(std::string(FrameControl(c.id).name) + " at " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    const Rect placed = Placed(c.id, c.width, c.height);
    EXPECT_EQ(placed.x, c.expected.x);
    EXPECT_EQ(placed.y, c.expected.y);
    EXPECT_EQ(placed.width, c.expected.width);
    EXPECT_EQ(placed.height, c.expected.height);
  }
}

// Every text of the window reads at a contrast of at least 4.5 to 1
// against what it stands on, the disabled ones too (WCAG AA); the
// ratio itself as WCAG gives it.
TEST(FrameLayoutTest, TextsReadAgainstTheirBackgrounds) {
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(kSkyBlue, kSkyBlue), 1.0, 1e-9);
  // The grey the disabled box showed before, on sky blue: too faint.
  EXPECT_LT(ContrastRatio({128, 128, 128}, kSkyBlue), 2.5);
  EXPECT_GT(ContrastRatio({118, 118, 118}, {255, 255, 255}), 4.5);

  std::set<std::string> seen;
  for (const TextOnBackground& pair : TextColours()) {
    EXPECT_GE(ContrastRatio(pair.text, pair.background), 4.5) << pair.what;
    seen.insert(pair.what);
  }
  // The colours the windows draw with are among them, on the form's blues.
  const Colour texts[] = {kWindowText, kHintText, kDisabledText,
                          kDisabledMemoText};
  const Colour backgrounds[] = {kSkyBlue, kPanelBlue};
  for (const Colour& text : texts) {
    for (const Colour& background : backgrounds) {
      EXPECT_GE(ContrastRatio(text, background), 4.5)
          << text.red << "," << text.green << "," << text.blue << " on "
          << background.red << "," << background.green << ","
          << background.blue;
    }
  }
  EXPECT_EQ(seen.size(), TextColours().size());
}

// Every control has a name for assistive technology, each box its label's
// text; what a user acts on says what it does too.
TEST(FrameLayoutTest, EveryControlNamedAndDescribed) {
  const std::map<ControlId, std::string> names = {
      {ControlId::kMemo2, "Selected file is:"},
      {ControlId::kEdit1, "Author:"},
      {ControlId::kEdit2, "Book:"},
      {ControlId::kMemo1, "Book will be saved as:"},
      {ControlId::kButton2, "Save file as..."},
      {ControlId::kCancelButton, "Cancel"},
      {ControlId::kLabel4, "Author:"},
      {ControlId::kPanel1, "Leafwright"},
  };
  for (const ControlLayout& control : FrameControls()) {
    EXPECT_FALSE(control.accessible_name.empty()) << control.name;
    EXPECT_EQ(control.accessible_name.find('&'), std::string::npos)
        << control.name;
    if (control.kind != ControlKind::kLabel) {
      EXPECT_FALSE(control.description.empty()) << control.name;
    }
    const auto named = names.find(control.id);
    if (named != names.end()) {
      EXPECT_EQ(control.accessible_name, named->second) << control.name;
    }
  }
  // Each box's label names it.
  for (ControlId box : {ControlId::kMemo2, ControlId::kEdit1,
                        ControlId::kEdit2, ControlId::kMemo1}) {
    int labels = 0;
    for (const ControlLayout& control : FrameControls()) {
      if (control.labels != nullptr &&
          std::string(control.labels) == FrameControl(box).name) {
        EXPECT_EQ(control.kind, ControlKind::kLabel);
        ++labels;
      }
    }
    EXPECT_EQ(labels, 1) << FrameControl(box).name;
  }
  EXPECT_EQ(CaptionText("Save file &as..."), "Save file as...");
  EXPECT_EQ(CaptionText("Q&&A &x&"), "Q&A x&");
}

}  // namespace
}  // namespace leafwright
