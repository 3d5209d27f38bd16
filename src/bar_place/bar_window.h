// The bar window's placement against the shell: the steps behind bar_place.h, each taking the
// bar's context explicitly so tests run them on a fresh one.
// Thread contract: main thread only, except the context's loops, which run on their own threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "bar_place/bar_state.h"
#include "bar_place/geometry.h"
#include "bar_place/watchers.h"
#include "common/result.h"
#include "shell/shell.h"

namespace wob::bar {

inline constexpr const char* kBarLabel = "team";

// Everything the bar's steps share. The program keeps one for the process (bar_place.cpp).
struct BarContext {
  BarState state;
  BarFlags flags;
  std::atomic<uint8_t>* hidden_for_tag = &flags.hidden_for_tag;  // the stage's flag in the program
  ButtonDown left_button = [] { return false; };
  Sleep sleep;                                   // default: the thread sleeps
  std::function<void(std::unique_ptr<Loop>)> start;  // default: a detached thread ticking it
  BarContext();
};

// Work areas in logical px in the shell's order, and the primary display's index (0 when it
// cannot be read or found).
std::pair<std::vector<MonitorRect>, std::size_t> monitor_rects(shell::App& app);
// The window's outer frame in logical px; none when any part of it cannot be read.
std::optional<Placement> window_rect(shell::App& app, const std::string& window);
std::optional<Point> rect_centre(shell::App& app, const std::string& window);

Status place_bar(BarContext& ctx, shell::App& app, const std::string& window,
                 std::optional<Point> point, bool save);

Result<nlohmann::json> place_request(BarContext& ctx, shell::App& app, const std::string& dock,
                                     double length);
void page_drag(BarContext& ctx, shell::App& app, double grab_x, double grab_y);

// The window's "moved" handler.
void on_bar_moved(BarContext& ctx, shell::App& app);
// Main-thread tasks the loops post.
void end_bar_drag(BarContext& ctx, shell::App& app, uint64_t generation, bool seen_down);
void move_bar_with_pointer(BarContext& ctx, shell::App& app, double grab_x, double grab_y,
                           bool button_down);
void check_bar_screens(BarContext& ctx, shell::App& app, std::vector<MonitorRect>& last_seen);

Status open_team_window(BarContext& ctx, shell::App& app, const std::string& page);

}  // namespace wob::bar
