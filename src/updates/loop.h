// The update thread's work: at its start it counts the start and installs an update downloaded
// earlier; then each round sleeps, checks the service when a check is due, downloads and stores a
// verified package as the pending update, and installs it once the user has been idle long enough.
//
// Everything the loop touches outside itself is injected (clocks, sleep, idle time, files, the
// data folder, the bucket draw and the relaunch), so a test drives it round by round with tick().
//
// Thread contract: one UpdateLoop lives on one thread (the update thread); nothing in it is shared.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "common/result.h"
#include "updates/config.h"
#include "updates/files.h"
#include "updates/live/updater.h"
#include "updates/state.h"

namespace wob::updates {

using std::chrono::milliseconds;
using std::chrono::seconds;

inline constexpr seconds kFirstPause{75};
inline constexpr seconds kFirstPauseAfterBadStart{2};
inline constexpr seconds kLaterPause{60};
inline constexpr seconds kLongestEarlyRun{59};        // a run longer than this makes the start good
inline constexpr uint64_t kCheckDueAfter = 21'599;     // seconds since the last check, exclusive
inline constexpr uint32_t kIdleInstallAfterMs = 1'199'999;  // idle ms, exclusive
inline constexpr uint64_t kFailedCheckSetBack = 19'800;  // the next check comes about 30 min later
inline constexpr uint64_t kGiveUpPeriod = 259'199;       // seconds a given-up version is skipped
inline constexpr uint32_t kInstallTries = 3;
inline constexpr seconds kBackgroundTimeout{300};
inline constexpr seconds kInstallCheckTimeout{10};
inline constexpr milliseconds kPauseBeforeInstall{1'500};

struct UpdateEnv {
  Files* files = nullptr;
  std::function<uint64_t()> unix_now;  // whole seconds, 0 before 1970
  std::function<std::chrono::steady_clock::time_point()> monotonic_now;
  std::function<void(milliseconds)> sleep;
  std::function<std::optional<uint32_t>()> idle_ms;  // since the user's last input, when known
  std::function<uint8_t()> draw_bucket;              // uniform in 0..99
  std::function<Result<std::filesystem::path>()> data_dir;
  std::function<void()> relaunch;  // starts the program file again and ends this process
};

class UpdateLoop {
 public:
  UpdateLoop(UpdateConfig config, UpdateEnv env) : config_(std::move(config)), env_(std::move(env)) {}

  // Thread start: data folder, state, bucket, start count, leftover install. False when there is
  // no data folder: the thread then ends without updating.
  bool start();
  // One round of the loop.
  void tick();
  // start(), then rounds until an install asked for the relaunch.
  void run();

  // The three operations of a round.
  // A newer release, none, or an error when the check failed (last_check is moved back then).
  Result<std::optional<live::Release>> check_update(bool bad, milliseconds timeout);
  void fetch_update(bool bad);
  void install_update(bool bad_start);
  Status store_package(std::span<const uint8_t> bytes);
  void clear_pending_update();

  const UpdateState& state() const { return state_; }
  const UpdatePaths& paths() const { return paths_; }
  bool bad_start() const { return bad_start_; }
  bool relaunch_asked() const { return relaunch_asked_; }

 private:
  void save() { save_update_state(*env_.files, paths_.state, state_); }
  uint8_t bucket() const { return state_.bucket.value_or(0); }
  bool check_due(uint64_t now) const;

  UpdateConfig config_;
  UpdateEnv env_;
  UpdatePaths paths_;
  UpdateState state_;
  bool bad_start_ = false;
  bool relaunch_asked_ = false;
  std::chrono::steady_clock::time_point started_{};
  unsigned round_ = 0;
};

// Milliseconds from the desktop's seconds since the last input: clamped to u32, truncated; no
// value for a negative or non-finite reading.
std::optional<uint32_t> idle_ms_from_seconds(double seconds_since_input);

// The current Unix time in whole seconds; 0 when the clock reads earlier than 1970.
uint64_t unix_now();

}  // namespace wob::updates
