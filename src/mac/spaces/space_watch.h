// The desktop-change watch: every change of the current virtual desktop is announced to the
// pages as the event "space-changed" (no payload).
#pragma once

#include <atomic>
#include <cstdint>

#include "desktop/desktop.h"
#include "shell/shell.h"

namespace wob::mac {

// Changes seen; only ever incremented.
inline std::atomic<uint64_t> space_change_count{0};

void emit_space_changed(shell::App& app);
// Registers the watch once per process; later calls do nothing.
void observe_space_changes(shell::App& app, desktop::Desktop& desktop);

}  // namespace wob::mac
