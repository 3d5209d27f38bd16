/*
 * Turns the update state into JSON text and back, and counts how often a version was started.
 * Loading parses what the file holds into a fresh state, so a member of the wrong type costs only
 * its own part; saving formats the whole state and hands it to the atomic write. The counter
 * changes only the state in memory, so the caller has to save it for the count to outlive the run.
 */
#include "updates/state.h"

#include <algorithm>
#include <limits>

namespace wob::updates {
namespace {

using Json = nlohmann::json;

// "Integer" in the file: a number written without sign, fraction or exponent, which is what the
// parser keeps as an unsigned number (a negative one is signed, the rest are floating).
std::optional<uint64_t> integer_member(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<uint64_t>();
}

std::string string_member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

UpdateState parse_update_state(std::string_view text) {
  UpdateState state;
  // With exceptions turned off, text that is not JSON comes back as a discarded value, and the
  // caller gets the defaults.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return state;

  state.last_check = integer_member(root, "last_check").value_or(0);
  state.boot_version = string_member(root, "boot_version");
  // The cap is applied in 64 bits, before the cast: 4294967296 becomes 1000 here, where a bare
  // cast would make it 0.
  state.boot_starts = static_cast<uint32_t>(std::min<uint64_t>(integer_member(root, "boot_starts").value_or(0), 1000));
  // 99 is kept, while 100 leaves the bucket empty instead of being folded into the range.
  if (auto bucket = integer_member(root, "bucket"); bucket && *bucket < 100) state.bucket = static_cast<uint8_t>(*bucket);

  if (auto it = root.find("pending"); it != root.end() && it->is_object()) {
    auto version = it->find("version");
    auto json = it->find("json");
    // Version and manifest belong together: if either is missing or of the wrong type, the pending
    // update is dropped whole, whereas an unreadable count of tries just reads as 0.
    if (version != it->end() && version->is_string() && json != it->end() && json->is_object()) {
      const uint64_t tries = integer_member(*it, "tries").value_or(0);
      state.pending = PendingUpdate{version->get<std::string>(), *json,
                                    static_cast<uint32_t>(std::min<uint64_t>(tries, std::numeric_limits<uint32_t>::max()))};
    }
  }
  if (auto it = root.find("gave_up"); it != root.end() && it->is_object()) {
    state.gave_up.version = string_member(*it, "version");
    state.gave_up.at = integer_member(*it, "at").value_or(0);
  }
  return state;
}

std::string format_update_state(const UpdateState& state) {
  Json root = {{"last_check", state.last_check}, {"boot_version", state.boot_version}, {"boot_starts", state.boot_starts}};
  if (state.bucket) root["bucket"] = *state.bucket;
  if (state.pending)
    root["pending"] = {{"version", state.pending->version}, {"json", state.pending->json}, {"tries", state.pending->tries}};
  if (!state.gave_up.version.empty()) root["gave_up"] = {{"version", state.gave_up.version}, {"at", state.gave_up.at}};
  return root.dump();
}

UpdateState load_update_state(Files& files, const std::filesystem::path& path) {
  auto text = files.read(path);
  return text ? parse_update_state(text.value()) : UpdateState{};
}

void save_update_state(Files& files, const std::filesystem::path& path, const UpdateState& state) {
  (void)files.write_atomically(path, format_update_state(state));
}

bool count_boot_start(UpdateState& state, std::string_view current_version) {
  if (state.boot_version != current_version) {
    state.boot_version = std::string(current_version);
    state.boot_starts = 1;
    return false;
  }
  // The count before this start decides: the first two starts of a version give false, the third
  // finds 2 here and gives true. The increment stops at the maximum, because wrapping to 0 would
  // make the version look new.
  const uint32_t earlier = state.boot_starts;
  if (state.boot_starts < std::numeric_limits<uint32_t>::max()) ++state.boot_starts;
  return earlier > 1;
}

}  // namespace wob::updates
