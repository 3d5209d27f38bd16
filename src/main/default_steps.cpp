/*
 * Fills the table of start-up steps with the program's real functions. Apart from building the
 * table nothing runs here: main passes it to run_app, and each step happens when its entry is
 * called, so the order of these assignments does not set the order of start-up.
 */
#include <thread>

#include "main/entry_points.h"
#include "main/startup.h"
#include "shell/gtk/gtk_app.h"
#include "shell/pages.h"

namespace wob {

RunSteps default_run_steps() {
  RunSteps s;
  // The lambda delays fetching the embedded pages until the step runs.
  s.build_context = [] { return build_context(shell::embedded_pages()); };
  s.first_update_key = first_update_key;
  s.claim_marker_port = overlay::claim_marker_port;
  s.probe_marker_port = overlay::probe_marker_port;
  s.serve_marker_port = overlay::serve_marker_port;
  s.sleep = [](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); };
  s.carry_old_data_folders = carry_old_data_folders;
  s.build_shell = shell::gtk::build;
  s.open_desktop = open_system_desktop;
  s.handle_command = route_command;
  s.setup.set_accessory_policy = [](shell::App& app) { app.set_accessory_policy(); };
  s.setup.install_space_change_hook = install_space_change_hook;
  s.setup.refresh_login_item = refresh_login_item;
  s.setup.start_update_thread = start_update_thread;
  s.setup.build_tray = build_tray;
  s.setup.start_stage_thread = start_stage_thread;
  s.setup.open_arena_at_start = open_arena_at_start;
  return s;
}

}  // namespace wob
