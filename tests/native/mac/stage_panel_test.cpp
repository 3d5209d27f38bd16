/*
 * Tests the stage window's panel and the watch on desktop switches against a simulated desktop.
 * Pressing a companion can pull the focus to this program, so the press notes which process was in
 * front and the release gives the focus back to it. That note and the count of desktop switches
 * are process-wide, so each press needs its release, and tests in this binary can affect one
 * another.
 */
#include "mac/window/stage_panel.h"

#include <gtest/gtest.h>

#include "desktop/sim/sim_desktop.h"
#include "mac/spaces/space_watch.h"
#include "test_app.h"

namespace {

using namespace wob;

constexpr int32_t kSelf = 1000;

TEST(PanelFocus, AClickOnACompanionHandsTheFocusBack) {
  desktop::SimDesktop desk;
  desk.front_pid = 2222;  // the user types in an editor
  mac::on_panel_left_button(desk, true, kSelf);
  desk.front_pid = kSelf;  // the window manager moved the focus to us
  mac::on_panel_left_button(desk, false, kSelf);
  EXPECT_EQ(desk.activated, (std::vector<int32_t>{2222}));
  // The release clears the note, so a later release without a press cannot bring an old process
  // forward.
  EXPECT_EQ(mac::front_pid_at_press.load(), 0);
}

// Three presses that must not hand anything back: we were already in front, the other process kept
// the focus throughout, or the front process was unknown at the press.
TEST(PanelFocus, NoHandBackWhenWeWereInFrontOrStillAreNot) {
  desktop::SimDesktop desk;
  desk.front_pid = kSelf;  // the bar had the focus
  mac::on_panel_left_button(desk, true, kSelf);
  mac::on_panel_left_button(desk, false, kSelf);
  desk.front_pid = 2222;  // the focus never moved
  mac::on_panel_left_button(desk, true, kSelf);
  mac::on_panel_left_button(desk, false, kSelf);
  desk.front_pid.reset();
  mac::on_panel_left_button(desk, true, kSelf);
  desk.front_pid = kSelf;
  mac::on_panel_left_button(desk, false, kSelf);
  EXPECT_TRUE(desk.activated.empty());
}

TEST(StagePanel, MadeOnceAndClosedByLabel) {
  test::TestApp app;
    desktop::SimDesktop desk;
  mac::make_stage_panel(app, desk);  // no window: nothing
  EXPECT_TRUE(desk.panels.empty());
  shell::WindowOptions o;
  o.label = "stage";
  ASSERT_TRUE(app.create_window(o));
  mac::make_stage_panel(app, desk);
  // The second call must find the existing panel, otherwise one click would be handled twice.
  mac::make_stage_panel(app, desk);
  ASSERT_EQ(desk.panels.size(), 1u);
  desk.front_pid = 2222;
  desk.press_panel(desk.panels[0], true);
  // The panel compares against the real process id, so kSelf would not count as this program here.
  desk.front_pid = getpid();
  desk.press_panel(desk.panels[0], false);
  EXPECT_EQ(desk.activated, (std::vector<int32_t>{2222}));
  mac::close_stage_window(app);
  mac::close_stage_window(app);  // a second request finds nothing to destroy
  EXPECT_EQ(app.windows_closed, 1);
}

TEST(SpaceWatch, EveryDesktopSwitchEmitsSpaceChanged) {
  test::TestApp app;
  desktop::SimDesktop desk;
  mac::observe_space_changes(app, desk);
  // If this registered a second watcher, the two switches below would emit four events instead of
  // two.
  mac::observe_space_changes(app, desk);  // once per process
  desk.switch_desktop();
  desk.switch_desktop();
  ASSERT_EQ(app.events.size(), 2u);
  EXPECT_EQ(app.events[0].first, "space-changed");
  EXPECT_TRUE(app.events[0].second.is_null());
  // The counter is never reset here, so this holds only if no earlier test in the process has
  // switched desktops under a watch.
  EXPECT_EQ(mac::space_change_count.load(), 2u);
}

}  // namespace
