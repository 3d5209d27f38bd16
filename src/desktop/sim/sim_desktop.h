// A scripted desktop for tests: windows, displays, buttons, idle times, the frontmost
// application and desktop switches are plain fields a test sets; failures are injected by flags.
// A virtual clock (advance()) moves the idle times and replays a pointer-button timeline.
//
// Thread contract: the fields are guarded by one mutex; set them through the setters or under
// lock() while another thread ticks a loop against this desktop.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "desktop/desktop.h"

namespace wob::desktop {

class SimDesktop : public Desktop {
 public:
  // --- the script
  std::vector<WindowInfo> window_list;  // front to back
  bool fail_windows = false;            // windows() answers an error
  std::vector<Display> display_list;
  bool left = false, right = false;
  double input_idle = 0, key_idle = 0;  // seconds; advance() adds to both
  std::optional<int32_t> front_pid;
  bool dark = false;
  int32_t desktop_level = -2147483623;
  int32_t desktop_icon_level = -2147483603;
  // Button changes at virtual times (ms): at or after each time the button takes the value.
  struct ButtonStep {
    uint64_t at_ms;
    Button button;
    bool down;
  };
  std::vector<ButtonStep> button_timeline;

  // --- what the code under test did
  std::vector<void*> panels;
  std::vector<int32_t> activated;
  int windows_calls = 0;

  std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
  uint64_t clock_ms() const { return clock_ms_; }
  void advance(uint64_t ms);  // moves the virtual clock; plays the button timeline
  void switch_desktop();      // calls the desktop-change watcher, as the main thread would
  void press_panel(void* native, bool pressed);  // a left press or release on a panel

  Result<std::vector<WindowInfo>> windows() override;
  bool button_down(Button button) override;
  double seconds_since_input() override;
  double seconds_since_key() override;
  std::vector<Display> displays() override;
  std::optional<int32_t> frontmost_pid() override;
  int32_t window_level(WindowLevelKey key) override;
  bool dark_mode() override;
  void watch_desktop_changes(std::function<void()> on_change) override;
  Status make_panel(void* native_window) override;
  Status activate_pid(int32_t pid) override;
  Status watch_panel_clicks(void* native_window, std::function<void(bool pressed)> on_left) override;

 private:
  std::mutex mutex_;
  uint64_t clock_ms_ = 0;
  std::vector<std::function<void()>> watchers_;
  std::map<void*, std::function<void(bool)>> panel_clicks_;
};

}  // namespace wob::desktop
