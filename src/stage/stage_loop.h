// The stage loop: every 50 ms it decides whether the stage window should exist, builds or closes
// it, reads the desktop, runs the Play Tag lease, hides the bar during a round, sets
// click-through and pushes what changed into the stage page as short scripts.
//
// Thread contract: tick() runs on one thread (the stage thread, or a test's). It reads the desktop
// only through desktop::Desktop and touches windows only through shell::App (app.call / app.post,
// so the window work runs on the main thread). It takes the stage locks one at a time, never
// across a shell call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "shell/shell.h"
#include "stage/stage_scripts.h"
#include "stage/stage_state.h"

namespace wob::stage {

struct StageLoopEnv {
  StageLoopEnv(shell::App& a, desktop::Desktop& d) : app(a), desktop(d) {}
  shell::App& app;
  desktop::Desktop& desktop;
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<uint64_t()> now = now_ms;
  std::function<std::vector<std::string>()> wanted;  // the ids out, catalogue order
  std::function<bool()> shown;                       // the tray's hide switch
  int32_t self_pid = 0;
  std::function<void(const std::string& line)> report;  // one diagnostic line (standard error)
};

// The main screen a stage window was built for.
struct DisplayKey {
  int32_t x = 0, y = 0;
  uint32_t width = 0, height = 0;
  int64_t scale_milli = 0;
  friend bool operator==(const DisplayKey&, const DisplayKey&) = default;
};
DisplayKey display_key(const shell::Monitor& monitor);

class StageLoop {
 public:
  explicit StageLoop(StageLoopEnv env);

  void tick();
  // What the panic guard does when a tick unwinds: click-through on, the bar shown again.
  void panic_actions();

 private:
  struct MenuCopy {
    std::vector<BodyBox> rects;
    bool grab = false, poll = false, ready = false;
    std::optional<BodyBox> menu_box;
  };

  void run_tick();
  bool dock_window_check();
  void create_window();
  void close_window();
  bool display_check();  // false: the tick ends
  void set_tag_active(bool active);
  void push(const std::string& script);
  void push_cached(std::string& cache, const std::string& script);
  bool left_down();
  bool right_down();
  void push_windows();

  StageLoopEnv env_;
  uint64_t tick_ = 0;
  bool dock_found_ = false;
  std::optional<StageGeometry> geometry_;
  std::optional<uint64_t> cached_generation_;
  std::string cast_cache_, screen_cache_, windows_cache_, dark_cache_, arena_cache_;
  double last_x_ = 0, last_y_ = 0;
  bool have_last_pointer_ = false;
  std::optional<bool> last_button_;
  bool click_through_ = true;
  bool menu_latch_ = true;
  unsigned let_go_count_ = 0;
  bool last_tag_active_ = false;
  // StageDisplayKey: only this loop's thread uses it; the lock keeps the record's rule.
  std::mutex display_key_mutex_;
  std::optional<DisplayKey> display_key_;
  // The window list read by this tick's Dock-window check, shared with its scan.
  std::optional<std::vector<desktop::WindowInfo>> tick_windows_;
  // Button readings of the current tick, read at first use.
  std::optional<bool> left_, right_;
};

// The per-tick guard: when the tick unwinds, it runs the loop's panic actions.
class StagePanicGuard {
 public:
  explicit StagePanicGuard(StageLoop& loop);
  ~StagePanicGuard();
  StagePanicGuard(const StagePanicGuard&) = delete;
  StagePanicGuard& operator=(const StagePanicGuard&) = delete;

 private:
  StageLoop& loop_;
  int exceptions_ = 0;
};

}  // namespace wob::stage
