// The fixed companion catalogue: which characters exist and, per kind, the commands the menus
// offer. Constant data; safe from any thread.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace wob {

struct CharacterRow {
  std::string_view id;
  std::string_view name;  // display name
  std::string_view kind;
};

struct StageCommandRow {
  std::string_view id;     // unique within its kind only
  std::string_view label;  // tray submenu text
  std::string_view text;   // the command text the companion page obeys
};

// hero-korrin, bluebird, cat-tufton, hero-tavish: the cast order everywhere on the native side.
std::span<const CharacterRow> catalogue();

// Exact, case-sensitive lookups; nothing (or an empty list) for anything else.
std::optional<CharacterRow> find_character(std::string_view id);
std::span<const StageCommandRow> commands_for_kind(std::string_view kind);

}  // namespace wob
