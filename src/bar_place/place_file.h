// "bar-place.json": the centre of the bar the user last chose, {"x":640.0,"y":1006.0}.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bar_place/geometry.h"
#include "common/result.h"

namespace wob::bar {

inline constexpr std::string_view kPlaceFileName = "bar-place.json";

// The point, when the text is a JSON object whose "x" and "y" are both finite numbers.
std::optional<Point> parse_place(std::string_view text);
// Compact, "x" before "y".
std::string format_place(Point centre);

// The file in the data folder, or the error of naming that folder.
Result<std::filesystem::path> bar_place_path();

// None for a missing, unreadable or malformed file.
std::optional<Point> load_place(const std::filesystem::path& file);
// Creates the folder with its parents, writes a temporary file next to the target
// ("bar-place.json.tmp") and renames it over the target.
Status save_place(const std::filesystem::path& file, Point centre);

}  // namespace wob::bar
