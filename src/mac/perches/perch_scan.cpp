/*
 * Filters a list of desktop windows down to the ones fit to perch on, keeping their order, and
 * turns their bounds from points into whole physical pixels. The cheap tests on layer, owner pid,
 * alpha and size run before the owner lookup by path or name. The scale comes from the display
 * list by a separate function, and both sides fall back to 1 when the scale is unusable.
 */
#include "mac/perches/perch_scan.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace wob::perches {
namespace {

// Rounded half away from zero and saturated to the 64-bit range; NaN gives 0.
int64_t round_saturated(double v) {
  if (std::isnan(v)) return 0;
  double r = std::round(v);
  // As a double this literal becomes 2^63, one past the largest int64_t, so >= is needed to keep
  // the cast below in range.
  if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

constexpr std::array<std::string_view, 7> kSystemExecutables = {
    "Dock", "WindowServer", "WindowManager", "ControlCenter", "NotificationCenter",
    "SystemUIServer", "Spotlight"};
constexpr std::array<std::string_view, 7> kSystemOwnerNames = {
    "Dock", "Window Server", "WindowManager", "Control Center", "Notification Center",
    "SystemUIServer", "Spotlight"};

template <std::size_t N>
bool one_of(std::string_view s, const std::array<std::string_view, N>& names) {
  for (auto n : names) {
    if (s == n) return true;
  }
  return false;
}

}  // namespace

bool is_system_ui_owner(const desktop::WindowInfo& window) {
  const std::string path = window.owner_path.value_or("");
  // The display name decides only when no path is known; with a path, a program named "Dock"
  // outside /System/ is still kept.
  if (path.empty()) return one_of(window.owner_name, kSystemOwnerNames);
  if (path.size() < 8 || path.compare(0, 8, "/System/") != 0) return false;
  return one_of(std::string_view(path).substr(path.rfind('/') + 1), kSystemExecutables);
}

std::vector<PerchCandidate> keep_perch_windows(std::span<const desktop::WindowInfo> windows,
                                               int32_t self_pid, double pixel_scale) {
  double d = std::isfinite(pixel_scale) && pixel_scale > 0 ? pixel_scale : 1.0;
  std::vector<PerchCandidate> out;
  for (const auto& w : windows) {
    if (out.size() >= kMaxCandidates) break;
    const auto& b = w.bounds;
    // The negated comparisons also drop NaN, which would slip through tests written as alpha <= 0
    // or width < 64.
    if (w.layer != 0 || w.pid == self_pid || !(w.alpha > 0) || !(b.width >= 64) ||
        !(b.height >= 32)) {
      continue;
    }
    if (is_system_ui_owner(w)) continue;
    // Edges are scaled from the sum, not from a rounded width, so windows that touch still touch:
    // at scale 1.5, x 33 and width 65 give left 50 (49.5) and right 147.
    out.push_back({static_cast<int64_t>(w.id), round_saturated(d * b.x), round_saturated(d * b.y),
                   round_saturated(d * (b.x + b.width)), round_saturated(d * (b.y + b.height))});
  }
  return out;
}

double scan_pixel_scale(std::span<const desktop::Display> displays) {
  const desktop::Display* main = nullptr;
  for (const auto& d : displays) {
    const auto& b = d.bounds;
    // Half-open test: a display at x -1920 with width 1920 ends at 0 and does not hold the origin.
    if (b.x <= 0 && 0 < b.x + b.width && b.y <= 0 && 0 < b.y + b.height) {
      main = &d;
      break;
    }
  }
  if (!main) {
    for (const auto& d : displays) {
      if (d.main) main = &d;
    }
  }
  if (!main || !std::isfinite(main->scale) || main->scale < 1) return 1.0;
  return main->scale;
}

}  // namespace wob::perches
