/*
 * Runs the shell's set-up calls in a fixed order and returns at the first one that reports an
 * error.
 */
#include "main/process_state.h"
#include "main/startup.h"

namespace wob {

Status setup_app(shell::App& app, desktop::Desktop& desktop, const SetupSteps& steps) {
  steps.set_accessory_policy(app);
  steps.install_space_change_hook(app, desktop);
  steps.refresh_login_item();
  if (auto s = steps.start_update_thread(app, desktop); !s) return error("update thread not started: " + s.error());
  // Cleared only once the update thread runs; from here the marker endpoint judges requests by
  // method and host.
  StartingFlag.exchange(0);
  if (auto s = steps.build_tray(app); !s) return error("tray not built: " + s.error());
  if (auto s = steps.start_stage_thread(app, desktop); !s) return error("stage thread not started: " + s.error());
  steps.open_arena_at_start(app);
  return {};
}

}  // namespace wob
