// The first stage of the perchable window scan: other applications' ordinary windows, in global
// physical pixels, front to back. The stage loop cuts them to the stage afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "desktop/desktop.h"

namespace wob::perches {

inline constexpr std::size_t kMaxCandidates = 200;

// Global physical pixels, top-left origin, y down.
struct PerchCandidate {
  int64_t number = 0;
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// Whether a window's owner is one of the system's interface processes (never a perch).
bool is_system_ui_owner(const desktop::WindowInfo& window);

// Layer 0, not ours, visible, at least 64 x 32 points, not the system's interface; converted
// with the pixel scale. Stops after kMaxCandidates.
std::vector<PerchCandidate> keep_perch_windows(std::span<const desktop::WindowInfo> windows,
                                               int32_t self_pid, double pixel_scale);

// The pixel scale of the main display (the one holding the global point (0, 0), else the one
// marked main): physical pixels per point, never below 1.
double scan_pixel_scale(std::span<const desktop::Display> displays);

}  // namespace wob::perches
