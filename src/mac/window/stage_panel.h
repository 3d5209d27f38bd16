// The stage window as a panel: on every desktop, never focused, out of the task bar and pager,
// above normal windows; a click on a companion hands the focus straight back to the application
// that had it. Main thread only, except where stated.
#pragma once

#include <atomic>
#include <cstdint>

#include "desktop/desktop.h"
#include "shell/shell.h"

namespace wob::mac {

// The frontmost application's pid at the last left press on the panel (0: none).
inline std::atomic<int32_t> front_pid_at_press{0};

// Turns the window "stage" into the panel (posted by the stage thread right after building it).
void make_stage_panel(shell::App& app, desktop::Desktop& desktop);
// Forgets the panel and destroys the window "stage"; a second call finds no window.
void close_stage_window(shell::App& app);

// The frontmost application's pid, 0 when there is none (any thread).
int32_t frontmost_pid(desktop::Desktop& desktop);
// The panel's left-button rule: remember who was in front at the press; after the release, if
// the click brought this program to the front, give the focus back.
void on_panel_left_button(desktop::Desktop& desktop, bool pressed, int32_t self_pid);

}  // namespace wob::mac
