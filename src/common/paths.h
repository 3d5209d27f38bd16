// Where the program keeps its files, by role, on the XDG base directories:
//   data folder      $XDG_DATA_HOME/<identifier>          (default ~/.local/share)
//   log folder       $XDG_STATE_HOME/<identifier>         (default ~/.local/state)
//   web view data    $XDG_DATA_HOME/webkit/<identifier>
//   login item       $XDG_CONFIG_HOME/autostart/<identifier>.desktop (default ~/.config)
// Every function reads the environment when called, so tests can point HOME and the XDG
// variables at a temporary folder. A relative XDG value is ignored, as the XDG rules say.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"

namespace wob::paths {

inline constexpr std::string_view kIdentifier = "app.wobblin.desktop";
inline constexpr std::string_view kOldIdentifier = "app.nubbleton.desktop";

// The roots: $XDG_DATA_HOME, $XDG_DATA_HOME/webkit, $XDG_STATE_HOME, $XDG_CONFIG_HOME.
Result<std::filesystem::path> data_home();
Result<std::filesystem::path> webkit_home();
Result<std::filesystem::path> state_home();
Result<std::filesystem::path> config_home();

// The program's own folders and files under those roots.
Result<std::filesystem::path> data_dir();
Result<std::filesystem::path> log_dir();
Result<std::filesystem::path> webkit_data_dir();
Result<std::filesystem::path> autostart_file();

}  // namespace wob::paths
