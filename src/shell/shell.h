// The desktop application shell: labelled windows with web views showing the embedded pages,
// the command bridge from pages, the event bus, the tray and the main-thread queue.
//
// Thread rule: only the main thread touches windows. Functions marked "any thread" may be called
// from every thread; the others must run on the main thread (post() gets you there). A post from
// the main thread runs inline, so a post-and-wait never deadlocks.
//
// Backends: gtk (GTK 3 + WebKitGTK 4.1) and fake (no display; records everything for tests).
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <type_traits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.h"

namespace wob::shell {

using Json = nlohmann::json;

// Rectangles of windows and monitors are in physical pixels, top-left origin, y down, unless a
// field says logical.
struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

struct Monitor {
  std::string name;
  PixelRect bounds;
  PixelRect work_area;  // less panels and docks
  double scale = 1.0;
};

enum class Theme { light, dark };

// Response headers of one embedded resource, as sent to the web view.
using Headers = std::map<std::string, std::string>;
// Called for every embedded response a window's web view gets; may rewrite the headers
// (the stage and the arena rewrite the content-security policy). path is the table key ("/stage.html").
using HeaderHook = std::function<void(const std::string& path, Headers& headers)>;

struct WindowOptions {
  std::string label;
  std::string url;  // page path under the program's origin, with an optional query: "team.html?page=home"
  std::string title;
  // Logical pixels; unset means the backend's default placement.
  std::optional<double> x, y;
  double width = 800;
  double height = 600;
  bool visible = true;
  bool decorations = true;
  bool transparent = false;
  bool resizable = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool focus = true;   // take the focus when shown
  bool shadow = true;
  // false: the web view never shows its own context menu, whatever frame a secondary press hits
  // (the page still gets the press, its release and the contextmenu event, default prevented).
  bool context_menu = true;
  HeaderHook header_hook;
  // Window events, delivered on the main thread.
  std::function<void(int32_t x, int32_t y)> on_moved;           // outer position, physical px
  std::function<void(const std::string& title)> on_title;       // document title changed
  std::function<void(const std::string& url)> on_loaded;        // page finished loading
  std::function<bool(const std::string& url)> on_navigate;      // false refuses the navigation
};

// A command called by a page: the label of the calling web view (set by the shell, never taken
// from the page), the command name and its JSON arguments.
struct CommandCall {
  std::string window;
  std::string name;
  Json args;
};
// The reply is JSON; an error text is sent to the page as the rejection of its promise.
using CommandHandler = std::function<Result<Json>(const CommandCall&)>;

// What a window's page may do through the bridge, keyed by window label.
struct Grant {
  std::set<std::string> commands;     // program commands the page may invoke
  std::set<std::string> permissions;  // shell permissions: "event:listen", "event:emit", "window:close", ...
};
using Grants = std::map<std::string, Grant>;

// The shell permissions a grant may hold, one per page-API call besides invoke.
inline constexpr const char* kEventListen = "event:listen";
inline constexpr const char* kEventUnlisten = "event:unlisten";
inline constexpr const char* kEventEmit = "event:emit";
inline constexpr const char* kEventEmitTo = "event:emit-to";
inline constexpr const char* kWindowClose = "window:close";

// The arguments a command takes: the bridge refuses a call with a missing argument or one of
// another JSON type before the handler runs. Arguments not listed are passed on untouched.
enum class ArgType { string, number, boolean, object, array, any };
struct ArgSpec {
  std::string name;
  ArgType type = ArgType::any;
  bool optional = false;  // a missing optional argument is passed on as absent
};
using CommandSignatures = std::map<std::string, std::vector<ArgSpec>>;

// The error a command handler gives for a name it does not know: the shell's own refusal text.
Error unknown_command(const std::string& name);

class PageTable;
class App;

// What an application is built from.
struct AppSpec {
  std::string name;                // product name
  std::string csp;                 // Content-Security-Policy header of every embedded HTML page
  const PageTable* pages = nullptr;  // the embedded pages served under wobblin://localhost/
  Grants grants;                   // by window label; a label without an entry may do nothing
  CommandSignatures commands;
  Json plugins = Json::object();   // plug-in configuration by plug-in name ("updater")
  CommandHandler handler;          // every granted, well-formed command call (main thread)
  // Runs once on the main thread when the event loop is ready; an error stops the program.
  std::function<Status(App&)> setup;
};

struct MenuItem {
  std::string id;  // empty for a separator or a submenu title
  std::string text;
  bool enabled = true;
  bool separator = false;
  std::vector<MenuItem> children;  // non-empty: a submenu
};

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, not premultiplied
};

struct TrayOptions {
  std::string id;
  std::string tooltip;
  std::vector<MenuItem> menu;
  Image image;
  std::function<void(const std::string& item_id)> on_menu;  // main thread
};

class App {
 public:
  virtual ~App() = default;

  // --- main thread: the event loop. Runs the set-up step, then events until exit(); returns the
  // exit code. A failed set-up is written to standard error and ends the loop with code 1.
  virtual int run() = 0;
  // The configuration of a plug-in (null when there is none). Any thread; never changes.
  virtual const Json& plugin_config(const std::string& name) const = 0;
  // No task-bar or pager entry for any window created from now on: the program shows itself
  // through the tray icon and its windows only. Main thread.
  virtual void set_accessory_policy() = 0;

  // --- any thread
  virtual void post(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;
  virtual void exit(int code) = 0;
  virtual void emit(const std::string& event, const Json& payload) = 0;
  virtual void emit_to(const std::string& label, const std::string& event, const Json& payload) = 0;

  // Runs fn on the main thread and waits for its result (inline on the main thread).
  template <class F>
  auto call(F&& fn) -> decltype(fn());

  // --- main thread only: windows
  virtual Status create_window(const WindowOptions& options) = 0;
  virtual bool has_window(const std::string& label) const = 0;
  virtual void close_window(const std::string& label) = 0;  // no-op when absent
  virtual Status eval(const std::string& label, const std::string& script) = 0;
  virtual Status show(const std::string& label) = 0;
  virtual Status hide(const std::string& label) = 0;
  virtual Status focus(const std::string& label) = 0;
  virtual Status set_position(const std::string& label, int32_t x, int32_t y) = 0;  // outer, physical px
  virtual Status set_size(const std::string& label, uint32_t width, uint32_t height) = 0;  // inner, physical px
  virtual Status set_always_on_top(const std::string& label, bool on) = 0;
  virtual Status set_ignore_cursor_events(const std::string& label, bool ignore) = 0;
  virtual Result<PixelRect> inner_rect(const std::string& label) const = 0;
  virtual Result<PixelRect> outer_rect(const std::string& label) const = 0;
  virtual Result<double> scale_factor(const std::string& label) const = 0;
  virtual Result<Theme> theme(const std::string& label) const = 0;
  virtual Result<bool> is_visible(const std::string& label) const = 0;
  virtual Result<bool> is_minimized(const std::string& label) const = 0;
  virtual Result<bool> is_focused(const std::string& label) const = 0;
  // The backend's own window object (GtkWindow* on gtk, nullptr on fake), for the desktop layer.
  virtual void* native_window(const std::string& label) const = 0;

  // --- main thread only: screens and pointer as the toolkit sees them
  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  virtual std::optional<std::pair<double, double>> cursor_position() const = 0;  // physical px
  // The desktop's colour scheme, for artwork the program draws itself (the tray glyph has a dark
  // and a light form). A backend that cannot tell answers an error.
  virtual Result<Theme> desktop_theme() const { return error("desktop theme unknown"); }
  // Calls on_change (main thread) each time the desktop's theme settings change, so artwork drawn
  // for one scheme can be redrawn; a second call replaces the first watcher. A backend that
  // cannot tell never calls it.
  virtual void watch_desktop_theme(std::function<void()> on_change) { (void)on_change; }

  // --- main thread only: tray
  virtual Status create_tray(const TrayOptions& options) = 0;
  virtual Status set_tray_image(const Image& image) = 0;
  virtual Status set_menu_item_text(const std::string& item_id, const std::string& text) = 0;
};

template <class F>
auto App::call(F&& fn) -> decltype(fn()) {
  using R = decltype(fn());
  if (on_main_thread()) return fn();
  auto promise = std::make_shared<std::promise<R>>();
  auto future = promise->get_future();
  post([promise, &fn] {
    try {
      if constexpr (std::is_void_v<R>) {
        fn();
        promise->set_value();
      } else {
        promise->set_value(fn());
      }
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return future.get();
}

}  // namespace wob::shell
