// Polls a condition until it holds or a generous time is up: a busy machine runs a child process
// or another thread late, so waits are for the condition, never for a fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace wob::testing {

// True once ok() held; false when it still did not after `limit`.
inline bool wait_until(const std::function<bool()>& ok,
                       std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!ok()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace wob::testing
