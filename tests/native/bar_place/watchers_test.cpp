/*
 * Drives three polling loops by hand, one tick at a time, with no real button and little real
 * waiting. Script feeds button readings in and records the sleeps asked for, while BarFlags holds
 * the generation and flags that a watcher and its test both see. A tick returns true while its
 * loop wants another, so a test either ticks singly or lets run go to the end.
 */
#include "bar_place/watchers.h"

#include <deque>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace wob::bar {
namespace {

// A left button that answers from a script, then stays at its last answer, and a sleep that
// only records.
struct Script {
  explicit Script(std::deque<bool> script = {}) : button(std::move(script)) {}
  std::deque<bool> button;
  bool last = false;
  std::vector<Millis> sleeps;
  ButtonDown reader() {
    // The closure holds a pointer to this Script, so the Script must outlive the watcher that gets
    // it.
    return [this] {
      if (!button.empty()) {
        last = button.front();
        button.pop_front();
      }
      return last;
    };
  }
  Sleep sleeper() {
    return [this](Millis d) { sleeps.push_back(d); };
  }
};

// Counts the tick that returned false as well: two true ticks and a false one give 3. The limit
// stops a loop that would not end by itself.
int run(Loop& loop, int limit = 100) {
  int ticks = 0;
  while (ticks < limit && loop.tick()) ++ticks;
  return ticks + 1;
}

TEST(ReleaseWatcher, WaitsForTheButtonThenEndsWithWhatItSaw) {
  struct Case {
    const char* name;
    std::deque<bool> button;
    bool seen_at_start;
    bool want_seen;
    std::vector<Millis> want_sleeps;
  };
  // The first wait comes before the first reading, and each reading of down adds one poll: true,
  // true, false gives one first wait and two polls.
  const Case cases[] = {
      {"never down", {false}, false, false, {kReleaseFirstWait}},
      {"down at the move only", {false}, true, true, {kReleaseFirstWait}},
      {"held a while", {true, true, false}, false, true,
       {kReleaseFirstWait, kReleasePoll, kReleasePoll}},
  };
  for (const auto& c : cases) {
    BarFlags flags;
    flags.drag_generation = 4;
    Script s(c.button);
    std::vector<std::pair<uint64_t, bool>> ends;
    ReleaseWatcher w(flags, s.reader(), s.sleeper(),
                     [&](uint64_t g, bool seen) { ends.emplace_back(g, seen); }, 4, c.seen_at_start);
    run(w);
    // The end is reported once, with the generation the watcher was given.
    ASSERT_EQ(ends.size(), 1u) << c.name;
    EXPECT_EQ(ends[0], std::make_pair(uint64_t{4}, c.want_seen)) << c.name;
    EXPECT_EQ(s.sleeps, c.want_sleeps) << c.name;
  }
}

TEST(ReleaseWatcher, GivesUpWhenANewerMoveStarts) {
  BarFlags flags;
  flags.drag_generation = 1;
  Script s({true, true, true});
  int ends = 0;
  ReleaseWatcher w(flags, s.reader(), s.sleeper(), [&](uint64_t, bool) { ++ends; }, 1, false);
  EXPECT_TRUE(w.tick());  // first wait
  EXPECT_TRUE(w.tick());  // button down
  // A generation other than the watcher's own 1 makes the next tick stop without reporting an end,
  // although the script still says down.
  flags.drag_generation = 2;
  EXPECT_FALSE(w.tick());
  EXPECT_EQ(ends, 0);
}

TEST(DragFollower, MovesUntilReleaseThenClearsTheFlags) {
  BarFlags flags;
  flags.drag_running = 1;
  flags.moved_by_user = 1;
  Script s({true, true, false});
  std::vector<bool> moves;
  DragFollower f(flags, s.reader(), s.sleeper(),
                 [&](double gx, double gy, bool down, DragFollower::Done done) {
                   EXPECT_EQ(gx, 12);
                   EXPECT_EQ(gy, 30);
                   // Still set during the final move too; the clearing comes after it.
                   EXPECT_EQ(flags.moved_by_user.load(), 1);
                   moves.push_back(down);
                   // Completing at once keeps the tick from waiting out kFollowWait.
                   done();
                 },
                 12, 30);
  EXPECT_EQ(run(f), 3);
  // The reading of up still causes a move, but no further sleep.
  EXPECT_EQ(moves, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(s.sleeps, (std::vector<Millis>{kFollowStep, kFollowStep}));
  EXPECT_EQ(flags.moved_by_user.load(), 0);
  EXPECT_EQ(flags.drag_running.load(), 0);
}

TEST(DragFollower, AMoveThatNeverFinishesIsGivenUpOn) {
  BarFlags flags;
  Script s({false});
  DragFollower::Done kept;
  DragFollower f(flags, s.reader(), s.sleeper(),
                 [&](double, double, bool, DragFollower::Done done) { kept = done; }, 0, 0);
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(f.tick());
  // This wait is real time, not a scripted sleep, and 5 ms are allowed for timer inaccuracy.
  EXPECT_GE(std::chrono::steady_clock::now() - started, kFollowWait - Millis(5));
  // The call comes after the tick has returned, so a completion must not depend on the tick's own
  // locals.
  kept();  // a late completion is harmless
}

TEST(ScreenWatcher, ChecksEveryTwoSeconds) {
  Script s;
  int checks = 0;
  ScreenWatcher w(s.sleeper(), [&] { ++checks; });
  // Each tick makes one sleep and one check.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.tick());
  EXPECT_EQ(checks, 3);
  EXPECT_EQ(s.sleeps, (std::vector<Millis>(3, kScreenPeriod)));
}

}  // namespace
}  // namespace wob::bar
