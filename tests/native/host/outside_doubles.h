// A stand-in for the arena module the tray calls into, recording each call.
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
