// A shell without a display for the host's tests: records the tray, menu texts, scripts and exit,
// and runs posted tasks when the test pumps them. (Stands in until the shared fake shell lands.)
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/shell.h"

namespace wob::testing {

// The thread that constructs the object counts as its main thread. The mutex covers only the task
// queue. The recorded fields are plain members without a lock, so tests should read them on the
// thread that writes them, or after the writer has finished.
class RecordingApp : public shell::App {
 public:
  // --- what the tests look at
  std::optional<shell::TrayOptions> tray;
  // Filled only by set_tray_image. It stays empty after create_tray, so calling back() needs a
  // check first.
  std::vector<shell::Image> tray_images;          // every image set, in order
  std::map<std::string, std::string> item_texts;  // latest text set per item id
  std::vector<std::pair<std::string, std::string>> scripts;  // (label, script)
  std::set<std::string> windows;
  std::optional<int> exit_code;
  std::optional<shell::Theme> theme_of_desktop;

  // Runs every task posted so far (and those they post); returns how many ran.
  int pump() {
    int ran = 0;
    for (;;) {
      std::function<void()> task;
      {
        // The lock lives only in this inner block and is released before the task runs. std::mutex
        // is not recursive, so a task run under the lock would hang if it waited for another
        // thread that was itself calling post.
        std::lock_guard<std::mutex> lock(mutex_);
        if (queue_.empty()) return ran;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      task();
      // Only tasks taken from the queue are counted. Work that post ran on the spot never reaches
      // this counter.
      ++ran;
    }
  }

  // --- any thread
  void post(std::function<void()> task) override {
    // On the main thread the task runs before post returns, so it overtakes tasks that other
    // threads queued earlier and that still wait for pump. Code under test must therefore not hold
    // a lock that the task needs.
    if (on_main_thread()) return task();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(task));
  }
  bool on_main_thread() const override { return std::this_thread::get_id() == main_; }
  // Keeps the code and returns. Nothing stops, a pump in progress goes on, and a later call
  // overwrites the earlier code.
  void exit(int code) override { exit_code = code; }
  void emit(const std::string&, const shell::Json&) override {}
  void emit_to(const std::string&, const std::string&, const shell::Json&) override {}

  // --- windows
  Status create_window(const shell::WindowOptions& o) override {
    // Labels form a set, so creating the same label twice succeeds and leaves one window. The
    // other options are dropped.
    windows.insert(o.label);
    return {};
  }
  bool has_window(const std::string& label) const override { return windows.count(label) > 0; }
  void close_window(const std::string& label) override { windows.erase(label); }
  Status eval(const std::string& label, const std::string& script) override {
    // The check comes before the recording, so a refused script leaves no trace in scripts.
    if (!has_window(label)) return error("no window " + label);
    scripts.emplace_back(label, script);
    return {};
  }
  Status show(const std::string& label) override { return known(label); }
  Status hide(const std::string& label) override { return known(label); }
  Status focus(const std::string& label) override { return known(label); }
  Status set_position(const std::string& label, int32_t, int32_t) override { return known(label); }
  Status set_size(const std::string& label, uint32_t, uint32_t) override { return known(label); }
  Status set_always_on_top(const std::string& label, bool) override { return known(label); }
  Status set_ignore_cursor_events(const std::string& label, bool) override { return known(label); }
  // Geometry fails even for a window that exists, which sends callers down their error path.
  Result<shell::PixelRect> inner_rect(const std::string&) const override { return error("no geometry"); }
  Result<shell::PixelRect> outer_rect(const std::string&) const override { return error("no geometry"); }
  // From here the answers are fixed and the label is not checked: scale, theme, minimized and
  // focused succeed for a window that was never created. is_visible does look the label up, but a
  // hidden window still reads as visible, because hide changes nothing.
  Result<double> scale_factor(const std::string&) const override { return 1.0; }
  Result<shell::Theme> theme(const std::string&) const override { return shell::Theme::light; }
  Result<bool> is_visible(const std::string& label) const override { return has_window(label); }
  Result<bool> is_minimized(const std::string&) const override { return false; }
  Result<bool> is_focused(const std::string&) const override { return false; }
  void* native_window(const std::string&) const override { return nullptr; }
  std::vector<shell::Monitor> monitors() const override { return {}; }
  std::optional<shell::Monitor> primary_monitor() const override { return std::nullopt; }
  std::optional<std::pair<double, double>> cursor_position() const override { return std::nullopt; }
  Result<shell::Theme> desktop_theme() const override {
    // Unset means the desktop cannot tell its theme and the caller gets an error. This is separate
    // from theme(), which stays light whatever is set here.
    if (theme_of_desktop) return *theme_of_desktop;
    return error("desktop theme unknown");
  }

  // --- tray
  Status create_tray(const shell::TrayOptions& options) override {
    // A second call replaces the options but keeps the images and item texts recorded so far.
    tray = options;
    return {};
  }
  Status set_tray_image(const shell::Image& image) override {
    if (!tray) return error("no tray");
    tray_images.push_back(image);
    return {};
  }
  Status set_menu_item_text(const std::string& id, const std::string& text) override {
    if (!tray) return error("no tray");
    item_texts[id] = text;
    return {};
  }

 private:
  // Shared by the window setters, which have no effect to record: success if the label was created
  // and not closed since, an error otherwise.
  Status known(const std::string& label) const {
    if (!has_window(label)) return error("no window " + label);
    return {};
  }

  std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace wob::testing
