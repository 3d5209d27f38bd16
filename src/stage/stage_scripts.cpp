/*
 * Turns desktop geometry in physical pixels, y down, into stage points, y up, and renders it as
 * JavaScript text. stage_windows filters and converts the scanned windows, and windows_script
 * prints its result. The script builders all end in call, so a page without the function ignores
 * the script. Where a number cannot be printed, screen_script and pointer_script give nothing,
 * while windows_script drops just that record.
 */
#include "stage/stage_scripts.h"

#include <algorithm>
#include <cmath>

#include "stage/js_number.h"

namespace wob::stage {
namespace {

// Both arguments are pasted in unescaped, so args must already be valid JavaScript: "stageCast"
// with "[]" becomes window.stageCast && stageCast([]).
std::string call(const char* function, const std::string& args) {
  return std::string("window.") + function + " && " + function + "(" + args + ")";
}

}  // namespace

double StageGeometry::divisor() const { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

std::vector<StageWindow> stage_windows(std::span<const perches::PerchCandidate> candidates,
                                       const StageGeometry& g) {
  const double s = g.divisor();
  const double H = g.height / s, W = g.width / s;
  std::vector<StageWindow> out;
  for (const auto& c : candidates) {
    double x0 = (static_cast<double>(c.left) - g.origin_x) / s;
    double x1 = (static_cast<double>(c.right) - g.origin_x) / s;
    double yt = (static_cast<double>(c.top) - g.origin_y) / s;
    double yb = (static_cast<double>(c.bottom) - g.origin_y) / s;
    // Size is tested on the whole window, not on its visible part, and the kept coordinates are
    // not clipped, so x0 may be negative. The strict comparisons keep a window that just touches
    // an edge.
    if (x1 - x0 < 120 || yb - yt < 80 || yb < 0 || yt > H || x0 > W || x1 < 0) continue;
    // Subtracting from H flips y: with H 1000, a window from yt 100 to yb 500 is stored as top
    // 900, bottom 500.
    out.push_back({c.number, x0, x1, H - yt, H - yb});
  }
  return out;
}

std::string cast_script(std::span<const std::string> ids) {
  std::string list = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i) list += ',';
    list += '"' + ids[i] + '"';  // catalogue ids: no quote or backslash in them
  }
  return call("stageCast", list + "]");
}

std::optional<std::string> screen_script(const StageGeometry& g) {
  const double s = g.divisor();
  const double W = g.width / s, H = g.height / s;
  // Must come before the clamping, which needs an upper bound that is not negative.
  if (!(std::isfinite(W) && W > 0 && std::isfinite(H) && H > 0)) return std::nullopt;
  // The argument order matters: std::max(0.0, v) gives 0 when v is NaN, so an unusable work area
  // becomes 0 rather than spoiling the script.
  auto clamp = [](double v, double hi) { return std::min(hi, std::max(0.0, v)); };
  // At scale 1, a stage 1080 high at y 0 with a work area 1000 high at y 32 gives floor 48 and
  // menu 32.
  const double values[6] = {
      W,
      H,
      clamp((g.origin_y + g.height - (g.work_y + g.work_height)) / s, H),  // floor: a bottom dock
      clamp((g.work_y - g.origin_y) / s, H),                                // menu: a top panel
      clamp((g.work_x - g.origin_x) / s, W),
      clamp((g.work_x + g.work_width - g.origin_x) / s, W),
  };
  auto n = js_number_list(values);
  if (!n) return std::nullopt;
  const auto& v = *n;
  return call("stageScreen", "{w:" + v[0] + ",h:" + v[1] + ",floor:" + v[2] + ",menu:" + v[3] +
                                 ",left:" + v[4] + ",right:" + v[5] +
                                 ",seamL:" + std::to_string(g.seam_left ? 1 : 0) +
                                 ",seamR:" + std::to_string(g.seam_right ? 1 : 0) + "}");
}

std::string windows_script(std::span<const StageWindow> windows) {
  std::string list = "[";
  bool first = true;
  for (const auto& w : windows) {
    const double values[4] = {w.x0, w.x1, w.top, w.bottom};
    auto n = js_number_list(values);
    if (!n) continue;  // a record with a value that is not finite is left out
    if (!first) list += ',';
    first = false;
    const auto& v = *n;
    list += "{\"id\":" + std::to_string(w.id) + ",\"x0\":" + v[0] + ",\"x1\":" + v[1] +
            ",\"top\":" + v[2] + ",\"bottom\":" + v[3] + ",\"app\":\"\"}";
  }
  return call("stageWindows", list + "]");
}

std::optional<std::string> pointer_script(double x, double y, bool left_down) {
  auto sx = js_number(x), sy = js_number(y);
  if (!sx || !sy) return std::nullopt;
  return call("stagePointer", *sx + "," + *sy + "," + (left_down ? "1" : "0"));
}

std::optional<std::string> idle_script(const char* function, double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
  // Capped before the cast, since converting a double beyond the uint32_t range is undefined. The
  // cast drops fractions of a millisecond: 1.23456 s is sent as 1.234.
  double ms = std::min(seconds * 1000.0, 4294967295.0);
  auto whole = static_cast<uint32_t>(ms);
  return call(function, *js_number(whole / 1000.0));
}

std::string bool_script(const char* function, bool value) {
  return call(function, value ? "true" : "false");
}

std::string let_go_script() { return call("stageLetGo", ""); }

std::string menu_close_script(const BodyBox& b) {
  return call("stageMenuClose", "[" + json_number(b.x0) + "," + json_number(b.x1) + "," +
                                    json_number(b.y0) + "," + json_number(b.y1) + "]");
}

// reason is quoted but not escaped, so it must hold no quote, backslash or line break.
std::string tag_end_script(const char* reason) {
  return call("stageTagEnd", std::string("\"") + reason + "\"");
}

}  // namespace wob::stage
