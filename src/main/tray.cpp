/*
 * Draws the tray glyph, builds the tray menu and acts on its entries. build_tray creates the icon
 * and registers two callbacks, one for menu clicks and one for theme changes. Both can lead to
 * refresh_tray_icon, which chooses normal or dimmed from CompanionsShown and the wanted
 * characters; set_tray_icon then chooses the dark or light form from the desktop theme. The images
 * are drawn once and kept by tray_images.
 */
#include "main/tray.h"

#include <cmath>
#include <optional>

#include "bar_place/bar_place.h"
#include "main/outside_modules.h"
#include "main/process_state.h"
#include "stage/cast_state.h"
#include "stage/stage_menu.h"

namespace wob {
namespace {

constexpr const char* kHideText = "Hide Wobblins";
constexpr const char* kShowText = "Show Wobblins";

// The glyph's outline in pixel units (36 x 36, y down): a round body with two pointed ears, two eyes
// and a smile cut out, so it still reads as a friendly face at 16 px.
bool inside_glyph(double x, double y) {
  auto in_circle = [&](double cx, double cy, double r) {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  };
  // Each value tells by its sign on which side of one edge the point lies. Mixed signs mean
  // outside; zero, on an edge, counts as inside. This works for either corner order, which the two
  // mirrored ears need.
  auto in_triangle = [&](double ax, double ay, double bx, double by, double cx, double cy) {
    double d1 = (x - bx) * (ay - by) - (ax - bx) * (y - by);
    double d2 = (x - cx) * (by - cy) - (bx - cx) * (y - cy);
    double d3 = (x - ax) * (cy - ay) - (cx - ax) * (y - ay);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
  };
  // An ellipse around (18, 21.5) that spans x from 3.5 to 32.5 and y from 9 to 34.
  double ex = (x - 18) / 14.5, ey = (y - 21.5) / 12.5;
  bool body = ex * ex + ey * ey <= 1.0;
  bool ears = in_triangle(5, 16, 8.5, 2.5, 16, 11) || in_triangle(31, 16, 27.5, 2.5, 20, 11);
  bool eyes = in_circle(12.5, 20.5, 2.75) || in_circle(23.5, 20.5, 2.75);
  double from_mouth = std::hypot(x - 18, y - 23.5);
  // A ring 1.4 units thick around (18, 23.5), of which y > 25 leaves only the lower arc.
  bool smile = y > 25 && from_mouth > 3.2 && from_mouth < 4.6;
  return (body || ears) && !eyes && !smile;
}

}  // namespace

shell::Image tray_glyph(GlyphForm form) {
  constexpr uint32_t n = kTrayGlyphSize;
  constexpr int kSamples = 4;  // 4 x 4 samples a pixel for smooth edges
  const uint8_t colour = form == GlyphForm::dark ? 0 : 255;
  shell::Image image{n, n, std::vector<uint8_t>(n * n * 4)};
  for (uint32_t py = 0; py < n; ++py) {
    for (uint32_t px = 0; px < n; ++px) {
      int covered = 0;
      // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel in each direction, so none falls
      // on its border.
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          covered += inside_glyph(px + (sx + 0.5) / kSamples, py + (sy + 0.5) / kSamples);
      uint8_t* p = &image.rgba[(py * n + px) * 4];
      p[0] = p[1] = p[2] = colour;
      // Adding 8, half of 16, rounds to nearest: 8 covered samples give 2048 / 16 = 128, and all
      // 16 give 255.
      p[3] = static_cast<uint8_t>((covered * 255 + 8) / (kSamples * kSamples));
    }
  }
  return image;
}

std::array<shell::Image, 2> make_dim_tray_icons(const shell::Image& glyph) {
  std::array<shell::Image, 2> images{glyph, glyph};
  // Starts at 3 and steps by 4 to touch only alpha bytes. A full 255 becomes 11525 / 100 = 115.
  for (size_t i = 3; i < images[1].rgba.size(); i += 4) {
    unsigned a = images[1].rgba[i];
    images[1].rgba[i] = static_cast<uint8_t>((45 * a + 50) / 100);
  }
  return images;
}

const TrayImages& tray_images() {
  static const TrayImages images{make_dim_tray_icons(tray_glyph(GlyphForm::dark)),
                                 make_dim_tray_icons(tray_glyph(GlyphForm::light))};
  return images;
}

void set_tray_icon(shell::App& app, int index) {
  Result<shell::Theme> theme = app.desktop_theme();
  // A theme that cannot be read is treated as light and gets the dark glyph.
  bool dark_panel = theme.ok() && theme.value() == shell::Theme::dark;
  const std::array<shell::Image, 2>& pair = dark_panel ? tray_images().light : tray_images().dark;
  (void)app.set_tray_image(pair[index == 1 ? 1 : 0]);
}

void refresh_tray_icon(shell::App& app) {
  bool dim = CompanionsShown.load() == 0 || wanted_characters().empty();
  set_tray_icon(app, dim ? 1 : 0);
}

shell::MenuItem menu_item(std::string id, std::string text) {
  shell::MenuItem item;
  item.id = std::move(id);
  item.text = std::move(text);
  return item;
}

shell::MenuItem menu_separator() {
  shell::MenuItem item;
  item.separator = true;
  return item;
}

Status build_tray(shell::App& app) {
  std::vector<shell::MenuItem> menu;
  menu.push_back(menu_item("hide", kHideText));
  menu.push_back(menu_item("settings", "Open Wobblin bar"));
  for (shell::MenuItem& submenu : build_stage_menu(app)) menu.push_back(std::move(submenu));
  if (arena_enabled()) menu.push_back(menu_item("arena", "Arena"));
  menu.push_back(menu_separator());
  menu.push_back(menu_item("quit", "Quit Wobblin"));

  shell::TrayOptions options;
  options.id = "main";
  options.tooltip = "Wobblin: Desktop Companions that live on your screen. Collect your Wobblins.";
  options.menu = std::move(menu);
  options.image = tray_images().dark[0];
  // The callbacks keep a reference to app, so the shell must outlive the tray.
  options.on_menu = [&app](const std::string& id) { on_menu_event(app, id); };
  if (Status made = app.create_tray(options); !made) return made;
  // The tray was created with the dark form whatever the theme, so the suitable form is set at
  // once.
  set_tray_icon(app, 0);
  // The glyph's form follows the theme as it changes, as a tinted template image would.
  app.watch_desktop_theme([&app] { refresh_tray_icon(app); });
  return {};
}

void on_menu_event(shell::App& app, const std::string& id) {
  if (id == "quit") {
    app.exit(0);
  } else if (id == "hide") {
    // The label names what the next click will do: hiding turns it to "Show Wobblins". The flag
    // has to change before the refresh, which reads it to choose the image.
    uint8_t shown = CompanionsShown.load();
    (void)app.set_menu_item_text("hide", shown ? kShowText : kHideText);
    CompanionsShown.exchange(shown ? 0 : 1);
    refresh_tray_icon(app);
  } else if (id.starts_with("stage:")) {
    if (std::optional<StageAction> action = parse_stage_menu_id(id)) run_stage_action(app, *action);
  } else if (id == "arena") {
    (void)open_arena_window(app, std::nullopt);
  } else if (id == "settings") {
    (void)open_team_window(app, "home");
  }
}

}  // namespace wob
