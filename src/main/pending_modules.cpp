// Entry points of modules that have not landed yet: each is empty until its module defines it,
// and its line goes when that happens.
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "main/entry_points.h"
#include "overlay/marker.h"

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

void carry_old_data_folders() {}                                        // src/main/migrate
void install_space_change_hook(shell::App&, desktop::Desktop&) {}        // src/mac/spaces
void refresh_login_item() {}                                            // src/mac/autostart
std::string first_update_key() { return {}; }                           // src/updates
Status start_update_thread(shell::App&, desktop::Desktop&) { return {}; }  // src/updates
Status build_tray(shell::App&) { return {}; }                           // src/main/tray
Status start_stage_thread(shell::App&, desktop::Desktop&) { return {}; }   // src/stage
Result<nlohmann::json> handle_stage_post(shell::App&, const shell::CommandCall& c) {  // src/stage
  return shell::unknown_command(c.name);
}
Result<nlohmann::json> invoke_commands(shell::App&, const shell::CommandCall& c) {  // src/main/commands
  return shell::unknown_command(c.name);
}
void open_arena_at_start(shell::App&) {}                                // src/arena

}  // namespace wob

// src/overlay fills these; until then the plain claim of the port, so one copy holds it.
namespace wob::overlay {

Listener& Listener::operator=(Listener&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

Listener::~Listener() {
  if (fd_ >= 0) ::close(fd_);
}

Result<Listener> claim_marker_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return error(std::strerror(errno));
  Listener listener(fd);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(kMarkerPort);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 32) != 0) {
    return error(std::strerror(errno));
  }
  return listener;
}
bool probe_marker_port() { return false; }
void serve_marker_port(Listener listener) {
  (void)listener;  // held, unanswered, for the rest of the process
  for (;;) ::pause();
}

}  // namespace wob::overlay
