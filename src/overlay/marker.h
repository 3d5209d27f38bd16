// The single-instance marker endpoint on 127.0.0.1:37421: claimed at start, served by the
// "overlay" thread, probed by a second copy to learn that the program already runs.
#pragma once

#include <cstdint>

#include "common/result.h"

namespace wob::overlay {

inline constexpr uint16_t kMarkerPort = 37421;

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
// Serves the endpoint until the process ends; the body of the "overlay" thread.
void serve_marker_port(Listener listener);

}  // namespace wob::overlay
