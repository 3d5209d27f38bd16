// The bar window ("team"): opening it, and the native side of the bar page's two commands.
// Callers: the tray's bar item and the pet menu's bar action (open_team_window,
// open_bar_home), the command dispatcher (team_place_request, team_drag_request, after checking
// their arguments).
// The bar reads the left mouse button through a desktop of its own (open_system_desktop).
// Thread contract: main thread only.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "shell/shell.h"

namespace wob {

// Shows, focuses and re-pages an existing bar window ("team-open-page" with the page text), or
// creates it hidden on "team.html?page=<page>"; the page's first team_place shows it.
Status open_team_window(shell::App& app, const std::string& page);
// Main-thread task of the pet menu's bar action: the bar on its home page, result ignored.
void open_bar_home(shell::App& app);

// team_place {dock, length}, once the dispatcher has checked the window ("team"), the dock word
// (one of four) and the length (finite, 280..682): stores the request, places the bar unless the
// user is moving it, shows it (focusing it when it was hidden) unless the stage keeps it hidden
// for a Play Tag round, and starts the screen watcher once. Null, or the placing or showing
// error ("no screen").
Result<nlohmann::json> team_place_request(shell::App& app, const std::string& dock, double length);
// team_drag {grabX, grabY}: the pointer's spot inside the bar page at the press, logical px.
// Follows the pointer until the left button is released; a second drag meanwhile and values
// that are not finite start nothing. The command answers null.
void team_drag_request(shell::App& app, double grab_x, double grab_y);

}  // namespace wob
