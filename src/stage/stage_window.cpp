/*
 * Describes the stage window as a frameless, transparent overlay filling the monitor, and closes
 * it together with the shared menu and tag records.
 */
#include "stage/stage_window.h"

#include <cmath>

#include "mac/window/stage_csp.h"
#include "mac/window/stage_panel.h"
#include "stage/stage_state.h"

namespace wob::stage {

shell::WindowOptions stage_window_options(const shell::Monitor& monitor) {
  const double s = std::isfinite(monitor.scale) && monitor.scale > 0 ? monitor.scale : 1.0;
  shell::WindowOptions o;
  o.label = kStageLabel;
  o.url = "stage.html";
  o.title = "Wobblin stage";
  // Physical pixels become logical units: a width of 3840 at scale 2 gives 1920.
  o.x = monitor.bounds.x / s;
  o.y = monitor.bounds.y / s;
  o.width = monitor.bounds.width / s;
  o.height = monitor.bounds.height / s;
  o.transparent = true;
  o.decorations = false;
  o.shadow = false;
  o.resizable = false;
  o.always_on_top = true;
  o.skip_taskbar = true;
  o.focus = false;
  o.context_menu = false;
  o.header_hook = mac::stage_csp_hook;
  return o;
}

void close_stage(shell::App& app) {
  // The close is only queued, so the records may be emptied before the window is gone; app must
  // outlive the queued task.
  app.post([&app] { mac::close_stage_window(app); });
  reset_menu_state();
  lock_tag_state()->clear();
}

}  // namespace wob::stage
