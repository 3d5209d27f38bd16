// The window list of an EWMH window manager, read on a private XCB connection with every request
// of a scan sent before the first reply is awaited (one round trip per scan, not per window).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop.h"

struct xcb_connection_t;

namespace wob::desktop::x11 {

// Window levels, in the order the stage compares them (desktop < desktop icons < ordinary 0).
inline constexpr int32_t kDesktopLevel = -2147483623;
inline constexpr int32_t kDesktopIconLevel = -2147483603;
inline constexpr int32_t kFloatingLevel = 3;
inline constexpr int32_t kDockLevel = 20;
inline constexpr int32_t kNotificationLevel = 23;
inline constexpr int32_t kPopUpMenuLevel = 101;

// What EWMH says of one client window.
struct ClientFacts {
  std::vector<std::string> types;   // _NET_WM_WINDOW_TYPE atom names, most preferred first
  std::vector<std::string> states;  // _NET_WM_STATE atom names
};
// Ordinary application windows are layer 0; docks, desktops, notifications, menus and windows
// kept above are not.
int32_t layer_of(const ClientFacts& facts);

class WindowScan {
 public:
  // Takes ownership of the connection.
  WindowScan(xcb_connection_t* connection, int screen);
  ~WindowScan();
  WindowScan(const WindowScan&) = delete;
  WindowScan& operator=(const WindowScan&) = delete;

  // Mapped, not minimised windows of the current desktop (or sticky), front to back, frame
  // included, in points (root pixels divided by scale). Not thread-safe: the owner locks.
  Result<std::vector<WindowInfo>> windows(double scale);
  // The pid of the window holding the focus, when the manager says.
  std::optional<int32_t> active_pid();
  // The topmost client window of a process, for handing it the focus.
  std::optional<uint32_t> window_of_pid(int32_t pid);
  uint32_t root() const { return root_; }

 private:
  uint32_t atom(const char* name);
  std::string atom_name(uint32_t atom);
  std::vector<uint32_t> root_windows(uint32_t property);

  xcb_connection_t* c_;
  uint32_t root_ = 0;
  std::map<std::string, uint32_t> atoms_;
  std::map<uint32_t, std::string> names_;
};

}  // namespace wob::desktop::x11
