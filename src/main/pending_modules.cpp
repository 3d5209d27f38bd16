// Entry points of modules that have not landed yet: each is empty until its module defines it,
// and its line goes when that happens.
#include <cstdlib>
#include <string_view>

#include "main/entry_points.h"
#include "main/outside_modules.h"

namespace wob {

void open_arena_at_start(shell::App&) {}                                // src/arena
bool arena_enabled() {                                                  // src/arena
  const char* v = std::getenv("WOBBLIN_ARENA");
  return !(v && std::string_view(v) == "0");
}
Status open_arena_window(shell::App&, const std::optional<std::string>&) { return error("arena is off"); }  // src/arena

}  // namespace wob
