// Calls into the arena module (src/arena), which lands separately.
#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "shell/shell.h"

namespace wob {

// The arena is on unless WOBBLIN_ARENA is exactly "0".
bool arena_enabled();
// Opens (or brings forward) the arena window; "arena is off" while it is turned off.
Status open_arena_window(shell::App& app, const std::optional<std::string>& query);

}  // namespace wob
