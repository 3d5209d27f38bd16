/*
 * Drives the stage loop by hand and checks the scripts it sends, the window it opens and closes,
 * and the team bar it hides. `post` changes the shared menu and tag state as the page would,
 * `tick` lets the loop act on it, and `calls` picks out the scripts for one page function. Nothing
 * is sent until the page has posted "ready", so most tests begin with `open_ready_stage`. A tick
 * is 50 ms of virtual time; tests of slower checks first line up with
 * `tick_until_before_multiple_of`, because those checks fall on fixed tick numbers.
 */
#include <gtest/gtest.h>

#include "stage/stage_thread.h"
#include "stage_loop_fixture.h"

namespace wob::test {
namespace {

using stage::lock_menu_state;
using stage::lock_tag_state;
using Json = shell::Json;

TEST_F(StageLoopTest, BuildsThePanelAndPushesNothingBeforeReady) {
  tick();
  ASSERT_TRUE(app.has_window("stage"));
  const auto& o = app.window("stage")->options;
  EXPECT_EQ(o.url, "stage.html");
  EXPECT_EQ(o.title, "Wobblin stage");
  EXPECT_EQ(o.width, 1440);
  EXPECT_EQ(o.height, 900);
  EXPECT_TRUE(o.transparent && o.always_on_top && o.skip_taskbar);
  EXPECT_FALSE(o.decorations || o.shadow || o.resizable || o.focus || o.context_menu);
  EXPECT_TRUE(o.header_hook);
  EXPECT_TRUE(click_through());
  EXPECT_EQ(desk.panels.size(), 1u);

  // More than two seconds, so even the slowest periodic check has come round without a script
  // being sent.
  tick(45);
  EXPECT_TRUE(scripts().empty());
  post("ready", 1);
  tick();
  for (const char* f : {"stagePointer", "stageCast", "stageScreen", "stageWindows", "stageDark",
                        "stageArena"}) {
    EXPECT_EQ(calls(f).size(), 1u) << f;
  }
  EXPECT_EQ(calls("stageCast")[0],
            R"(window.stageCast && stageCast(["hero-korrin","bluebird","cat-tufton","hero-tavish"]))");
  // The floor of 40 is the screen's height less that of its work area, 900 - 860.
  EXPECT_EQ(calls("stageScreen")[0],
            "window.stageScreen && stageScreen({w:1440.0,h:900.0,floor:40.0,menu:0.0,left:0.0,"
            "right:1440.0,seamL:0,seamR:0})");
  EXPECT_EQ(calls("stagePointer")[0], "window.stagePointer && stagePointer(700.0,450.0,0)");
  tick(3);  // nothing changed: nothing sent again
  // Six is one script for each function above. The three ticks are numbers 48 to 50, so the
  // once-a-second idle and key scripts, next due at tick 60, do not disturb the count.
  EXPECT_EQ(scripts().size(), 6u);
}

TEST_F(StageLoopTest, PuttingEveryoneAwayClosesAndANewWindowGetsEverythingAfresh) {
  open_ready_stage();
  wanted.clear();
  tick();
  EXPECT_FALSE(app.has_window("stage"));
  EXPECT_EQ(app.windows_closed, 1);
  // An empty cast closes the window instead; the old page is never told that everyone has left.
  for (const auto& s : app.closed_scripts) EXPECT_EQ(s.find("stageCast([])"), std::string::npos);
  tick(5);
  EXPECT_FALSE(app.has_window("stage"));

  wanted = {"bluebird"};
  tick();
  ASSERT_TRUE(app.has_window("stage"));
  EXPECT_EQ(app.windows_created, 2);
  EXPECT_FALSE(lock_menu_state()->ready);  // the new page must say it again
  tick(3);
  EXPECT_TRUE(scripts().empty());
  post("ready", 1);
  tick();
  // The screen and the pointer have not changed since the first window, yet they are sent again:
  // what was last sent must be forgotten together with the window.
  EXPECT_EQ(calls("stageCast"), (std::vector<std::string>{R"(window.stageCast && stageCast(["bluebird"]))"}));
  for (const char* f : {"stagePointer", "stageScreen", "stageWindows", "stageDark", "stageArena"}) {
    EXPECT_EQ(calls(f).size(), 1u) << f;
  }
}

TEST_F(StageLoopTest, TrayHideClosesWithinATickAndShowRebuilds) {
  open_ready_stage();
  post("rects", Json::array({{0, 10, 0, 10}}));
  shown = false;
  tick();
  EXPECT_FALSE(app.has_window("stage"));
  EXPECT_TRUE(lock_menu_state()->rects.empty());  // the closed page's state is gone
  shown = true;
  tick();
  EXPECT_TRUE(app.has_window("stage"));
}

// The second case keeps the pixels and changes only the scale, from 1 to 2, so the stage shrinks
// from 1920 to 960 points and has to be rebuilt as well.
TEST_F(StageLoopTest, AScreenChangeRebuildsTheWindowWithinTwoSeconds) {
  struct Case {
    uint32_t w, h;
    double scale;
  };
  for (Case c : {Case{1920, 1080, 1}, Case{1920, 1080, 2}}) {
    open_ready_stage();
    const int created = app.windows_created;
    app.fake_monitors() = {monitor(c.w, c.h, c.scale)};
    int waited = 0;
    // 40 ticks of 50 ms are the two seconds allowed; the limit also ends the wait if the window
    // never closes.
    while (app.has_window("stage") && waited < 40) {
      tick();
      ++waited;
    }
    EXPECT_FALSE(app.has_window("stage"));
    // The window closes on one tick and its successor opens on the next.
    tick();
    ASSERT_TRUE(app.has_window("stage"));
    EXPECT_EQ(app.windows_created, created + 1);
    EXPECT_EQ(app.window("stage")->options.width, c.w / c.scale);
    post("ready", 1);
    tick();
    ASSERT_EQ(calls("stageScreen").size(), 1u);
    EXPECT_NE(calls("stageScreen")[0].find("w:" + std::to_string(int(c.w / c.scale)) + ".0"),
              std::string::npos);
  }
}

TEST_F(StageLoopTest, WindowOpenFailuresAreReportedAndRetried) {
  app.fail_create = true;
  // Two ticks give two reports: opening is tried again on every tick, without a pause in between.
  tick(2);
  EXPECT_EQ(reports, (std::vector<std::string>{"stage window not opened: no web view",
                                               "stage window not opened: no web view"}));
  app.fail_create = false;
  app.fake_monitors().clear();
  tick();
  EXPECT_EQ(reports.back(), "stage window not opened: no screen");
  app.fake_monitors() = {monitor(1440, 900, 1)};
  tick();
  EXPECT_TRUE(app.has_window("stage"));
}

// The Play Tag lease, as the loop ends it, and the bar it hides.
class LeaseTest : public StageLoopTest {
 protected:
  // The base set-up must run first, since it creates the loop and the fake screen. The team window
  // has to be open before a lease starts, or there would be no bar to hide.
  void SetUp() override {
    StageLoopTest::SetUp();
    app.open_other("team");
    open_ready_stage();
  }
  void renew() { post("tag", Json::array({1, 1})); }
  std::vector<std::string> tag_ends() { return calls("stageTagEnd"); }
  bool bar_visible() { return app.window("team")->visible; }
};

TEST_F(LeaseTest, LapseAtTheFirstTickPastTheDeadline) {
  renew();
  // A renewal lasts 2000 ms, which is 40 ticks. The loop below stops after the 39th, at 1950 ms,
  // and the next tick lands exactly on the deadline and ends the round.
  const uint64_t deadline = now + 2000;
  tick();
  EXPECT_FALSE(bar_visible());
  // Records that the loop itself hid the bar, which is what entitles it to show the bar again
  // later.
  EXPECT_EQ(stage::bar_hidden_for_tag.load(), 1);
  while (now + 50 < deadline) tick();
  EXPECT_TRUE(tag_ends().empty());
  tick();
  EXPECT_GE(now, deadline);
  EXPECT_EQ(tag_ends(), (std::vector<std::string>{R"(window.stageTagEnd && stageTagEnd("lapse"))"}));
  EXPECT_TRUE(bar_visible());
  EXPECT_EQ(stage::bar_hidden_for_tag.load(), 0);
  // A lapse leaves `over` unset; reaching the five-minute cap sets it, and tag posts are refused
  // from then on.
  EXPECT_FALSE(lock_tag_state()->over);
}

TEST_F(LeaseTest, CapAfterFiveMinutesOfRenewals) {
  renew();
  const uint64_t started = now;
  // The time limit keeps the test from running forever if the cap never comes.
  while (tag_ends().empty() && now < started + 301000) {
    // Renewed once a second, well inside the 2000 ms lease, so a lapse cannot end the round first.
    if (now - lock_tag_state()->last_renewal >= 1000) renew();
    tick();
    // Five minutes are 6000 ticks. Dropping all other scripts keeps the list short, as the loop
    // condition searches it on every pass.
    scripts().erase(std::remove_if(scripts().begin(), scripts().end(),
                                   [](const std::string& s) { return s.find("stageTagEnd") == std::string::npos; }),
                    scripts().end());
  }
  EXPECT_EQ(tag_ends(), (std::vector<std::string>{R"(window.stageTagEnd && stageTagEnd("cap"))"}));
  EXPECT_GT(now - started, 299999u);
  // The end may come up to one 50 ms tick after the 300000 ms.
  EXPECT_LE(now - started, 300050u);
  EXPECT_TRUE(lock_tag_state()->over);
  EXPECT_TRUE(bar_visible());
  // Called directly because the fixture's `post` asserts success, and here the refusal is what is
  // wanted.
  auto refused = stage::stage_post("stage", "tag", Json::array({1, 2}), post_ctx);
  EXPECT_EQ(refused.error(), "tag: the five minutes are over");
}

TEST_F(LeaseTest, OneOtherAppMaySwitchInASecondEndsTheRound) {
  desk.front_pid = kSelfPid;
  renew();
  // Makes the next tick a whole second, so the change of front app falls on a one-second boundary.
  tick_until_before_multiple_of(20);
  desk.front_pid = 2000;  // the first other app: the round goes on
  tick();
  renew();
  tick(20);
  EXPECT_TRUE(tag_ends().empty());
  desk.front_pid = 2000;
  // The renewals between the stretches keep the 40-tick lapse away, so only the change of app can
  // end this round.
  renew();
  tick(19);
  renew();
  desk.front_pid = 3000;  // a second, different one ends it within a second
  for (int i = 0; i < 20 && tag_ends().empty(); ++i) tick();
  EXPECT_EQ(tag_ends(), (std::vector<std::string>{R"(window.stageTagEnd && stageTagEnd("app"))"}));
  EXPECT_TRUE(bar_visible());
}

TEST_F(LeaseTest, ABarTheUserHadHiddenStaysHidden) {
  app.window("team")->visible = false;
  renew();
  tick();
  // The bar was hidden already, so the loop does not claim it, and the lapse below has nothing to
  // bring back.
  EXPECT_EQ(stage::bar_hidden_for_tag.load(), 0);
  tick(45);  // lapses
  EXPECT_EQ(tag_ends().size(), 1u);
  EXPECT_FALSE(bar_visible());
}

TEST_F(LeaseTest, TheBarComesBackWhenTheStageClosesDuringARound) {
  renew();
  tick();
  ASSERT_FALSE(bar_visible());
  wanted.clear();  // the last companion put away mid-round
  // The tick that closes the stage also restores the bar; it does not wait for the lease to lapse.
  tick();
  EXPECT_FALSE(app.has_window("stage"));
  EXPECT_TRUE(bar_visible());
  EXPECT_EQ(stage::bar_hidden_for_tag.load(), 0);
}

TEST_F(LeaseTest, ZonesCatchClicksOnlyWhileTheLeaseRuns) {
  // A box is x0, x1, y0, y1 in stage points with y counted upwards, as for "rects".
  post("tagzones", Json::array({{100, 200, 100, 200}}));
  point_at(150, 150);
  tick();
  EXPECT_TRUE(click_through());  // zones without a lease are stale
  renew();
  tick();
  EXPECT_FALSE(click_through());
  // 45 ticks are 2250 ms, past the 2000 ms lease. The zones are still posted and the pointer has
  // not moved, so the lapse alone turns click-through back on.
  tick(45);  // lapsed
  EXPECT_EQ(tag_ends().size(), 1u);
  EXPECT_TRUE(click_through());
}

TEST_F(StageLoopTest, ClickThroughFollowsTheBoxesTheArenaAndTheGrab) {
  open_ready_stage();
  post("rects", Json::array({{100, 200, 100, 200}}));
  point_at(50, 50);
  tick();
  EXPECT_TRUE(click_through());
  // A corner: the right edge in x and the lower edge in y.
  point_at(200, 100);  // bounds included
  tick();
  EXPECT_FALSE(click_through());

  app.open_other("arena");
  app.window("arena")->focused = true;  // the arena up in front: only a held companion counts
  tick_until_before_multiple_of(5);
  tick(2);  // read at the 250 ms tick, applied from the next
  // The pointer is still on the box, which no longer counts while the arena is in front.
  EXPECT_TRUE(click_through());
  post("grab", true);
  desk.left = true;
  // Far from every box, so only the grab can make the window take the mouse.
  point_at(900, 800);
  tick();
  EXPECT_FALSE(click_through());
  app.close_window("arena");
  post("grab", false);
  tick();
  EXPECT_TRUE(click_through());

  // A failed change keeps the old state and is tried again on the next tick.
  point_at(150, 150);
  app.fail_ignore_cursor = true;
  // Five ticks include a 250 ms check, so by the end the closed arena is noticed and the box
  // counts again. The tick after them is the first on which the change can succeed.
  tick(5);
  app.fail_ignore_cursor = false;
  tick();
  EXPECT_FALSE(click_through());
}

TEST_F(StageLoopTest, LetGoOnTheSixthTickWithTheButtonUp) {
  open_ready_stage();
  post("grab", true);
  desk.left = false;
  // Three ticks up, one down and five up: without the restart the count would pass six within the
  // last five. It takes six ticks in a row, 300 ms, to let go.
  tick(3);
  desk.left = true;  // the button down again restarts the count
  tick();
  desk.left = false;
  tick(5);
  EXPECT_TRUE(calls("stageLetGo").empty());
  EXPECT_TRUE(lock_menu_state()->grab);
  tick();
  EXPECT_EQ(calls("stageLetGo"), (std::vector<std::string>{"window.stageLetGo && stageLetGo()"}));
  // The loop clears the grab itself, so the ten further ticks with the button up send no second
  // script.
  EXPECT_FALSE(lock_menu_state()->grab);
  tick(10);
  EXPECT_EQ(calls("stageLetGo").size(), 1u);
}

TEST_F(StageLoopTest, PetMenuClosesOnAPressOutsideOnlyOnce) {
  open_ready_stage();
  const Json menu = {300, 400, 300, 400};
  post("rects", Json::array({{100, 200, 100, 200}, {500, 600, 100, 200}}));
  post("menubox", menu);
  tick();  // nothing pressed: the start latch clears

  point_at(350, 350);  // inside the menu
  desk.left = true;
  tick(2);
  desk.left = false;
  tick();
  // Unlike a left press on a companion, which closes the menu further down, this one leaves both
  // the menu and its box alone.
  point_at(150, 150);  // a right press on a companion: the page decides
  desk.right = true;
  tick();
  desk.right = false;
  tick();
  EXPECT_TRUE(calls("stageMenuClose").empty());
  EXPECT_TRUE(lock_menu_state()->menu_box);

  point_at(550, 150);  // a left press on another companion closes it
  desk.left = true;
  tick();
  EXPECT_EQ(calls("stageMenuClose"),
            (std::vector<std::string>{"window.stageMenuClose && stageMenuClose([300,400,300,400])"}));
  // The loop forgets the box as it sends the close, so the same press cannot close the menu twice.
  EXPECT_FALSE(lock_menu_state()->menu_box);
  post("menubox", menu);  // the page opens it again while the button is still held
  // Only a new press counts: a button still held from before the menu reopened must not close it.
  tick(3);
  EXPECT_EQ(calls("stageMenuClose").size(), 1u);
  desk.left = false;
  tick();
  // This point lies outside both companion boxes and the menu, and there a right press closes the
  // menu too.
  point_at(10, 800);  // a right press on empty desktop closes it
  desk.right = true;
  tick();
  EXPECT_EQ(calls("stageMenuClose").size(), 2u);
}

TEST_F(StageLoopTest, ASlowPointerIsSentEverySecondTick) {
  open_ready_stage();
  ASSERT_EQ(calls("stagePointer").size(), 1u);
  double x = 700;
  for (int i = 1; i <= 10; ++i) {
    x += 0.4;
    app.fake_cursor() = {{x, 450}};
    tick();
    // Integer division gives the steps: 1 script after the first move, 2 after the second, 6 after
    // the tenth. A move of 0.4 since the last one sent is held back and 0.8 goes out.
    EXPECT_EQ(calls("stagePointer").size(), 1u + i / 2) << i;
  }
  EXPECT_EQ(calls("stagePointer").back(), "window.stagePointer && stagePointer(704.0,450.0,0)");
  desk.left = true;  // a button change alone is sent
  tick();
  EXPECT_EQ(calls("stagePointer").back(), "window.stagePointer && stagePointer(704.0,450.0,1)");
}

// A pointer that cannot be read leaves out its own script and must not hold up the others.
TEST_F(StageLoopTest, WithoutACursorReadingTheRestStillFlows) {
  app.fake_cursor().reset();
  tick();
  post("ready", 1);
  tick();
  EXPECT_TRUE(calls("stagePointer").empty());
  EXPECT_EQ(calls("stageCast").size(), 1u);
}

TEST_F(StageLoopTest, WindowsAreScannedFrontToBackOnTheirCadence) {
  desktop::WindowInfo editor;
  editor.id = 71;
  editor.pid = 4242;
  editor.owner_name = "Editor";
  // Desktop bounds are x, y, width and height from the top left, while the page gets edges with y
  // counted from the bottom of the 900 point screen. So x1 is 100 + 600 = 700, top is 900 - 100 =
  // 800 and bottom is 900 - 500 = 400.
  editor.bounds = {100, 100, 600, 400};
  desktop::WindowInfo ours = editor;
  ours.id = 72;
  ours.pid = kSelfPid;  // the bar: never listed
  desktop::WindowInfo term = editor;
  term.id = 73;
  term.bounds = {800, 500, 500, 300};
  desk.window_list = {editor, ours, term};
  open_ready_stage();
  EXPECT_EQ(calls("stageWindows"),
            (std::vector<std::string>{
                R"(window.stageWindows && stageWindows([{"id":71,"x0":100.0,"x1":700.0,"top":800.0,"bottom":400.0,"app":""},)"
                R"({"id":73,"x0":800.0,"x1":1300.0,"top":400.0,"bottom":100.0,"app":""}]))"}));

  // Counts how often the window list was read over n ticks, whether or not a script came of it.
  auto scans_over = [&](int n) {
    int before = desk.windows_calls;
    tick(n);
    return desk.windows_calls - before;
  };
  tick_until_before_multiple_of(40);
  tick();  // the 2 s geometry tick: no change, no forced read
  // Every second; the Dock-window check of the same tick shares the read.
  EXPECT_EQ(scans_over(40), 2);
  post("poll", true);
  // 40 ticks at one read every five.
  EXPECT_EQ(scans_over(40), 8);   // every 250 ms while a companion is on a window
  desk.fail_windows = true;  // no list from the system: an empty list is sent once
  tick(5);
  EXPECT_EQ(calls("stageWindows").back(), "window.stageWindows && stageWindows([])");
}

TEST_F(StageLoopTest, IdleAndKeysEverySecondWithOneDecimal) {
  open_ready_stage();
  tick_until_before_multiple_of(20);
  desk.input_idle = 12.34 - 0.05;  // the tick's sleep adds 50 ms
  tick();
  EXPECT_EQ(calls("stageIdle"), (std::vector<std::string>{"window.stageIdle && stageIdle(12.3)"}));
  EXPECT_EQ(calls("stageKeys").size(), 1u);
  tick(20);
  EXPECT_EQ(calls("stageIdle").size(), 2u);  // unchanged or not, once a second
  // The second that passes lifts this to about -99, still below zero, and a negative reading is
  // not sent.
  desk.input_idle = -100;
  tick(20);
  EXPECT_EQ(calls("stageIdle").size(), 2u);
}

TEST_F(StageLoopTest, DarkModeAndArenaFollowTheirWindows) {
  open_ready_stage();
  EXPECT_EQ(calls("stageDark").back(), "window.stageDark && stageDark(false)");
  EXPECT_EQ(calls("stageArena").back(), "window.stageArena && stageArena(false)");
  app.window("stage")->theme = shell::Theme::dark;
  app.open_other("arena");
  app.window("arena")->focused = true;
  tick(20);
  EXPECT_EQ(calls("stageDark").back(), "window.stageDark && stageDark(true)");
  EXPECT_EQ(calls("stageArena").back(), "window.stageArena && stageArena(true)");
  // The window keeps its focus flag, so being minimized is enough to take the arena down.
  app.window("arena")->minimized = true;
  tick(5);
  EXPECT_EQ(calls("stageArena").back(), "window.stageArena && stageArena(false)");
}

// Each case shows one window for a second, the pace at which the check runs, then removes it and
// expects the stage back. The owner's name is enough while the path is unknown; a known path has
// to be the system's own.
TEST_F(StageLoopTest, ADockWindowOverTheCentreClosesTheStageForAsLongAsItStays) {
  open_ready_stage();
  desktop::WindowInfo dock;
  dock.id = 5;
  dock.pid = 77;
  dock.layer = -2147483623 + 1;  // between the desktop and desktop-icon levels
  dock.bounds = {0, 0, 1440, 900};
  struct Case {
    const char* name;
    std::optional<std::string> path;
    bool closes;
  };
  const Case cases[] = {
      {"Dock", std::nullopt, true},
      {"Dock", "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock", true},
      {"Dock", "/Applications/Dock", false},  // a known path elsewhere never matches
      {"Finder", std::nullopt, false},
  };
  for (const auto& c : cases) {
    dock.owner_name = c.name;
    dock.owner_path = c.path;
    desk.window_list = {dock};
    tick(20);
    EXPECT_EQ(!app.has_window("stage"), c.closes) << c.name << " " << c.path.value_or("");
    desk.window_list.clear();
    tick(20);
    EXPECT_TRUE(app.has_window("stage"));
    // A rebuilt stage starts out not ready, so its page has to say so again before the next case.
    post("ready", 1);
  }
  dock.owner_name = "Dock";
  dock.owner_path.reset();
  dock.alpha = 0;  // invisible: no match
  desk.window_list = {dock};
  tick(20);
  EXPECT_TRUE(app.has_window("stage"));
  // Restored so that the level is the only thing left that can prevent a match.
  dock.alpha = 1;
  dock.layer = -2147483603;  // at the icon level: not strictly between
  desk.window_list = {dock};
  tick(20);
  EXPECT_TRUE(app.has_window("stage"));
}

TEST_F(StageLoopTest, AFailingTickLeavesTheDesktopUsable) {
  app.open_other("team");
  open_ready_stage();
  // The box lies around the fixture's pointer at 700,450, so the stage is taking clicks when the
  // failure comes, and the tag post has hidden the bar.
  post("rects", Json::array({{600, 800, 400, 500}}));
  post("tag", Json::array({1, 1}));
  tick();
  ASSERT_FALSE(click_through());
  ASSERT_FALSE(app.window("team")->visible);
  throw_in_wanted = true;
  std::vector<std::string> lines;
  // Returns because the exception from `wanted` ends the loop. Before it does, clicks must pass
  // through again and the bar must be back, or a dead loop would leave a window over the whole
  // desktop taking the mouse.
  stage::run_stage_loop(*loop, [&](const std::string& l) { lines.push_back(l); });
  app.pump();
  EXPECT_TRUE(click_through());
  EXPECT_TRUE(app.window("team")->visible);
  EXPECT_EQ(stage::bar_hidden_for_tag.load(), 0);
  // One line, carrying the exception's own text.
  EXPECT_EQ(lines, (std::vector<std::string>{"stage thread stopped: boom"}));
}

}  // namespace
}  // namespace wob::test
