// Process-wide start-up state shared between threads and modules. Header-only, so a module
// (the marker endpoint, the tray, the stage thread) reads it without linking src/main.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace wob {

// 1 from just before the marker port is claimed until just before the tray menu is built; while
// it is 1 the marker endpoint answers every request with an empty 404. Set with exchange, read
// with load.
inline std::atomic<uint8_t> StartingFlag{0};

// 1 while the companions are shown; only the tray's hide item changes it.
inline std::atomic<uint8_t> CompanionsShown{1};

// The argument a relaunch passes to the new copy, so it waits for the old one to free the
// marker port. Compared byte for byte.
inline constexpr std::string_view kRelaunchMarker = "--wobblin-relaunched";

}  // namespace wob
