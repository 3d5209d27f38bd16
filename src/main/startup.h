// The program's spine: run_app builds the context, settles the single instance, carries old data
// folders over, builds the shell and runs its loop; setup_app is the shell's set-up step.
// Each step is reached through a table, so tests run the sequence on the fake shell; the
// program's own table (default_run_steps) calls the real modules.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "desktop/desktop.h"
#include "main/context.h"
#include "overlay/marker.h"
#include "shell/shell.h"

namespace wob {

inline constexpr size_t kContextStackBytes = 8u << 20;
inline constexpr int kMarkerRetries = 150;
inline constexpr std::chrono::milliseconds kMarkerRetryPause{100};

// The set-up step's calls, in the order setup_app makes them.
struct SetupSteps {
  std::function<void(shell::App&)> set_accessory_policy;
  std::function<void(shell::App&, desktop::Desktop&)> install_space_change_hook;
  std::function<void()> refresh_login_item;
  std::function<Status(shell::App&, desktop::Desktop&)> start_update_thread;
  std::function<Status(shell::App&)> build_tray;  // menu, icon with its handler, normal image
  std::function<Status(shell::App&, desktop::Desktop&)> start_stage_thread;
  std::function<void(shell::App&)> open_arena_at_start;
};

// run_app's calls.
struct RunSteps {
  std::function<Result<AppContext>()> build_context;
  std::function<std::string()> first_update_key;
  std::function<Result<overlay::Listener>()> claim_marker_port;
  std::function<bool()> probe_marker_port;
  std::function<void(overlay::Listener)> serve_marker_port;  // the "overlay" thread's body
  std::function<void(std::chrono::milliseconds)> sleep;
  std::function<void()> carry_old_data_folders;
  std::function<Result<std::unique_ptr<shell::App>>(shell::AppSpec)> build_shell;
  std::function<std::unique_ptr<desktop::Desktop>()> open_desktop;
  std::function<Result<shell::Json>(shell::App&, const shell::CommandCall&)> handle_command;
  SetupSteps setup;
};

// The set-up step, on the main thread inside the event loop; an error stops the program.
Status setup_app(shell::App& app, desktop::Desktop& desktop, const SetupSteps& steps);

// The main routine. Returns the exit code: 0 at once when another copy already runs, else what
// the event loop ends with; messages for the stops go to standard error.
int run_app(const std::vector<std::string>& args, const RunSteps& steps);

// The command handler given to the shell: stage_post to the stage, every other command to the
// dispatcher.
Result<shell::Json> route_command(shell::App& app, const shell::CommandCall& call);

// The program's own steps: the gtk shell, the real marker endpoint and every module.
RunSteps default_run_steps();

}  // namespace wob
