// Release versions: "MAJOR.MINOR.PATCH" with an optional "-pre.release" part, compared by the
// semantic-versioning order (a pre-release sorts before its release).
#pragma once

#include <optional>
#include <string_view>

namespace wob::updates::live {

// <0, 0 or >0; fails (returns nullopt) when either text is not such a version.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

}  // namespace wob::updates::live
