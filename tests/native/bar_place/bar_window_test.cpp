// The bar window's placement on the fake shell, with the left button and the clock of the
// simulated desktop. The loops the bar starts are kept and ticked by hand.
#include "bar_place/bar_window.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "bar_place/place_file.h"
#include "desktop/sim/sim_desktop.h"
#include "shell/fake/fake_app.h"

namespace wob::bar {
namespace {
namespace fs = std::filesystem;
using shell::Monitor;
using shell::PixelRect;

// Opens the bar on a fake application before each test and routes button, sleep and loop start to
// the simulation. Nothing runs on a thread of its own: a loop moves only when a test ticks it, so
// each step can be checked in between.
class BarWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders;
    // whatever an earlier process with the same id left is deleted next.
    data_ = fs::temp_directory_path() / ("bar-window-" + std::to_string(::getpid()));
    fs::remove_all(data_);
    ::setenv("XDG_DATA_HOME", data_.c_str(), 1);
    ctx_.left_button = [this] { return sim_.button_down(desktop::Button::left); };
    // Sleeping only moves the simulated clock, so the loops take no real time and timed button
    // events fall due as they tick.
    ctx_.sleep = [this](Millis d) { sim_.advance(static_cast<uint64_t>(d.count())); };
    ctx_.start = [this](std::unique_ptr<Loop> loop) { loops_.push_back(std::move(loop)); };
    ASSERT_TRUE(open_team_window(ctx_, app_, "home").ok());
  }
  void TearDown() override { fs::remove_all(data_); }

  // Looks the window up anew on each call and needs it to exist, so it must not be used after the
  // window was closed.
  shell::fake::FakeWindow& bar() { return *app_.window(kBarLabel); }
  PixelRect frame() { return bar().inner; }
  fs::path place_file() { return data_ / "app.wobblin.desktop" / "bar-place.json"; }
  // Only for loops that end by themselves; the screen watcher keeps asking for another tick and
  // would hang here.
  void run_loop(std::size_t i) {
    while (loops_.at(i)->tick()) {}
  }
  // A move the program did not make, as the window manager reports it.
  void foreign_move(int32_t x, int32_t y) { ASSERT_TRUE(app_.set_position(kBarLabel, x, y).ok()); }

  fs::path data_;
  shell::fake::FakeApp app_{shell::AppSpec{}};
  desktop::SimDesktop sim_;
  BarContext ctx_;
  std::vector<std::unique_ptr<Loop>> loops_;
};

::testing::AssertionResult same_frame(const PixelRect& got, PixelRect want) {
  if (got.x == want.x && got.y == want.y && got.width == want.width && got.height == want.height)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "frame " << got.x << "," << got.y << " " << got.width << "x"
                                       << got.height << ", want " << want.x << "," << want.y << " "
                                       << want.width << "x" << want.height;
}

TEST_F(BarWindow, CreatedHiddenUndecoratedAndAbove) {
  const auto& o = bar().options;
  EXPECT_EQ(o.url, "team.html?page=home");
  EXPECT_EQ(o.title, "Wobblin team");
  EXPECT_EQ(o.width, 700);
  EXPECT_EQ(o.height, 82);
  EXPECT_FALSE(o.visible);
  EXPECT_FALSE(o.decorations);
  EXPECT_FALSE(o.resizable);
  EXPECT_TRUE(o.transparent);
  EXPECT_TRUE(o.always_on_top);
  // A second open keeps the window and brings it forward.
  bar().visible = false;
  ASSERT_TRUE(open_team_window(ctx_, app_, "settings").ok());
  EXPECT_TRUE(bar().visible);
  EXPECT_TRUE(bar().focused);
  // The page asked for by the second open is not loaded: the address is still that of the first.
  EXPECT_EQ(bar().options.url, "team.html?page=home");
}

// Without a stored request there is no dock or length to place by, so the call succeeds and does
// nothing.
TEST_F(BarWindow, NothingIsPlacedBeforeTheFirstRequest) {
  PixelRect before = frame();
  ASSERT_TRUE(place_bar(ctx_, app_, kBarLabel, std::nullopt, true).ok());
  EXPECT_TRUE(same_frame(frame(), before));
  EXPECT_FALSE(fs::exists(place_file()));
}

TEST_F(BarWindow, FirstRequestPlacesShowsAndFocuses) {
  // The fake screen's work area is 1440 x 875 at (0, 25): centre (720, 847).
  auto reply = place_request(ctx_, app_, "bottom", 520);
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_TRUE(reply.value().is_null());
  // Length 520 gives a width of 538, so x = 720 - 269 = 451 and y = 847 - 41 = 806. The lower edge
  // is at 888, 12 above the end of the work area at 900.
  EXPECT_TRUE(same_frame(frame(), {451, 806, 538, 82}));
  EXPECT_TRUE(bar().visible);
  EXPECT_TRUE(bar().focused);
  EXPECT_EQ(loops_.size(), 1u) << "the screen watcher";
  EXPECT_FALSE(fs::exists(place_file())) << "a request never saves";

  // Turned upright on a short screen: 82 wide, the work area's height less 24.
  app_.fake_monitors() = {Monitor{"short", {0, 0, 1000, 500}, {0, 0, 1000, 500}, 1.0}};
  ASSERT_TRUE(place_request(ctx_, app_, "left", 682).ok());
  // Length 682 would need 700, but the screen allows 500 - 24 = 476, which leaves a gap of 12 at
  // both ends.
  EXPECT_TRUE(same_frame(frame(), {12, 12, 82, 476}));
  EXPECT_EQ(loops_.size(), 1u) << "the screen watcher starts once";
}

TEST_F(BarWindow, NoScreen) {
  // A monitor without any area counts as no screen.
  app_.fake_monitors() = {Monitor{"off", {0, 0, 0, 0}, {0, 0, 0, 0}, 1.0}};
  auto reply = place_request(ctx_, app_, "bottom", 520);
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "no screen");
  EXPECT_FALSE(bar().visible);
  EXPECT_EQ(ctx_.state.request().dock, "bottom") << "the request is stored before placing";
}

TEST_F(BarWindow, AWindowThatCannotBeSizedIsTheReply) {
  app_.close_window(kBarLabel);
  auto reply = place_request(ctx_, app_, "bottom", 520);
  ASSERT_FALSE(reply.ok());
  EXPECT_EQ(reply.error(), "no window team");
}

TEST_F(BarWindow, RedrawDuringAPlayTagRoundKeepsTheBarHidden) {
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  ASSERT_TRUE(app_.hide(kBarLabel).ok());
  // The first request had focused the bar. Clearing the mark here makes sure that the check below
  // sees only what the second request does.
  bar().focused = false;
  ctx_.hidden_for_tag->store(1);
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 600).ok());
  EXPECT_FALSE(bar().visible);
  EXPECT_FALSE(bar().focused);
  EXPECT_EQ(frame().width, 618u) << "still sized for the new length";
}

TEST_F(BarWindow, ASavedPointIsReadOnceAndADamagedOneIgnored) {
  fs::create_directories(place_file().parent_path());
  std::ofstream(place_file()) << R"({"x":300,"y":200.5})";
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  // The saved point is the centre of the bar: 300 - 269 = 31, and 200.5 - 41 = 159.5, which is
  // rounded to 160.
  EXPECT_TRUE(same_frame(frame(), {31, 160, 538, 82}));
  std::ofstream(place_file()) << R"({"x":"10","y":20})";
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  EXPECT_TRUE(same_frame(frame(), {31, 160, 538, 82})) << "the file is read once per process";

  // A new context has not read the file yet and so stands for a new process; it finds "x" as text
  // instead of a number and falls back to the docked place.
  BarContext fresh;
  ASSERT_TRUE(open_team_window(fresh, app_, "home").ok());
  fresh.start = [](std::unique_ptr<Loop>) {};
  ASSERT_TRUE(place_request(fresh, app_, "bottom", 520).ok());
  EXPECT_TRUE(same_frame(frame(), {451, 806, 538, 82})) << "a damaged file counts as no point";
}

TEST_F(BarWindow, OwnMovesAreToldFromForeignOnes) {
  // At scale 2 one physical px is half a logical one.
  app_.fake_monitors() = {Monitor{"retina", {0, 0, 2880, 1800}, {0, 50, 2880, 1750}, 2.0}};
  bar().scale = 2.0;
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  // Sizes and gaps are doubled at this scale: 538 becomes 1076 and 82 becomes 164. So x = 1440 -
  // 538 = 902 and y = 1800 - 24 - 164 = 1612.
  EXPECT_TRUE(same_frame(frame(), {902, 1612, 1076, 164}));
  // Drops the screen watcher, so that from here on the list holds only loops started by moves.
  // Several tests below do the same.
  loops_.clear();

  // A small difference is put down to rounding of the program's own placement. It is measured in
  // logical pixels; 3 physical ones must not count as a user's move here, while 6 do.
  foreign_move(902 + 3, 1612);  // 1.5 logical px: the program's own move
  EXPECT_TRUE(loops_.empty());
  EXPECT_EQ(ctx_.flags.moved_by_user.load(), 0);

  foreign_move(902 + 6, 1612);  // 3 logical px
  ASSERT_EQ(loops_.size(), 1u) << "a release watcher";
  EXPECT_EQ(ctx_.flags.moved_by_user.load(), 1);
  EXPECT_EQ(ctx_.flags.drag_generation.load(), 1u);
}

TEST_F(BarWindow, AForeignMoveWithTheButtonNeverDownTidiesWithoutSaving) {
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  loops_.clear();
  foreign_move(1200, 870);  // half off the bottom right
  ASSERT_EQ(loops_.size(), 1u);
  run_loop(0);
  // The bar is pushed back just far enough to fit: 1440 - 538 = 902 and 900 - 82 = 818. Nothing is
  // saved, because without the button no user is known to have chosen the place.
  EXPECT_TRUE(same_frame(frame(), {902, 818, 538, 82}));
  EXPECT_FALSE(fs::exists(place_file()));
  EXPECT_EQ(ctx_.flags.moved_by_user.load(), 0);
  EXPECT_EQ(sim_.clock_ms(), 300u);
}

TEST_F(BarWindow, AForeignDragWithTheButtonHeldIsRemembered) {
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  loops_.clear();
  sim_.left = true;
  // The button is already down and goes up at 400 ms, which the watcher reaches through its own
  // sleeps.
  sim_.button_timeline = {{400, desktop::Button::left, false}};
  foreign_move(100, 300);
  // Requests meanwhile store the length but leave the window where the user holds it.
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 600).ok());
  EXPECT_TRUE(same_frame(frame(), {100, 300, 538, 82}));
  run_loop(0);
  // The centre of the dragged bar is 100 + 269 = 369 and 300 + 41 = 341. The new width of 618
  // around it gives x = 369 - 309 = 60, and that same centre is what gets saved.
  EXPECT_TRUE(same_frame(frame(), {60, 300, 618, 82}));  // the new length, around the same centre
  ASSERT_TRUE(fs::exists(place_file()));
  std::ifstream in(place_file());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, R"({"x":369.0,"y":341.0})");
}

// Each foreign move starts a watcher of its own, and only the latest may finish the move. If the
// older one cleared the flag or saved, it would cut short a drag that is still followed.
TEST_F(BarWindow, ANewerMoveRetiresTheOlderWatcher) {
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  loops_.clear();
  sim_.left = true;
  foreign_move(100, 300);
  foreign_move(400, 300);
  ASSERT_EQ(loops_.size(), 2u);
  sim_.left = false;
  EXPECT_TRUE(loops_[0]->tick());
  EXPECT_FALSE(loops_[0]->tick());
  EXPECT_EQ(ctx_.flags.moved_by_user.load(), 1) << "the older watcher ends nothing";
  run_loop(1);
  EXPECT_EQ(ctx_.flags.moved_by_user.load(), 0);
  // The centre belongs to the second move: 400 + 269 = 669.
  EXPECT_EQ(load_place(place_file()), (Point{669, 341}));
}

TEST_F(BarWindow, APageDragFollowsThePointerAndSettlesOnRelease) {
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  loops_.clear();
  sim_.left = true;
  sim_.button_timeline = {{20, desktop::Button::left, false}};
  app_.fake_cursor() = {{600, 500}};
  // The two numbers are the point inside the bar where it was grabbed, which stays under the
  // pointer: 600 - 30 = 570 and 500 - 41 = 459.
  page_drag(ctx_, app_, 30, 41);
  page_drag(ctx_, app_, 1, 1);  // a second drag while one is followed does nothing
  ASSERT_EQ(loops_.size(), 1u);
  EXPECT_EQ(ctx_.flags.drag_generation.load(), 1u);

  EXPECT_TRUE(loops_[0]->tick());
  EXPECT_TRUE(same_frame(frame(), {570, 459, 538, 82}));
  EXPECT_FALSE(fs::exists(place_file()));
  // While the page drag runs, its loop alone decides the position, so this move must not start a
  // release watcher as well.
  foreign_move(0, 0);  // moves during the drag are not foreign
  ASSERT_EQ(loops_.size(), 1u);
  app_.fake_cursor() = {{1400, 500}};
  while (loops_[0]->tick()) {}
  // Released with the bar hanging off the right edge: settled inside and remembered.
  EXPECT_TRUE(same_frame(frame(), {902, 459, 538, 82}));
  EXPECT_EQ(load_place(place_file()), (Point{1171, 500}));
  EXPECT_EQ(ctx_.flags.drag_running.load(), 0);
  EXPECT_EQ(ctx_.flags.moved_by_user.load(), 0);

  page_drag(ctx_, app_, std::nan(""), 4);
  EXPECT_EQ(loops_.size(), 1u) << "a grab point that is not finite starts nothing";
}

// Steps the screen watcher through changes of the monitor list, one check per tick and 2 s of
// simulated time per check. It places the bar again only when the list changed, the bar is visible
// and the user is not moving it.
TEST_F(BarWindow, ScreenChecksRecordFirstThenReplace) {
  ASSERT_TRUE(place_request(ctx_, app_, "bottom", 520).ok());
  ASSERT_EQ(loops_.size(), 1u);
  // The reference stays valid even if the vector grows, since the loop itself is owned through a
  // pointer.
  Loop& watcher = *loops_[0];
  const Monitor wide{"wide", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1.0};

  app_.fake_monitors() = {wide};
  EXPECT_TRUE(watcher.tick());
  EXPECT_TRUE(same_frame(frame(), {451, 806, 538, 82})) << "the first check only records";
  EXPECT_EQ(sim_.clock_ms(), 2000u);

  app_.fake_monitors() = {Monitor{"fake-0", {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1.0}, wide};
  EXPECT_TRUE(watcher.tick());
  EXPECT_TRUE(same_frame(frame(), {451, 806, 538, 82})) << "the primary display is the first";

  ctx_.flags.moved_by_user = 1;
  app_.fake_monitors() = {wide};
  EXPECT_TRUE(watcher.tick());
  EXPECT_TRUE(same_frame(frame(), {451, 806, 538, 82})) << "not while the user moves the bar";

  ctx_.flags.moved_by_user = 0;
  // Back to the single first screen, so that the wide one set after it is a change again,
  // whichever list the skipped check left on record.
  app_.fake_monitors() = {Monitor{"fake-0", {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1.0}};
  EXPECT_TRUE(watcher.tick());
  app_.fake_monitors() = {wide};
  EXPECT_TRUE(watcher.tick());
  // Docked on the wide screen: 960 - 269 = 691 and 1080 - 12 - 82 = 986.
  EXPECT_TRUE(same_frame(frame(), {691, 986, 538, 82}));

  ASSERT_TRUE(app_.hide(kBarLabel).ok());
  app_.fake_monitors() = {Monitor{"fake-0", {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1.0}};
  EXPECT_TRUE(watcher.tick());
  EXPECT_TRUE(same_frame(frame(), {691, 986, 538, 82})) << "a hidden bar is left alone";
}

}  // namespace
}  // namespace wob::bar
