// Entry points of modules that have not landed yet: each is empty until its module defines it,
// and its line goes when that happens.
#include <cstdlib>
#include <string_view>

#include "main/entry_points.h"
#include "main/outside_modules.h"

namespace wob {

// src/desktop/x11 fills it; until then an empty desktop: no windows, no displays, no input.
namespace {
class PendingDesktop final : public desktop::Desktop {
 public:
  Result<std::vector<desktop::WindowInfo>> windows() override { return std::vector<desktop::WindowInfo>{}; }
  bool button_down(desktop::Button) override { return false; }
  double seconds_since_input() override { return 0; }
  double seconds_since_key() override { return 0; }
  std::vector<desktop::Display> displays() override { return {}; }
  std::optional<int32_t> frontmost_pid() override { return std::nullopt; }
  int32_t window_level(desktop::WindowLevelKey) override { return 0; }
  bool dark_mode() override { return false; }
  void watch_desktop_changes(std::function<void()>) override {}
  Status make_panel(void*) override { return {}; }
  Status activate_pid(int32_t) override { return {}; }
};
}  // namespace
std::unique_ptr<desktop::Desktop> open_system_desktop() { return std::make_unique<PendingDesktop>(); }

void install_space_change_hook(shell::App&, desktop::Desktop&) {}        // src/mac/spaces
std::string first_update_key() { return {}; }                           // src/updates
Status start_update_thread(shell::App&, desktop::Desktop&) { return {}; }  // src/updates
Status start_stage_thread(shell::App&, desktop::Desktop&) { return {}; }   // src/stage
Result<nlohmann::json> handle_stage_post(shell::App&, const shell::CommandCall& c) {  // src/stage
  return shell::unknown_command(c.name);
}
void open_arena_at_start(shell::App&) {}                                // src/arena
bool arena_enabled() {                                                  // src/arena
  const char* v = std::getenv("WOBBLIN_ARENA");
  return !(v && std::string_view(v) == "0");
}
Status open_arena_window(shell::App&, const std::optional<std::string>&) { return error("arena is off"); }  // src/arena

}  // namespace wob
