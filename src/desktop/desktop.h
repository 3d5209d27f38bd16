// What the operating system tells about the desktop: other applications' windows, the pointer,
// the mouse buttons, idle times, displays, the frontmost application, window levels and changes
// of the current virtual desktop; and the panel behaviour of the stage window.
//
// Backends: x11 (Xlib/EWMH on a private connection; safe to call from the stage thread) and sim
// (a scripted desktop for tests with a virtual clock and failure injection).
// Unless a function says otherwise it may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace wob::desktop {

// Global points: top-left origin of the main screen, y down (what the window list reports).
struct Bounds {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct WindowInfo {
  uint64_t id = 0;
  int32_t pid = 0;
  std::string owner_name;
  std::optional<std::string> owner_path;  // executable path, when known
  int32_t layer = 0;                      // 0 for ordinary application windows
  double alpha = 1.0;
  Bounds bounds;                          // frame included
  bool on_screen = true;
};

struct Display {
  Bounds bounds;     // global points
  Bounds work_area;  // less panels and docks
  double scale = 1.0;
  bool main = false;
};

enum class Button { left, right };
enum class WindowLevelKey { desktop, desktop_icon };

class Desktop {
 public:
  virtual ~Desktop() = default;

  // On-screen windows, front to back.
  virtual Result<std::vector<WindowInfo>> windows() = 0;
  virtual bool button_down(Button button) = 0;
  virtual double seconds_since_input() = 0;  // any input event
  virtual double seconds_since_key() = 0;    // key-down events
  virtual std::vector<Display> displays() = 0;
  virtual std::optional<int32_t> frontmost_pid() = 0;
  virtual int32_t window_level(WindowLevelKey key) = 0;
  virtual bool dark_mode() = 0;

  // Current virtual desktop changes; the callback runs on the main thread.
  virtual void watch_desktop_changes(std::function<void()> on_change) = 0;

  // Panel behaviour of a shell window (native handle from shell::App::native_window; main thread):
  // on every desktop, never focused, out of the task bar and pager, above normal windows.
  virtual Status make_panel(void* native_window) = 0;
  // Give the keyboard focus back to an application (main thread).
  virtual Status activate_pid(int32_t pid) = 0;
  // Left-button presses (true) and releases (false) that reach a panel made by make_panel; the
  // callback runs on the main thread, before the page handles the press.
  virtual Status watch_panel_clicks(void* native_window, std::function<void(bool pressed)> on_left) {
    (void)native_window;
    (void)on_left;
    return error("this desktop reports no panel clicks");
  }
};

}  // namespace wob::desktop
