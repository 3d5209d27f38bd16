/*
 * Implements the single steps of the loops. Each tick sleeps through the injected function and
 * reads the button through another, so timing and input come from whoever builds the object. The
 * release watcher and the drag follower share BarFlags: the first compares the generation to see
 * whether it is outdated, the second clears the drag flags as it ends.
 */
#include "bar_place/watchers.h"

#include <future>
#include <utility>

namespace wob::bar {

ReleaseWatcher::ReleaseWatcher(BarFlags& flags, ButtonDown button, Sleep sleep, End end,
                               uint64_t generation, bool seen_down)
    : flags_(flags),
      button_(std::move(button)),
      sleep_(std::move(sleep)),
      end_(std::move(end)),
      generation_(generation),
      seen_down_(seen_down) {}

bool ReleaseWatcher::tick() {
  // The first tick only waits and leaves the button unread.
  if (!started_) {
    started_ = true;
    sleep_(kReleaseFirstWait);
    return true;
  }
  bool current = flags_.drag_generation.load() == generation_;
  if (current && button_()) {
    seen_down_ = true;
    sleep_(kReleasePoll);
    return true;
  }
  // An outdated watcher stops without calling end_, leaving the bar to the newer generation.
  if (current) end_(generation_, seen_down_);
  return false;
}

DragFollower::DragFollower(BarFlags& flags, ButtonDown button, Sleep sleep, Move move,
                           double grab_x, double grab_y)
    : flags_(flags),
      button_(std::move(button)),
      sleep_(std::move(sleep)),
      move_(std::move(move)),
      grab_x_(grab_x),
      grab_y_(grab_y) {}

bool DragFollower::tick() {
  bool down = button_();
  // Shared with the callback, so a done that comes after the timeout still has a promise to set.
  // It may be called once per move, as a second set_value throws.
  auto signal = std::make_shared<std::promise<void>>();
  auto finished = signal->get_future();
  move_(grab_x_, grab_y_, down, [signal] { signal->set_value(); });
  finished.wait_for(kFollowWait);  // a lost or slow move is given up on
  if (down) {
    sleep_(kFollowStep);
    return true;
  }
  // The button was read before the move, so the release has already been passed on by one last
  // move when the flags are cleared.
  flags_.moved_by_user.store(0);
  flags_.drag_running.store(0);
  return false;
}

ScreenWatcher::ScreenWatcher(Sleep sleep, std::function<void()> check)
    : sleep_(std::move(sleep)), check_(std::move(check)) {}

bool ScreenWatcher::tick() {
  sleep_(kScreenPeriod);
  check_();
  return true;
}

}  // namespace wob::bar
