#include "stage/stage_state.h"

#include <chrono>

namespace wob::stage {
namespace {

std::mutex menu_mutex;
MenuState menu_state;
std::mutex tag_mutex;
TagState tag_state;

}  // namespace

Locked<MenuState> lock_menu_state() { return {menu_mutex, menu_state}; }
Locked<TagState> lock_tag_state() { return {tag_mutex, tag_state}; }

void reset_menu_state() { *lock_menu_state() = MenuState{}; }

uint64_t now_ms() {
  // steady_clock is CLOCK_MONOTONIC here, which does not advance while the machine sleeps.
  static const auto start = std::chrono::steady_clock::now();  // taken once, at the first call
  auto elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace wob::stage
