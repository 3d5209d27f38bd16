// Calls into modules that other folders own (the bar window and placement, the arena window).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "shell/shell.h"

namespace wob {

Status open_team_window(shell::App& app, const std::string& page);
void open_bar_home(shell::App& app);
bool arena_enabled();
Status open_arena_window(shell::App& app, const std::optional<std::string>& query);
// The bar's place request and page drag, after the dispatcher checked the caller and arguments.
Result<nlohmann::json> team_place_request(shell::App& app, const std::string& dock, double length);
void team_drag_request(shell::App& app, double grab_x, double grab_y);

}  // namespace wob
