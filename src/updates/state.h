// The update thread's persistent state, "updates.json" in the data folder, and the start counter
// that tells a version which keeps ending soon after start.
//
// Thread contract: owned by the update thread alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "updates/files.h"

namespace wob::updates {

inline constexpr std::string_view kStateFileName = "updates.json";
inline constexpr std::string_view kPackageFileName = "update.pkg";

struct PendingUpdate {
  std::string version;
  nlohmann::json json;  // the release manifest verbatim
  uint32_t tries = 0;   // installs started
  bool operator==(const PendingUpdate&) const = default;
};

struct GaveUp {
  std::string version;  // empty: none
  uint64_t at = 0;      // Unix seconds
  bool operator==(const GaveUp&) const = default;
};

struct UpdateState {
  std::string boot_version;
  uint32_t boot_starts = 0;
  std::optional<PendingUpdate> pending;
  uint64_t last_check = 0;  // Unix seconds, 0 = never
  GaveUp gave_up;
  std::optional<uint8_t> bucket;  // 0..99
  bool operator==(const UpdateState&) const = default;
};

struct UpdatePaths {
  std::filesystem::path state;    // updates.json
  std::filesystem::path package;  // update.pkg
  static UpdatePaths in(const std::filesystem::path& data_dir) {
    return {data_dir / kStateFileName, data_dir / kPackageFileName};
  }
};

// Member by member: what cannot be read takes its default; unknown members are dropped.
UpdateState parse_update_state(std::string_view text);
// Compact JSON of the whole state.
std::string format_update_state(const UpdateState& state);

// Never fails: a missing or unreadable file reads as all defaults.
UpdateState load_update_state(Files& files, const std::filesystem::path& path);
// Errors are ignored: the state in memory goes on and is written again at the next save.
void save_update_state(Files& files, const std::filesystem::path& path, const UpdateState& state);

// Counts this start of `current_version`; true when it is a bad start (at least the third start
// in a row that did not reach 60 s of run time).
bool count_boot_start(UpdateState& state, std::string_view current_version);

}  // namespace wob::updates
