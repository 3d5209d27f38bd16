// stage_post: the one command of the stage page. Each message name has a value rule; a breach is
// answered with its fixed error text and changes nothing. Runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "stage/stage_state.h"

namespace wob::stage {

using Json = nlohmann::json;

// What "choose" needs from the stage menu ids.
struct PetMenuAccess {
  enum class Kind { not_a_stage_item, not_a_pet_item, pet_item };
  std::function<Kind(const std::string& id)> classify;
  // Runs an accepted pet-menu item (after every lock is released).
  std::function<void(const std::string& id)> run;
};

struct StagePostContext {
  std::function<uint64_t()> now = now_ms;
  std::function<void(const std::string& line)> write_log;  // receives the cleaned, cut line
  PetMenuAccess menu;
};

// A JSON array of four finite numbers with x0 <= x1 and y0 <= y1.
std::optional<BodyBox> parse_box(const Json& value);
// A JSON array whose every element passes parse_box.
std::optional<std::vector<BodyBox>> parse_boxes(const Json& value);

// window: the label of the calling web view. Returns null, or the error text.
Result<Json> stage_post(const std::string& window, const std::string& name, const Json& v,
                        const StagePostContext& context);

}  // namespace wob::stage
