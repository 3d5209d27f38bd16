// The tray icon "main" and its menu: hide/show all companions, open the bar, one submenu per
// companion, the arena, quit. Its image turns pale while no companion is on the desktop.
//
// Threads: main thread, except tray_images() and make_dim_tray_icons() (any thread).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/result.h"
#include "shell/shell.h"

namespace wob {

inline constexpr uint32_t kTrayGlyphSize = 36;

// Glyph forms: the Linux tray does not tint template images, so the glyph comes in a dark form
// (for light panels) and a light one (for dark panels).
enum class GlyphForm { dark, light };

// The built-in 36 x 36 RGBA glyph of one form: one colour, shape in the alpha channel.
shell::Image tray_glyph(GlyphForm form);

// [0] the glyph unchanged, [1] the dimmed copy: each alpha a becomes round(a * 0.45), computed in
// integers as (45a + 50) / 100; colour bytes unchanged.
std::array<shell::Image, 2> make_dim_tray_icons(const shell::Image& glyph);

// Set once on first use: per form, the normal and the dimmed image.
struct TrayImages {
  std::array<shell::Image, 2> dark;
  std::array<shell::Image, 2> light;
};
const TrayImages& tray_images();

// Menu entries: an enabled item, a separator.
shell::MenuItem menu_item(std::string id, std::string text);
shell::MenuItem menu_separator();

// Builds the menu and the tray icon with the handler, then shows the normal image; from then on
// a change of the desktop's theme redraws the image shown in the form that suits it.
Status build_tray(shell::App& app);

// The shell's menu handler: "quit", "hide", "stage:...", "arena", "settings"; others ignored.
void on_menu_event(shell::App& app, const std::string& id);

// index 0 normal, 1 dimmed, in the form that suits the desktop's theme. Failures are ignored.
void set_tray_icon(shell::App& app, int index);

// Dimmed while the companions are hidden or none is wanted on the stage, else normal.
void refresh_tray_icon(shell::App& app);

}  // namespace wob
