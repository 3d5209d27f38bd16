#include "stage/stage_scripts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace wob::stage;
using wob::perches::PerchCandidate;

StageGeometry screen(double w, double h, double scale = 1) {
  StageGeometry g;
  g.width = w;
  g.height = h;
  g.scale = scale;
  g.work_width = w;
  g.work_height = h;
  return g;
}

TEST(StageWindows, CutToTheStageInPointsWithYUp) {
  const StageGeometry g = screen(1440, 900);
  const PerchCandidate in[] = {
      {1, 100, 200, 400, 500},    // kept: top 700 above the stage's bottom
      {2, 0, 0, 64, 32},          // narrower than 120
      {3, 0, 0, 120, 80},         // just big enough
      {4, -300, 100, 100, 400},   // half off the left: keeps its negative x0
      {5, -500, 100, -10, 400},   // entirely to the left
      {6, 1441, 100, 1700, 400},  // entirely to the right
      {7, 0, -200, 300, -1},      // entirely above
      {8, 0, 901, 300, 1200},     // entirely below
      {9, 0, 100, 119, 400},      // 119 wide
      {10, 0, 100, 300, 179},     // 79 high
  };
  auto out = stage_windows(in, g);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].id, 1);
  EXPECT_DOUBLE_EQ(out[0].top, 700);
  EXPECT_DOUBLE_EQ(out[0].bottom, 400);
  EXPECT_EQ(out[1].id, 3);
  EXPECT_EQ(out[2].id, 4);
  EXPECT_DOUBLE_EQ(out[2].x0, -300);
}

TEST(StageWindows, ScaleTwoStageOriginElsewhere) {
  StageGeometry g = screen(2880, 1800, 2);
  g.origin_x = 200;
  g.origin_y = 0;
  // A window at x = 200 points on a scale-2 display is at 400 px; the stage starts at 200 px.
  const PerchCandidate in[] = {{7, 400, 200, 1000, 600}};
  auto out = stage_windows(in, g);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_DOUBLE_EQ(out[0].x0, 100);
  EXPECT_DOUBLE_EQ(out[0].x1, 400);
  EXPECT_DOUBLE_EQ(out[0].top, 800);
  EXPECT_DOUBLE_EQ(out[0].bottom, 600);
}

TEST(StageScripts, ExactTexts) {
  const std::string ids[] = {"hero-korrin", "cat-tufton"};
  EXPECT_EQ(cast_script(ids), R"(window.stageCast && stageCast(["hero-korrin","cat-tufton"]))");
  const StageWindow w[] = {{42, -3.25, 120, 700.05, 400},
                           {43, std::nan(""), 1, 2, 3},
                           {44, 1, 2, 3, 4}};
  EXPECT_EQ(windows_script(w),
            R"(window.stageWindows && stageWindows([{"id":42,"x0":-3.2,"x1":120.0,"top":700.0,"bottom":400.0,"app":""},)"
            R"({"id":44,"x0":1.0,"x1":2.0,"top":3.0,"bottom":4.0,"app":""}]))");
  EXPECT_EQ(windows_script({}), "window.stageWindows && stageWindows([])");
  EXPECT_EQ(pointer_script(10.04, -0.0, true).value(), "window.stagePointer && stagePointer(10.0,-0.0,1)");
  EXPECT_FALSE(pointer_script(INFINITY, 1, false));
  EXPECT_EQ(idle_script("stageIdle", 12.34).value(), "window.stageIdle && stageIdle(12.3)");
  EXPECT_EQ(idle_script("stageKeys", 0.04).value(), "window.stageKeys && stageKeys(0.0)");
  EXPECT_EQ(idle_script("stageIdle", 1e12).value(), "window.stageIdle && stageIdle(4294967.3)");
  EXPECT_FALSE(idle_script("stageIdle", -1));
  EXPECT_FALSE(idle_script("stageIdle", NAN));
  EXPECT_EQ(bool_script("stageDark", true), "window.stageDark && stageDark(true)");
  EXPECT_EQ(let_go_script(), "window.stageLetGo && stageLetGo()");
  EXPECT_EQ(menu_close_script({10, 20.5, 30, 40}),
            "window.stageMenuClose && stageMenuClose([10,20.5,30,40])");
  EXPECT_EQ(tag_end_script("lapse"), R"(window.stageTagEnd && stageTagEnd("lapse"))");
}

TEST(StageScripts, ScreenStrips) {
  // A 1440 x 900 screen at scale 2 with a 25 pt top panel and a 70 pt dock at the bottom.
  StageGeometry g = screen(2880, 1800, 2);
  g.work_x = 0;
  g.work_y = 50;
  g.work_width = 2880;
  g.work_height = 1800 - 50 - 140;
  g.seam_right = 1;
  EXPECT_EQ(screen_script(g).value(),
            "window.stageScreen && stageScreen({w:1440.0,h:900.0,floor:70.0,menu:25.0,left:0.0,"
            "right:1440.0,seamL:0,seamR:1})");
  g.scale = 0;  // not a valid scale: counts as 1
  EXPECT_NE(screen_script(g)->find("w:2880.0"), std::string::npos);
  EXPECT_FALSE(screen_script(screen(0, 900)));
  StageGeometry odd = screen(1000, 800);
  odd.work_y = NAN;  // a strip that cannot be measured counts as none
  EXPECT_NE(screen_script(odd)->find("menu:0.0"), std::string::npos);
}

}  // namespace
