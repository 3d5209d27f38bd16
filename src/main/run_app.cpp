#include <pthread.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <system_error>
#include <thread>

#include "main/entry_points.h"
#include "main/process_state.h"
#include "main/startup.h"

namespace wob {
namespace {

bool has_relaunch_marker(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (a == kRelaunchMarker) return true;
  }
  return false;
}

// Serves the marker endpoint on its own thread for the rest of the process. A thread that
// cannot be started is ignored; the listener then closes with the failed thread's task, so
// later copies find the port free rather than a dead backlog.
void start_overlay_thread(const RunSteps& steps, overlay::Listener listener) {
  try {
    std::thread([serve = steps.serve_marker_port, l = std::move(listener)]() mutable {
      pthread_setname_np(pthread_self(), "overlay");
      serve(std::move(l));
    }).detach();
  } catch (const std::system_error&) {
  }
}

}  // namespace

int run_app(const std::vector<std::string>& args, const RunSteps& steps) {
  // 1. The context, on its own 8 MiB stack, joined before anything else.
  std::optional<Result<AppContext>> built;
  if (!run_joined_with_stack(kContextStackBytes, [&] { built.emplace(steps.build_context()); })) {
    std::cerr << "unable to create thread with 8MiB stack\n";
    return 1;
  }
  if (!built || !*built) {
    std::cerr << "failed to create the generated context: "
              << (built ? built->error() : std::string("the context thread failed")) << "\n";
    return 101;
  }
  AppContext context = std::move(built->value());

  // 2. The updater's configuration.
  insert_updater_record(context, steps.first_update_key());

  // 3.-6. One copy only.
  StartingFlag.exchange(1);
  Result<overlay::Listener> claim = steps.claim_marker_port();
  if (!claim && has_relaunch_marker(args)) {
    for (int i = 0; i < kMarkerRetries && !claim; ++i) {
      steps.sleep(kMarkerRetryPause);
      claim = steps.claim_marker_port();
    }
  }
  if (claim) {
    start_overlay_thread(steps, std::move(claim.value()));
  } else if (steps.probe_marker_port()) {
    return 0;
  } else {
    std::cerr << "overlay server not started: " << claim.error() << "\n";
  }

  // 7. Old data folders, before the web views' data manager exists.
  if (const char* home = std::getenv("HOME"); home) steps.carry_old_data_folders();

  // 8. The shell.
  std::unique_ptr<desktop::Desktop> desktop;
  shell::AppSpec spec;
  spec.name = context.config.product_name;
  spec.csp = context.config.csp;
  spec.pages = context.pages;
  spec.grants = context.permissions.grants;
  spec.commands = context.permissions.commands;
  spec.plugins = context.config.plugins;
  shell::App* app_ptr = nullptr;
  spec.handler = [&steps, &app_ptr](const shell::CommandCall& call) {
    return steps.handle_command(*app_ptr, call);
  };
  spec.setup = [&steps, &desktop](shell::App& app) { return setup_app(app, *desktop, steps.setup); };
  auto app = steps.build_shell(std::move(spec));
  if (!app) {
    std::cerr << "error while building Wobblin: " << app.error() << "\n";
    return 1;
  }
  app_ptr = app.value().get();
  desktop = steps.open_desktop();
  if (!desktop) {
    std::cerr << "error while building Wobblin: the desktop cannot be read\n";
    return 1;
  }

  // 9. The event loop, for good. The shell and the desktop outlive it: the threads that live for
  // the whole run (stage, updates, bar) may still be calling into them while the process ends.
  int code = app.value()->run();
  (void)app.value().release();
  (void)desktop.release();
  return code;
}

Result<shell::Json> route_command(shell::App& app, const shell::CommandCall& call) {
  if (call.name == "stage_post") return handle_stage_post(app, call);
  return invoke_commands(app, call);
}

}  // namespace wob
