// A stand-in shell::App for the stage tests until the shared fake shell lands: it records windows,
// scripts per window and click-through, and runs posted work when the test pumps. The test's
// thread is the main thread.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace wob::test {

struct TestWindow {
  shell::WindowOptions options;
  std::vector<std::string> scripts;
  bool ignore_cursor = false;
  bool visible = true;
  bool minimized = false;
  bool focused = false;
  shell::Theme theme = shell::Theme::light;
  shell::PixelRect inner;
  double scale = 1;
  int native = 0;  // its address stands for the native window
};

class TestApp : public shell::App {
 public:
  std::map<std::string, TestWindow> windows;
  std::vector<std::pair<std::string, shell::Json>> events;
  std::vector<shell::Monitor> monitor_list;
  std::optional<std::pair<double, double>> cursor;
  int windows_created = 0;
  int windows_closed = 0;
  bool fail_create = false;
  bool fail_ignore_cursor = false;
  bool fail_scale = false;
  // Scripts of windows already closed, in order, so a test can read a whole run.
  std::vector<std::string> closed_scripts;

  void pump() {
    while (!queue_.empty()) {
      auto task = std::move(queue_.front());
      queue_.pop_front();
      task();
    }
  }
  std::vector<std::string>& scripts(const std::string& label = "stage") {
    return windows.at(label).scripts;
  }

  void post(std::function<void()> task) override { queue_.push_back(std::move(task)); }
  bool on_main_thread() const override { return true; }
  void exit(int) override {}
  void emit(const std::string& event, const shell::Json& payload) override {
    events.emplace_back(event, payload);
  }
  void emit_to(const std::string&, const std::string& event, const shell::Json& payload) override {
    events.emplace_back(event, payload);
  }

  Status create_window(const shell::WindowOptions& o) override {
    if (fail_create) return error("no web view");
    if (windows.count(o.label)) return error("window exists: " + o.label);
    TestWindow w;
    w.options = o;
    const auto& m = monitor_list.front();
    w.scale = m.scale;
    w.inner = {static_cast<int32_t>(o.x.value_or(0) * m.scale),
               static_cast<int32_t>(o.y.value_or(0) * m.scale),
               static_cast<uint32_t>(o.width * m.scale), static_cast<uint32_t>(o.height * m.scale)};
    windows[o.label] = w;
    ++windows_created;
    return {};
  }
  bool has_window(const std::string& label) const override { return windows.count(label) > 0; }
  void close_window(const std::string& label) override {
    auto it = windows.find(label);
    if (it == windows.end()) return;
    closed_scripts.insert(closed_scripts.end(), it->second.scripts.begin(), it->second.scripts.end());
    windows.erase(it);
    ++windows_closed;
  }
  Status eval(const std::string& label, const std::string& script) override {
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    it->second.scripts.push_back(script);
    return {};
  }
  Status show(const std::string& label) override { return set_visible(label, true); }
  Status hide(const std::string& label) override { return set_visible(label, false); }
  Status focus(const std::string&) override { return {}; }
  Status set_position(const std::string&, int32_t, int32_t) override { return {}; }
  Status set_size(const std::string&, uint32_t, uint32_t) override { return {}; }
  Status set_always_on_top(const std::string&, bool) override { return {}; }
  Status set_ignore_cursor_events(const std::string& label, bool ignore) override {
    if (fail_ignore_cursor) return error("no input shape");
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    it->second.ignore_cursor = ignore;
    return {};
  }
  Result<shell::PixelRect> inner_rect(const std::string& label) const override {
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    return it->second.inner;
  }
  Result<shell::PixelRect> outer_rect(const std::string& label) const override {
    return inner_rect(label);
  }
  Result<double> scale_factor(const std::string& label) const override {
    auto it = windows.find(label);
    if (it == windows.end() || fail_scale) return error("no window");
    return it->second.scale;
  }
  Result<shell::Theme> theme(const std::string& label) const override {
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    return it->second.theme;
  }
  Result<bool> is_visible(const std::string& label) const override {
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    return it->second.visible;
  }
  Result<bool> is_minimized(const std::string& label) const override {
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    return it->second.minimized;
  }
  Result<bool> is_focused(const std::string& label) const override {
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    return it->second.focused;
  }
  void* native_window(const std::string& label) const override {
    auto it = windows.find(label);
    return it == windows.end() ? nullptr : const_cast<int*>(&it->second.native);
  }
  std::vector<shell::Monitor> monitors() const override { return monitor_list; }
  std::optional<shell::Monitor> primary_monitor() const override {
    if (monitor_list.empty()) return std::nullopt;
    return monitor_list.front();
  }
  std::optional<std::pair<double, double>> cursor_position() const override { return cursor; }
  Status create_tray(const shell::TrayOptions&) override { return {}; }
  Status set_tray_image(const shell::Image&) override { return {}; }
  Status set_menu_item_text(const std::string&, const std::string&) override { return {}; }

 private:
  Status set_visible(const std::string& label, bool on) {
    auto it = windows.find(label);
    if (it == windows.end()) return error("no window");
    it->second.visible = on;
    return {};
  }
  std::deque<std::function<void()>> queue_;
};

}  // namespace wob::test
