// The shell without a display: it records windows, evaluated scripts, events, the tray and the
// exit, and serves the page table and the bridge exactly as the gtk backend does. Posted tasks
// wait in a queue that the test pumps; the thread that built the app is its main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "shell/app_base.h"

namespace wob::shell::fake {

struct FakeWindow {
  WindowOptions options;
  std::vector<std::string> scripts;  // every script evaluated in it, in order
  bool visible = true;
  bool focused = false;
  bool minimized = false;
  bool always_on_top = false;
  bool ignore_cursor_events = false;
  bool skip_taskbar = false;
  PixelRect inner;
  double scale = 1.0;
  Theme theme = Theme::light;
};

struct FakeTray {
  TrayOptions options;
  std::vector<Image> images;                    // every image set, in order
  std::map<std::string, std::string> retitled;  // item id -> latest text
};

class FakeApp : public AppBase {
 public:
  explicit FakeApp(AppSpec spec);

  // --- App
  int run() override;
  void set_accessory_policy() override;
  void post(std::function<void()> task) override;
  bool on_main_thread() const override;
  void exit(int code) override;
  Status create_window(const WindowOptions& options) override;
  bool has_window(const std::string& label) const override;
  void close_window(const std::string& label) override;
  Status eval(const std::string& label, const std::string& script) override;
  Status show(const std::string& label) override;
  Status hide(const std::string& label) override;
  Status focus(const std::string& label) override;
  Status set_position(const std::string& label, int32_t x, int32_t y) override;
  Status set_size(const std::string& label, uint32_t width, uint32_t height) override;
  Status set_always_on_top(const std::string& label, bool on) override;
  Status set_ignore_cursor_events(const std::string& label, bool ignore) override;
  Result<PixelRect> inner_rect(const std::string& label) const override;
  Result<PixelRect> outer_rect(const std::string& label) const override;
  Result<double> scale_factor(const std::string& label) const override;
  Result<Theme> theme(const std::string& label) const override;
  Result<bool> is_visible(const std::string& label) const override;
  Result<bool> is_minimized(const std::string& label) const override;
  Result<bool> is_focused(const std::string& label) const override;
  void* native_window(const std::string& label) const override;
  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> primary_monitor() const override;
  std::optional<std::pair<double, double>> cursor_position() const override;
  Status create_tray(const TrayOptions& options) override;
  Status set_tray_image(const Image& image) override;
  Status set_menu_item_text(const std::string& item_id, const std::string& text) override;
  Result<Theme> desktop_theme() const override;
  void watch_desktop_theme(std::function<void()> on_change) override;

  // --- for tests (main thread unless said)
  Status start();                 // runs the set-up step, as run() does first
  size_t pump();                  // runs the queued tasks, also those they queue; returns how many
  std::optional<int> exit_code() const;  // any thread
  // What the page of `label` would get for a bridge message (the raw JSON text it posts).
  std::string page_message(const std::string& label, const std::string& text);
  Response fetch(const std::string& label, const std::string& uri) const;
  // Simulates a page load in the window: its listeners end, on_loaded fires.
  void page_loaded(const std::string& label);
  FakeWindow* window(const std::string& label);
  const std::optional<FakeTray>& tray() const { return tray_; }
  void choose_menu_item(const std::string& id);  // as the tray host would
  bool accessory_policy() const { return accessory_; }
  std::vector<Monitor>& fake_monitors() { return monitors_; }
  std::optional<std::pair<double, double>>& fake_cursor() { return cursor_; }
  std::vector<std::string> closed;  // labels of windows closed, in order
  std::optional<Theme> fake_desktop_theme;  // none: the desktop's theme is unknown
  // Sets the desktop's theme and tells the watcher, as a change of the desktop's settings would.
  void change_desktop_theme(std::optional<Theme> theme);

 protected:
  std::vector<std::string> window_labels() const override;

 private:
  Result<FakeWindow*> find(const std::string& label);
  Result<const FakeWindow*> find(const std::string& label) const;
  template <class T>
  Result<T> read(const std::string& label, T FakeWindow::*field) const;

  std::thread::id main_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::optional<int> exit_code_;
  std::map<std::string, FakeWindow> windows_;
  std::optional<FakeTray> tray_;
  std::function<void()> theme_watch_;
  bool accessory_ = false;
  std::vector<Monitor> monitors_;
  std::optional<std::pair<double, double>> cursor_;
};

}  // namespace wob::shell::fake
