// The scripts the stage thread evaluates in the stage page, and the geometry they are cut to.
// Each calls one page function only when the page defines it. Pure text building: no I/O.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "mac/perches/perch_scan.h"
#include "stage/stage_state.h"

namespace wob::stage {

// The current stage window and main screen, physical pixels, top-left origin, y down.
struct StageGeometry {
  double origin_x = 0, origin_y = 0;  // the stage window's inner position
  double width = 0, height = 0;       // its inner size
  double work_x = 0, work_y = 0, work_width = 0, work_height = 0;  // the main screen less panels
  double scale = 1;                   // the stage window's scale factor
  uint8_t seam_left = 0, seam_right = 0;

  // The scale to divide by: a value that is not a positive finite number counts as 1.
  double divisor() const;
};

// Another application's window in stage points, y up (the page's StageWindow; app is always "").
struct StageWindow {
  int64_t id = 0;
  double x0 = 0, x1 = 0, top = 0, bottom = 0;
};

// The second filter of the window scan: cut to the stage, in stage points; front to back kept.
std::vector<StageWindow> stage_windows(std::span<const perches::PerchCandidate> candidates,
                                       const StageGeometry& geometry);

std::string cast_script(std::span<const std::string> ids);
// Nothing when a number is not finite or the stage has no valid size.
std::optional<std::string> screen_script(const StageGeometry& geometry);
std::string windows_script(std::span<const StageWindow> windows);
std::optional<std::string> pointer_script(double x, double y, bool left_down);
// seconds of idle: nothing for a negative or non-finite reading.
std::optional<std::string> idle_script(const char* function, double seconds);
std::string bool_script(const char* function, bool value);  // stageDark, stageArena
std::string let_go_script();
std::string menu_close_script(const BodyBox& box);
std::string tag_end_script(const char* reason);

}  // namespace wob::stage
