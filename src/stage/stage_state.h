// The native stage state shared by the stage thread and the stage page's messages.
//
// Three process-wide records, each behind its own mutex: the Play Tag lease, the pet-menu and body
// boxes, and (in cast_state.h) the companions put away. No code holds two of them at once, and
// none is held across a shell call, a script evaluation or a file access: take the lock, copy or
// change plain values, let it go.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace wob::stage {

// [x0, x1, y0, y1] in stage points (bottom-left origin, y up); x0 <= x1 and y0 <= y1.
struct BodyBox {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool contains(double x, double y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }
  friend bool operator==(const BodyBox&, const BodyBox&) = default;
};

struct MenuState {
  std::optional<BodyBox> menu_box;  // the open pet menu
  std::vector<BodyBox> rects;       // at most 8: the companions' bodies
  uint64_t menu_box_changes = 0;
  bool grab = false;   // a companion is held by the pointer
  bool poll = false;   // a companion is on or up a window: scan the windows more often
  bool ready = false;  // the stage page is listening
};

// The Play Tag lease.
struct TagState {
  bool running = false;
  uint64_t started = 0;
  std::vector<BodyBox> zones;  // at most 48 catch areas
  bool other_app_seen = false;
  int32_t other_app_pid = 0;
  uint64_t deadline = 0;
  uint64_t last_renewal = 0;
  bool over = false;  // ended by the five-minute cap; renewals refused until a release or "ready"

  // Ends the lease entirely (a release, "ready", the stage window closed).
  void clear() { *this = TagState{}; }
};

// A record with its lock held for as long as this object lives.
template <class T>
class Locked {
 public:
  Locked(std::mutex& m, T& data) : lock_(m), data_(data) {}
  T* operator->() { return &data_; }
  T& operator*() { return data_; }

 private:
  std::unique_lock<std::mutex> lock_;
  T& data_;
};

Locked<MenuState> lock_menu_state();
Locked<TagState> lock_tag_state();

// Empties the menu record: no menu box, no rects, counter 0, grab, poll and ready cleared.
void reset_menu_state();

// Milliseconds since the first call, on the monotonic clock that stops while the machine sleeps.
uint64_t now_ms();

// Incremented each time the stage thread builds a stage window.
inline std::atomic<uint64_t> stage_window_generation{0};
// 1 while the stage thread keeps the bar hidden for a Play Tag round.
inline std::atomic<uint8_t> bar_hidden_for_tag{0};

}  // namespace wob::stage
