// Which companions are on the desktop: the list of those put away (the tray's hide switch is
// CompanionsShown, main/process_state.h). Process-wide, memory only: every start shows every
// companion.
//
// Threads: any. The cast lock is held only while plain values are read or written: never together
// with another stage lock, never across a shell call, a script evaluation or a file access.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace wob {

struct CastState {
  std::vector<std::string> away;  // ids put away, in the order they were put away
};

// The cast record with its lock held for as long as the handle lives.
class CastLock {
 public:
  CastState& operator*() const { return *state_; }
  CastState* operator->() const { return state_; }

 private:
  friend CastLock lock_cast_state();
  CastLock(std::mutex& m, CastState& s) : lock_(m), state_(&s) {}
  std::unique_lock<std::mutex> lock_;
  CastState* state_;
};

CastLock lock_cast_state();

// The catalogue ids not put away, in catalogue order (read under the cast lock).
std::vector<std::string> wanted_characters();

}  // namespace wob
