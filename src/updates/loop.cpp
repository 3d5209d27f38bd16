/*
 * Paces the updates: start prepares the stored state and tries a leftover install, then each tick
 * sleeps, clears the start count after a long enough run, and hands over to fetch_update and
 * install_update.
 */
#include "updates/loop.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace wob::updates {

bool UpdateLoop::start() {
  auto dir = env_.data_dir();
  if (!dir) return false;
  if (!env_.files->create_directories(dir.value())) return false;
  paths_ = UpdatePaths::in(dir.value());
  state_ = load_update_state(*env_.files, paths_.state);
  if (!state_.bucket) state_.bucket = static_cast<uint8_t>(env_.draw_bucket() % 100);
  bad_start_ = count_boot_start(state_, config_.version);
  // Saved before the install below, so this start stays counted even if the process ends there.
  save();
  started_ = env_.monotonic_now();
  // A package write cut short by an earlier run leaves its temporary file behind.
  (void)env_.files->remove(paths_.package.string() + ".tmp");
  install_update(bad_start_);
  return true;
}

bool UpdateLoop::check_due(uint64_t now) const {
  const uint64_t last = state_.last_check;
  // A last check in the future means the clock was set back. Testing that first also keeps the
  // unsigned subtraction from wrapping.
  return last == 0 || last > now || now - last > kCheckDueAfter;
}

void UpdateLoop::tick() {
  ++round_;
  const bool first = round_ == 1;
  env_.sleep(first ? (bad_start_ ? kFirstPauseAfterBadStart : kFirstPause) : kLaterPause);

  const auto ran = std::chrono::duration_cast<seconds>(env_.monotonic_now() - started_);
  // Whole seconds, so 60 is the first value that passes. After a normal start the 75-second pause
  // is enough; after a bad one the 2-second pause is not, and the count waits for a later round.
  if (ran > kLongestEarlyRun && state_.boot_starts != 0) {
    if (state_.boot_version == config_.version) state_.boot_starts = 0;
    save();
  }

  if (first)
    fetch_update(bad_start_);
  else if (check_due(env_.unix_now()))
    fetch_update(false);

  if (auto idle = env_.idle_ms(); idle && *idle > kIdleInstallAfterMs && state_.pending) install_update(false);
}

void UpdateLoop::run() {
  if (!start()) return;
  while (!relaunch_asked_) tick();
}

std::optional<uint32_t> idle_ms_from_seconds(double seconds_since_input) {
  if (!std::isfinite(seconds_since_input) || seconds_since_input < 0) return std::nullopt;
  const double ms = seconds_since_input * 1000.0;
  // The limit is applied before the cast, because converting a double outside the target's range
  // is undefined.
  constexpr double kMax = std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(ms >= kMax ? kMax : ms);
}

uint64_t unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<seconds>(since).count();
  return secs > 0 ? static_cast<uint64_t>(secs) : 0;
}

}  // namespace wob::updates
