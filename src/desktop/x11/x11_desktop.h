// The desktop of the running X session (Xlib and XCB on private connections, EWMH, XScreenSaver,
// XInput2 raw key events, XRandR monitors; GTK for the panel behaviour of the stage window).
//
// Thread contract: every query may be called from any thread (the connections are locked);
// watch_desktop_changes, make_panel, watch_panel_clicks and activate_pid run on the GTK main
// thread, and desktop-change callbacks are delivered there through the default main context.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/x11/window_scan.h"

typedef struct _XDisplay Display;

namespace wob::desktop::x11 {

class X11Desktop : public Desktop {
 public:
  // display_name: nullptr for $DISPLAY.
  static Result<std::unique_ptr<X11Desktop>> open(const char* display_name = nullptr);
  ~X11Desktop() override;

  Result<std::vector<WindowInfo>> windows() override;
  bool button_down(Button button) override;
  double seconds_since_input() override;
  double seconds_since_key() override;
  std::vector<desktop::Display> displays() override;
  std::optional<int32_t> frontmost_pid() override;
  int32_t window_level(WindowLevelKey key) override;
  bool dark_mode() override;
  void watch_desktop_changes(std::function<void()> on_change) override;
  Status make_panel(void* native_window) override;
  Status activate_pid(int32_t pid) override;
  Status watch_panel_clicks(void* native_window, std::function<void(bool pressed)> on_left) override;

  // Reads the events of the watch connection (raw keys, desktop switches); any thread.
  void pump();

 private:
  X11Desktop(::Display* dpy, ::Display* events, std::unique_ptr<WindowScan> scan);
  double scale() const;
  void announce_desktop_change();

  std::mutex x_mutex_;  // the Xlib connection for questions
  ::Display* dpy_;
  bool has_screensaver_ = false;

  // A connection of its own for the events (raw keys, desktop switches), so no reply to a
  // question ever pulls one into a queue the watch does not see.
  std::mutex events_mutex_;
  ::Display* events_;
  int xi_opcode_ = -1;
  std::optional<uint32_t> last_desktop_;
  std::chrono::steady_clock::time_point opened_;
  std::optional<std::chrono::steady_clock::time_point> last_key_;

  std::mutex scan_mutex_;  // the XCB connection
  std::unique_ptr<WindowScan> scan_;

  std::mutex watch_mutex_;
  std::vector<std::function<void()>> watchers_;
  unsigned watch_source_ = 0;
};

}  // namespace wob::desktop::x11
