// Where the bar goes: the pure rules of its size and position, free of any window or file.
// Every length is in logical px, global desktop coordinates (origin top-left of the primary
// display, y down).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wob::bar {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// One display's work area.
struct MonitorRect {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
  bool operator==(const MonitorRect&) const = default;
};

// The window's size and top-left.
struct Placement {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  Point centre() const { return {left + width / 2, top + height / 2}; }
};

inline constexpr double kThickness = 82;        // height when flat, width when upright
inline constexpr double kCapsuleMargins = 18;   // added to the page's content length
inline constexpr double kKeptFree = 24;         // left free along the bar's direction
inline constexpr double kDockInset = 53;        // default centre's distance from the dock edge
inline constexpr double kOwnMoveTolerance = 2;  // each axis, inclusive
inline constexpr double kMinLength = 280;
inline constexpr double kMaxLength = 682;

// "left" and "right" stand the bar upright; every other word lays it flat.
bool is_upright(std::string_view dock);

// A scale factor that is not a finite number above 0 counts as 1.
double usable_scale(double scale);

// The display closest to the point (0 inside), among those of positive size; ties keep the
// earlier one. None when no display has a positive size.
std::optional<std::size_t> nearest_monitor(const std::vector<MonitorRect>& monitors, Point point);

// The window for a dock word and content length on these displays, placed around `centre` or,
// without one, at the dock's default spot of the primary display. Fails with "no screen".
Result<Placement> plan_placement(const std::string& dock, double length,
                                 const std::vector<MonitorRect>& monitors, std::size_t primary,
                                 std::optional<Point> centre);

// Whether a window now at `top_left` is where the program itself last put it.
bool is_own_move(std::optional<Point> applied, Point top_left);

}  // namespace wob::bar
