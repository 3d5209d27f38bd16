#include "outside_doubles.h"

#include "main/entry_points.h"
#include "main/outside_modules.h"

namespace wob {

testing::ArenaCalls& testing::arena() {
  static ArenaCalls calls;
  return calls;
}

// No desktop in these tests: the bar's button reads as up.
std::unique_ptr<desktop::Desktop> open_system_desktop() { return nullptr; }

bool arena_enabled() { return testing::arena().on; }

Status open_arena_window(shell::App&, const std::optional<std::string>& query) {
  testing::arena().windows.push_back(query);
  return error("arena is off");
}

}  // namespace wob
