#include "outside_doubles.h"

#include "main/outside_modules.h"

namespace wob {

testing::ArenaCalls& testing::arena() {
  static ArenaCalls calls;
  return calls;
}

bool arena_enabled() { return testing::arena().on; }

Status open_arena_window(shell::App&, const std::optional<std::string>& query) {
  testing::arena().windows.push_back(query);
  return error("arena is off");
}

}  // namespace wob
