#include "bar_place/bar_place.h"

#include <memory>

#include "bar_place/bar_window.h"
#include "main/entry_points.h"
#include "stage/stage_state.h"

namespace wob {
namespace {

// The process's bar, made on the main thread by the first bar call, before any of its threads.
// Its left button comes from a desktop of its own: a private connection its threads may read.
struct ProcessBar {
  bar::BarContext ctx;
  std::unique_ptr<desktop::Desktop> desktop = open_system_desktop();
  ProcessBar() {
    ctx.hidden_for_tag = &stage::bar_hidden_for_tag;  // the stage swaps it around a Play Tag round
    if (desktop) ctx.left_button = [d = desktop.get()] { return d->button_down(desktop::Button::left); };
  }
};

bar::BarContext& context() {
  static ProcessBar bar;
  return bar.ctx;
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
