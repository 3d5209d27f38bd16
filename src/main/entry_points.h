// The start-up sequence's calls into the modules that own each step. Each module defines its
// function in its own folder; this header only gathers the declarations run_app and setup_app use.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "desktop/desktop.h"
#include "shell/shell.h"

namespace wob {

// src/desktop/x11: the desktop of the running X session.
std::unique_ptr<desktop::Desktop> open_system_desktop();

// src/main/migrate: carries data folders of the older identifier over; logs its own failures.
void carry_old_data_folders();

// src/mac/spaces: emits "space-changed" to every page when the current desktop changes.
void install_space_change_hook(shell::App& app, desktop::Desktop& desktop);

// src/mac/autostart: rewrites the login item when it exists and points elsewhere; logs failures.
void refresh_login_item();

// src/updates: the first of the built-in update public keys (a 152-character minisign key text).
std::string first_update_key();

// src/updates: the background update thread.
Status start_update_thread(shell::App& app, desktop::Desktop& desktop);

// src/main/tray: the tray menu and icon, with the menu handler.
Status build_tray(shell::App& app);

// src/stage: the 50 ms stage thread, and the handler of the stage page's stage_post.
Status start_stage_thread(shell::App& app, desktop::Desktop& desktop);
Result<nlohmann::json> handle_stage_post(shell::App& app, const shell::CommandCall& call);

// src/main/commands: every other page command.
Result<nlohmann::json> invoke_commands(shell::App& app, const shell::CommandCall& call);

// src/arena: in developer mode, opens the arena window with WOBBLIN_ARENA_OPEN's query.
void open_arena_at_start(shell::App& app);

}  // namespace wob
