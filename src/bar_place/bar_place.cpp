#include "bar_place/bar_place.h"

#include <memory>

#include "bar_place/bar_window.h"
#include "main/entry_points.h"

namespace wob {
namespace {

// The process's bar, made on the main thread by the first bar call, before any of its threads.
// Its left button comes from a desktop of its own: a private connection its threads may read.
bar::BarContext& context() {
  static bar::BarContext ctx;
  static std::unique_ptr<desktop::Desktop> desktop = [] {
    auto d = open_system_desktop();
    if (d) ctx.left_button = [raw = d.get()] { return raw->button_down(desktop::Button::left); };
    return d;
  }();
  return ctx;
}

}  // namespace

Status open_team_window(shell::App& app, const std::string& page) {
  return bar::open_team_window(context(), app, page);
}

void open_bar_home(shell::App& app) { (void)open_team_window(app, "home"); }

Result<nlohmann::json> team_place_request(shell::App& app, const std::string& dock, double length) {
  return bar::place_request(context(), app, dock, length);
}

void team_drag_request(shell::App& app, double grab_x, double grab_y) {
  bar::page_drag(context(), app, grab_x, grab_y);
}

}  // namespace wob
