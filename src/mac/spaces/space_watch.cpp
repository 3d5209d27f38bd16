/*
 * Subscribes once to the desktop's change notices; each notice raises the counter and then emits
 * the page event.
 */
#include "mac/spaces/space_watch.h"

#include <mutex>

#include "main/entry_points.h"

namespace wob::mac {

void emit_space_changed(shell::App& app) { app.emit("space-changed", nullptr); }

void observe_space_changes(shell::App& app, desktop::Desktop& desktop) {
  static std::once_flag once;
  std::call_once(once, [&] {
    // The stored callback holds app by reference, so app must outlive the watch.
    desktop.watch_desktop_changes([&app] {
      space_change_count.fetch_add(1);
      emit_space_changed(app);
    });
  });
}

}  // namespace wob::mac

namespace wob {

void install_space_change_hook(shell::App& app, desktop::Desktop& desktop) {
  mac::observe_space_changes(app, desktop);
}

}  // namespace wob
