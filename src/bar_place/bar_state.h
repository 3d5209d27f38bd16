// The bar's shared placement state: three records, each behind its own lock, and the flags its
// threads share. The locks are never held together and never across a shell call: every
// accessor copies in or out under its lock and returns.
// Thread contract: every member may be used from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "bar_place/geometry.h"

namespace wob::bar {

struct PlaceRequest {
  std::optional<std::string> dock;  // none until the page's first team_place
  double length = 0;
};

struct SavedPoint {
  enum class Kind { not_loaded, none, point };
  Kind kind = Kind::not_loaded;
  Point point;
};

class BarState {
 public:
  PlaceRequest request() const;
  void set_request(std::string dock, double length);

  SavedPoint saved() const;
  void set_saved(SavedPoint saved);

  std::optional<Point> applied() const;
  void set_applied(Point top_left);

 private:
  mutable std::mutex request_lock_;
  PlaceRequest request_;
  mutable std::mutex saved_lock_;
  SavedPoint saved_;
  mutable std::mutex applied_lock_;
  std::optional<Point> applied_;
};

struct BarFlags {
  // A foreign move or a page drag is in progress: no automatic re-placement meanwhile.
  std::atomic<uint8_t> moved_by_user{0};
  // A drag follower runs; taken with an exchange so only one runs.
  std::atomic<uint8_t> drag_running{0};
  // Bumped by every new drag or foreign move; older release watchers then give up.
  std::atomic<uint64_t> drag_generation{0};
  std::atomic<uint8_t> screen_watch_started{0};
  // Set by the stage while it keeps the bar hidden for a Play Tag round.
  std::atomic<uint8_t> hidden_for_tag{0};
};

}  // namespace wob::bar
