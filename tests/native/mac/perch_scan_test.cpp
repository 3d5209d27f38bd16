/*
 * Tests how a raw window list is cut down to the windows a companion can perch on, and which pixel
 * scale applies. keep_perch_windows takes the list, this program's process id and a scale, and
 * returns numbered edges in pixels. scan_pixel_scale picks the scale from the displays. Most tests
 * start from one acceptable window and change a single property, so that property alone explains
 * the result.
 */
#include "mac/perches/perch_scan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace wob::perches;
using wob::desktop::WindowInfo;

// Places the window at (10, 20) with an owner that passes the filter. Layer and alpha keep their
// WindowInfo defaults, which pass as well.
WindowInfo window(uint64_t id, double w, double h) {
  WindowInfo info;
  info.id = id;
  info.pid = 500;
  info.owner_name = "Editor";
  info.owner_path = "/usr/bin/editor";
  info.bounds = {10, 20, w, h};
  return info;
}

// The limits are inclusive: 64 by 32 stays, while a width of 63 drops out even at height 500.
// Edges come from origin plus size, so window 3 ends at 10 + 120 = 130 and 20 + 80 = 100.
TEST(PerchScan, FirstFilterSizesLayersOwnersAndAlpha) {
  std::vector<WindowInfo> in = {window(1, 63, 500), window(2, 64, 32), window(3, 120, 80)};
  auto mine = window(4, 500, 500);
  mine.pid = 42;  // this program's own window (the bar, the arena)
  auto floating = window(5, 500, 500);
  floating.layer = 3;
  auto clear = window(6, 500, 500);
  clear.alpha = 0;
  in.insert(in.end(), {mine, floating, clear});
  auto out = keep_perch_windows(in, 42, 1);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].number, 2);
  EXPECT_EQ(out[1].number, 3);
  EXPECT_EQ(out[1].right, 130);
  EXPECT_EQ(out[1].bottom, 100);
}

// A path that is present decides alone, so a program called Dock in another folder stays listed.
// The name counts only when the path is missing or empty.
TEST(PerchScan, SystemInterfaceOwnersByPathOrName) {
  struct Case {
    const char* name;
    std::optional<std::string> path;
    bool listed;
  };
  const Case cases[] = {
      {"Dock", "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock", false},
      {"x", "/System/Library/CoreServices/Spotlight", false},
      {"x", "/System/Library/CoreServices/NotificationCenter", false},
      {"Dock", "/Applications/Dock", true},  // called Dock, but not the system's
      {"Dock", "/System/Dock2", true},
      {"Dock", std::nullopt, false},
      {"Notification Center", std::nullopt, false},
      {"Window Server", "", false},
      {"dock", std::nullopt, true},  // case-sensitive
      {"", std::nullopt, true},      // an unreadable name is never excluded by name
  };
  for (const auto& c : cases) {
    auto w = window(1, 500, 500);
    w.owner_name = c.name;
    w.owner_path = c.path;
    EXPECT_EQ(keep_perch_windows({&w, 1}, 42, 1).size(), c.listed ? 1u : 0u)
        << c.name << " " << c.path.value_or("-");
  }
}

// Each edge is scaled and then rounded, rather than the width: right is (100 + 200.25) * 2 =
// 600.5, so 601, and bottom is (-0.25 + 100) * 2 = 199.5, so 200.
TEST(PerchScan, PixelScaleRoundsHalfAwayFromZero) {
  auto w = window(1, 200.25, 100);
  w.bounds.x = 100;
  w.bounds.y = -0.25;
  auto out = keep_perch_windows({&w, 1}, 42, 2);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].left, 200);
  EXPECT_EQ(out[0].top, -1);  // -0.5 away from zero
  EXPECT_EQ(out[0].right, 601);
  EXPECT_EQ(out[0].bottom, 200);  // 199.5
  EXPECT_EQ(keep_perch_windows({&w, 1}, 42, std::nan(""))[0].left, 100);  // counts as 1
}

// The cut keeps the front of the list, so windows 201 to 250 are lost and the input order matters.
TEST(PerchScan, AtMostTwoHundredCandidates) {
  std::vector<WindowInfo> in;
  for (uint64_t i = 1; i <= 250; ++i) in.push_back(window(i, 300, 300));
  auto out = keep_perch_windows(in, 42, 1);
  ASSERT_EQ(out.size(), 200u);
  EXPECT_EQ(out.back().number, 200);
}

TEST(PerchScan, ScaleOfTheDisplayHoldingTheOrigin) {
  using wob::desktop::Display;
  // The first display spans x from -1920 up to but not including 0, so the origin belongs to the
  // second, whose scale is 2.
  std::vector<Display> d = {{{-1920, 0, 1920, 1080}, {}, 1, false},
                            {{0, 0, 1440, 900}, {}, 2, false}};
  EXPECT_EQ(scan_pixel_scale(d), 2);
  d[1].bounds.x = 10;  // none holds (0, 0): the main one
  d[0].main = true;
  EXPECT_EQ(scan_pixel_scale(d), 1);
  d[0].scale = 0.5;  // below 1 counts as 1
  EXPECT_EQ(scan_pixel_scale(d), 1);
  EXPECT_EQ(scan_pixel_scale({}), 1);
}

}  // namespace
