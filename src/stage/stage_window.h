// Building and closing the stage window from the stage thread.
#pragma once

#include "shell/shell.h"

namespace wob::stage {

inline constexpr const char* kStageLabel = "stage";
inline constexpr const char* kBarLabel = "team";
inline constexpr const char* kArenaLabel = "arena";

// The stage window over the whole main screen (its rectangle in physical pixels and scale).
shell::WindowOptions stage_window_options(const shell::Monitor& monitor);

// Closes the stage window on the main thread (by label, so repeated requests close it once) and
// empties MenuState and TagState; the cast is kept. Any thread.
void close_stage(shell::App& app);

}  // namespace wob::stage
