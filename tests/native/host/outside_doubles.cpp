#include "outside_doubles.h"

#include "main/outside_modules.h"

namespace wob {

testing::OutsideCalls& testing::outside() {
  static OutsideCalls calls;
  return calls;
}

Status open_team_window(shell::App&, const std::string& page) {
  testing::outside().team_windows.push_back(page);
  return {};
}

void open_bar_home(shell::App& app) {
  testing::outside().bar_home++;
  (void)open_team_window(app, "home");
}

bool arena_enabled() { return testing::outside().arena_on; }

Status open_arena_window(shell::App&, const std::optional<std::string>& query) {
  testing::outside().arena_windows.push_back(query);
  return error("arena is off");
}

Result<nlohmann::json> team_place_request(shell::App&, const std::string& dock, double length) {
  testing::outside().places.push_back({{"dock", dock}, {"length", length}});
  return nlohmann::json(nullptr);
}

void team_drag_request(shell::App&, double grab_x, double grab_y) {
  testing::outside().drags.push_back({{"grabX", grab_x}, {"grabY", grab_y}});
}

}  // namespace wob
