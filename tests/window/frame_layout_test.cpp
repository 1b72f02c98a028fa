// The form as both windows build it: where each control stands and how it
// follows the window's size.

#include "window/frame_layout.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace leafwright
