/*
 * Works out which display the bar goes on, how large its window is and where its top-left lands.
 * plan_placement drives it: it settles on one display first, because both the size limit and the
 * default centre are taken from that display's rectangle, then centres the window and pushes it
 * back inside. nothing here keeps state, so a result depends on the arguments alone.
 */
#include "bar_place/geometry.h"

#include <algorithm>
#include <cmath>

namespace wob::bar {

bool is_upright(std::string_view dock) { return dock == "left" || dock == "right"; }

double usable_scale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

namespace {

bool has_area(const MonitorRect& m) { return m.w > 0 && m.h > 0; }

double squared_distance(const MonitorRect& m, Point p) {
  // At most one of the two differences is positive, and both are negative or 0 inside the span.
  // With x 0, w 1920 and p.x 2000 this is max(-2000, 80, 0) = 80.
  double dx = std::max({m.x - p.x, p.x - (m.x + m.w), 0.0});
  double dy = std::max({m.y - p.y, p.y - (m.y + m.h), 0.0});
  return dx * dx + dy * dy;
}

// Half of the bar's thickness is 41, so an inset of 53 leaves 12 px between the bar and the dock
// edge. Any word other than top, left and right falls through to the bottom.
Point default_centre(std::string_view dock, const MonitorRect& a) {
  if (dock == "top") return {a.x + a.w / 2, a.y + kDockInset};
  if (dock == "left") return {a.x + kDockInset, a.y + a.h / 2};
  if (dock == "right") return {a.x + a.w - kDockInset, a.y + a.h / 2};
  return {a.x + a.w / 2, a.y + a.h - kDockInset};
}

}  // namespace

std::optional<std::size_t> nearest_monitor(const std::vector<MonitorRect>& monitors, Point point) {
  std::optional<std::size_t> best;
  double best_distance = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (!has_area(monitors[i])) continue;
    double d = squared_distance(monitors[i], point);
    // The first display with an area is taken whatever its distance, so the starting 0 in
    // best_distance is never compared.
    if (!best || d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

Result<Placement> plan_placement(const std::string& dock, double length,
                                 const std::vector<MonitorRect>& monitors, std::size_t primary,
                                 std::optional<Point> centre) {
  std::optional<std::size_t> chosen;
  if (centre) {
    chosen = nearest_monitor(monitors, *centre);
  } else if (primary < monitors.size() && has_area(monitors[primary])) {
    chosen = primary;
  } else {
    // The primary index is out of range or its display has no area. The origin is the primary's
    // top-left corner, so the display nearest to it stands in.
    chosen = nearest_monitor(monitors, {0, 0});
  }
  if (!chosen) return error("no screen");
  const MonitorRect& area = monitors[*chosen];

  // A length of 1000 gives 682 + 18 = 700, and one of 100 gives 280 + 18 = 298.
  double along = std::clamp(length, kMinLength, kMaxLength) + kCapsuleMargins;
  Placement p;
  if (is_upright(dock)) {
    p.width = kThickness;
    // On an area 600 high a bar of 700 shrinks to 576. The inner max keeps a tiny area from
    // yielding a size below the thickness, or a negative one.
    p.height = std::min(along, std::max(kThickness, area.h - kKeptFree));
  } else {
    p.width = std::min(along, std::max(kThickness, area.w - kKeptFree));
    p.height = kThickness;
  }
  Point c = centre ? *centre : default_centre(dock, area);
  // When the window is larger than the area, the area's left or top edge wins.
  p.left = std::max(area.x, std::min(c.x - p.width / 2, area.x + area.w - p.width));
  p.top = std::max(area.y, std::min(c.y - p.height / 2, area.y + area.h - p.height));
  return p;
}

bool is_own_move(std::optional<Point> applied, Point top_left) {
  return applied && std::abs(top_left.x - applied->x) <= kOwnMoveTolerance &&
         std::abs(top_left.y - applied->y) <= kOwnMoveTolerance;
}

}  // namespace wob::bar
