/*
 * Holds the cast and the command tables as compile-time arrays and hands out views of them. A
 * character row's kind, not its id, selects the command table, so a caller goes from id to row to
 * kind to commands. The views point at static storage and stay valid for the whole run.
 */
#include "main/catalogue.h"

#include <array>

namespace wob {
namespace {

// Array order is the order catalogue() returns. Each kind here needs its own branch in
// commands_for_kind, or its list comes back empty.
constexpr std::array<CharacterRow, 4> kCharacters{{
    {"hero-korrin", "Korrin", "korrin"},
    {"bluebird", "Wrenna", "bird"},
    {"cat-tufton", "Tufton", "cat"},
    {"hero-tavish", "Tavish", "tavish"},
}};

// The size must match the rows: an extra row fails to compile, while a missing one leaves a blank
// row at the end that the span would still include.
constexpr std::array<StageCommandRow, 13> kKorrin{{
    {"climb", "Wall run up a window", "climb"},
    {"jump", "Jump up", "jump"},
    {"jump-down", "Jump down", "jump down"},
    {"dash", "Electric dash", "dash"},
    {"wave", "Wave", "wave"},
    {"sit", "Sit", "sit"},
    {"dance", "Dance", "dance"},
    {"play", "Play", "play"},
    {"tennis", "Tennis practice", "tennis"},
    {"stretch", "Stretch", "stretch"},
    {"edge", "Run up the screen edge", "edge"},
    {"edge-drop", "Run along the top and drop", "edge drop"},
    {"home", "Come back to the floor", "home"},
}};

constexpr std::array<StageCommandRow, 9> kTavish{{
    {"step-up", "Shadow Step up", "step up"},
    {"step-beside", "Shadow Step beside", "step beside"},
    {"step-down", "Shadow Step down", "step down"},
    {"drop", "Ink Drop", "drop"},
    {"swap", "Shadow Swap", "swap"},
    {"wave", "Wave", "wave"},
    {"sit", "Sit", "sit"},
    {"music", "Music", "music"},
    {"home", "Come back to the floor", "home"},
}};

// Id and text can differ: "come" carries the text "follow", and "coat-orange" carries "coat live".
// Take the text from the row; do not derive it from the id.
constexpr std::array<StageCommandRow, 9> kCat{{
    {"feed", "Feed", "feed"},
    {"water", "Fresh water", "water"},
    {"climb", "Climb", "climb"},
    {"down", "Come down", "down"},
    {"come", "Come here", "follow"},
    {"pounce", "Pounce on the pointer", "pounce"},
    {"coat-tuxedo", "Coat: Tuxedo", "coat tuxedo"},
    {"coat-bw", "Coat: Black and white", "coat bw_photo"},
    {"coat-orange", "Coat: Orange", "coat live"},
}};

constexpr std::array<StageCommandRow, 6> kBird{{
    {"floor", "Come down to the floor", "bird floor"},
    {"window", "Visit a window", "bird win"},
    {"home", "Fly back to the branch", "bird leave"},
    {"colour-bluebird", "Colour: Bluebird", "bird colour bluebird"},
    {"colour-canary", "Colour: Canary", "bird colour canary"},
    {"colour-crow", "Colour: Crow", "bird colour crow"},
}};

}  // namespace

std::span<const CharacterRow> catalogue() { return kCharacters; }

// Returns a copy of the row, whose views still point at static text.
std::optional<CharacterRow> find_character(std::string_view id) {
  for (const CharacterRow& row : kCharacters)
    if (row.id == id) return row;
  return std::nullopt;
}

// Expects a kind: "cat" gives nine rows, while the character id "cat-tufton" gives an empty span.
std::span<const StageCommandRow> commands_for_kind(std::string_view kind) {
  if (kind == "korrin") return kKorrin;
  if (kind == "tavish") return kTavish;
  if (kind == "cat") return kCat;
  if (kind == "bird") return kBird;
  return {};
}

}  // namespace wob
