// Stand-ins for what the host's tests link without: the arena module the tray calls into
// (recording each call) and the system desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wob::testing {

struct ArenaCalls {
  std::vector<std::optional<std::string>> windows;  // queries open_arena_window was given
  bool on = true;
};

ArenaCalls& arena();

}  // namespace wob::testing
