// Stand-ins for the bar and arena modules the host calls into, recording each call.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wob::testing {

struct OutsideCalls {
  std::vector<std::string> team_windows;  // pages open_team_window was asked for
  int bar_home = 0;                       // open_bar_home calls
  std::vector<std::optional<std::string>> arena_windows;
  bool arena_on = true;
  std::vector<nlohmann::json> places;  // {dock, length}
  std::vector<nlohmann::json> drags;   // {grabX, grabY}
};

OutsideCalls& outside();

}  // namespace wob::testing
