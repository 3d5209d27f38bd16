/*
 * Makes the stage window a panel once per native window and watches its clicks. The press stores
 * the front application's pid in a shared atomic, and the release takes it out to decide whether
 * to hand the focus back.
 */
#include "mac/window/stage_panel.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace wob::mac {
namespace {

// The native windows made panels and not yet destroyed (main thread).
std::mutex panel_registry_mutex;
std::vector<void*> panel_registry;

}  // namespace

int32_t frontmost_pid(desktop::Desktop& desktop) { return desktop.frontmost_pid().value_or(0); }

void on_panel_left_button(desktop::Desktop& desktop, bool pressed, int32_t self_pid) {
  if (pressed) {
    front_pid_at_press.store(frontmost_pid(desktop));
    return;
  }
  // Taking the value also clears it, so a release without a new press does nothing.
  int32_t before = front_pid_at_press.exchange(0);
  // With 500 in front at the press and this program at the release, 500 is activated; if a third
  // application came forward meanwhile, it keeps the focus.
  if (before > 0 && before != self_pid && frontmost_pid(desktop) == self_pid) {
    (void)desktop.activate_pid(before);
  }
}

void make_stage_panel(shell::App& app, desktop::Desktop& desktop) {
  void* native = app.native_window("stage");
  if (!native) return;
  {
    std::lock_guard lock(panel_registry_mutex);
    if (std::find(panel_registry.begin(), panel_registry.end(), native) != panel_registry.end()) {
      return;
    }
    panel_registry.push_back(native);
  }
  (void)desktop.make_panel(native);
  const int32_t self = static_cast<int32_t>(getpid());
  (void)desktop.watch_panel_clicks(
      native, [&desktop, self](bool pressed) { on_panel_left_button(desktop, pressed, self); });
}

void close_stage_window(shell::App& app) {
  if (void* native = app.native_window("stage")) {
    std::lock_guard lock(panel_registry_mutex);
    // Forgotten before the window closes: a later window could get the same address and would be
    // taken for a finished panel.
    std::erase(panel_registry, native);
  }
  app.close_window("stage");
}

}  // namespace wob::mac
