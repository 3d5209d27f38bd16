/*
 * Shows that the simulated desktop is driven by its test: time moves by advance, failures come
 * from a flag, and actions take effect at once.
 */
#include "desktop/sim/sim_desktop.h"

#include <gtest/gtest.h>

namespace {

using namespace wob::desktop;

TEST(SimDesktop, TheClockMovesIdleTimesAndPlaysTheButtonTimeline) {
  SimDesktop d;
  // Times are milliseconds on the simulated clock, and an event is due once the clock reaches it:
  // 50 + 50 = 100 presses the left button.
  d.button_timeline = {{100, Button::left, true}, {250, Button::left, false}, {250, Button::right, true}};
  d.advance(50);
  EXPECT_FALSE(d.button_down(Button::left));
  d.advance(50);
  EXPECT_TRUE(d.button_down(Button::left));
  d.advance(200);
  EXPECT_FALSE(d.button_down(Button::left));
  EXPECT_TRUE(d.button_down(Button::right));
  // Timeline presses do not count as input, so all 300 ms since the start are idle.
  EXPECT_DOUBLE_EQ(d.seconds_since_input(), 0.3);
  EXPECT_EQ(d.clock_ms(), 300u);
}

TEST(SimDesktop, InjectedFailuresAndRecordedActions) {
  SimDesktop d;
  d.window_list.push_back({});
  EXPECT_EQ(d.windows()->size(), 1u);
  d.fail_windows = true;
  EXPECT_FALSE(d.windows());
  // The failed call is counted too.
  EXPECT_EQ(d.windows_calls, 2);
  int changes = 0;
  d.watch_desktop_changes([&] { ++changes; });
  d.switch_desktop();
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(d.activate_pid(77));
  EXPECT_EQ(d.frontmost_pid(), 77);
}

}  // namespace
