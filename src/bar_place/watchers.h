// The bar's three background loops, each an object whose tick() does one step (its sleep
// included) and says whether to go on; a thread body is `while (loop.tick()) {}`.
// They never touch a window: they read the left button and the flags, sleep, and hand work to
// callbacks that post it to the main thread.
// Thread contract: one object is ticked by one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "bar_place/bar_state.h"

namespace wob::bar {

using Millis = std::chrono::milliseconds;
using Sleep = std::function<void(Millis)>;
using ButtonDown = std::function<bool()>;

inline constexpr Millis kReleaseFirstWait{300};
inline constexpr Millis kReleasePoll{50};
inline constexpr Millis kFollowStep{8};
inline constexpr Millis kFollowWait{1000};
inline constexpr Millis kScreenPeriod{2000};

class Loop {
 public:
  virtual ~Loop() = default;
  virtual bool tick() = 0;
};

// After a foreign move: waits for the left button to come up, then settles the bar, unless a
// newer drag or move started meanwhile.
class ReleaseWatcher final : public Loop {
 public:
  using End = std::function<void(uint64_t generation, bool seen_down)>;
  ReleaseWatcher(BarFlags& flags, ButtonDown button, Sleep sleep, End end, uint64_t generation,
                 bool seen_down);
  bool tick() override;

 private:
  BarFlags& flags_;
  ButtonDown button_;
  Sleep sleep_;
  End end_;
  uint64_t generation_;
  bool seen_down_;
  bool started_ = false;
};

// During a page drag: moves the bar with the pointer until the left button is released.
// `move` runs the step on the main thread and calls its `done` when finished; the follower
// waits for that at most kFollowWait, so moves never pile up.
class DragFollower final : public Loop {
 public:
  using Done = std::function<void()>;
  using Move = std::function<void(double grab_x, double grab_y, bool button_down, Done done)>;
  DragFollower(BarFlags& flags, ButtonDown button, Sleep sleep, Move move, double grab_x,
               double grab_y);
  bool tick() override;

 private:
  BarFlags& flags_;
  ButtonDown button_;
  Sleep sleep_;
  Move move_;
  double grab_x_;
  double grab_y_;
};

// Every 2 s asks for a check of the display layout; runs for the life of the process.
class ScreenWatcher final : public Loop {
 public:
  ScreenWatcher(Sleep sleep, std::function<void()> check);
  bool tick() override;

 private:
  Sleep sleep_;
  std::function<void()> check_;
};

}  // namespace wob::bar
