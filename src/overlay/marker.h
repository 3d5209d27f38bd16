// The single-instance marker endpoint on 127.0.0.1:37421: claimed at start, served by the
// "overlay" thread, probed by a second copy to learn that the program already runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wob::overlay {

inline constexpr uint16_t kMarkerPort = 37421;

// The fixed line every answer carries and the probe looks for (letter case aside).
inline constexpr std::string_view kMarkerHeader = "X-Wobblin-Instance: app.wobblin.desktop";

// Connections being handled; at most kMaxConnections at once.
inline std::atomic<uint32_t> MarkerConnections{0};
inline constexpr uint32_t kMaxConnections = 32;

// An owned listening socket (close-on-exec).
class Listener {
 public:
  explicit Listener(int fd = -1) : fd_(fd) {}
  Listener(Listener&& o) noexcept : fd_(o.release()) {}
  Listener& operator=(Listener&& o) noexcept;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener();
  int fd() const { return fd_; }
  int release() { int f = fd_; fd_ = -1; return f; }

 private:
  int fd_;
};

Result<Listener> claim_marker_port();
// True when the holder of the port answered with this program's marker header.
bool probe_marker_port();
// Serves the endpoint until the process ends; the body of the "overlay" thread. While
// StartingFlag (main/process_state.h) is 1 every answer is an empty 404 that still carries the
// marker, so a copy started during start-up quits as well.
void serve_marker_port(Listener listener);

// --- the pieces above, on any loopback port (tests use port 0)
Result<Listener> claim_loopback_port(uint16_t port);
uint16_t local_port(const Listener& listener);
bool probe_port(uint16_t port, std::chrono::milliseconds budget = std::chrono::milliseconds(800));
// One connection: 5 s deadline and socket time-outs (shorter in tests); releases its count.
void serve_marker_connection(std::atomic<uint32_t>& count, int socket,
                             std::chrono::milliseconds limit = std::chrono::seconds(5));
// The whole answer (header block and, unless the method is "HEAD", the body).
// host is the last Host value (empty when there was none).
std::string marker_answer(bool starting, std::string_view method, std::string_view host);
// Whether the bytes an answer brought hold the marker line (ASCII case ignored).
bool has_marker_line(std::string_view answer);

}  // namespace wob::overlay
