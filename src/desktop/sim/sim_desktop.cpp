/*
 * Answers the Desktop interface from the scripted fields and records the calls it receives. Each
 * method here takes the mutex, which is not recursive, so calling one while holding lock() on the
 * same thread deadlocks. Callbacks are copied under the lock and run after it is released, so they
 * may call back into this object.
 */
#include "desktop/sim/sim_desktop.h"

namespace wob::desktop {

void SimDesktop::advance(uint64_t ms) {
  auto l = lock();
  clock_ms_ += ms;
  input_idle += ms / 1000.0;
  key_idle += ms / 1000.0;
  // Due steps are applied in list order and erased, so each plays once and the list should be in
  // time order. With a press at 100 and a release at 200, advance(150) leaves the button down,
  // while a single advance(300) plays both and leaves it up.
  std::erase_if(button_timeline, [this](const ButtonStep& step) {
    if (step.at_ms > clock_ms_) return false;
    (step.button == Button::left ? left : right) = step.down;
    return true;
  });
}

void SimDesktop::switch_desktop() {
  std::vector<std::function<void()>> watchers;
  {
    auto l = lock();
    // The copy also keeps the loop valid when a watcher registers another one.
    watchers = watchers_;
  }
  for (auto& w : watchers) w();
}

void SimDesktop::press_panel(void* native, bool pressed) {
  std::function<void(bool)> hook;
  {
    auto l = lock();
    if (auto it = panel_clicks_.find(native); it != panel_clicks_.end()) hook = it->second;
  }
  if (hook) hook(pressed);
}

Result<std::vector<WindowInfo>> SimDesktop::windows() {
  auto l = lock();
  // Failed calls are counted too.
  ++windows_calls;
  if (fail_windows) return error("no window list");
  return window_list;
}

bool SimDesktop::button_down(Button button) {
  auto l = lock();
  return button == Button::left ? left : right;
}

double SimDesktop::seconds_since_input() {
  auto l = lock();
  return input_idle;
}

double SimDesktop::seconds_since_key() {
  auto l = lock();
  return key_idle;
}

std::vector<Display> SimDesktop::displays() {
  auto l = lock();
  return display_list;
}

std::optional<int32_t> SimDesktop::frontmost_pid() {
  auto l = lock();
  return front_pid;
}

int32_t SimDesktop::window_level(WindowLevelKey key) {
  auto l = lock();
  return key == WindowLevelKey::desktop ? desktop_level : desktop_icon_level;
}

bool SimDesktop::dark_mode() {
  auto l = lock();
  return dark;
}

void SimDesktop::watch_desktop_changes(std::function<void()> on_change) {
  auto l = lock();
  watchers_.push_back(std::move(on_change));
}

Status SimDesktop::make_panel(void* native_window) {
  auto l = lock();
  panels.push_back(native_window);
  return {};
}

Status SimDesktop::activate_pid(int32_t pid) {
  auto l = lock();
  activated.push_back(pid);
  // Activation takes effect at once, so frontmost_pid() reports this application from now on.
  front_pid = pid;
  return {};
}

Status SimDesktop::watch_panel_clicks(void* native_window, std::function<void(bool)> on_left) {
  auto l = lock();
  // A second registration for the same window replaces the first, unlike desktop-change watchers,
  // which add up.
  panel_clicks_[native_window] = std::move(on_left);
  return {};
}

}  // namespace wob::desktop
