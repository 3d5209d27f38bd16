/*
 * Checks the built-in catalogue as plain data: the cast in its order, the exact-match lookups and
 * the command rows of each kind. The expected values are spelled out here, so a change to the
 * tables must be repeated in these tests. No state is shared between the tests.
 */
#include "main/catalogue.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace wob {
namespace {

TEST(Catalogue, CastOrderAndKinds) {
  std::vector<std::string> ids, kinds;
  for (const CharacterRow& row : catalogue()) {
    ids.emplace_back(row.id);
    kinds.emplace_back(row.kind);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"hero-korrin", "bluebird", "cat-tufton", "hero-tavish"}));
  EXPECT_EQ(kinds, (std::vector<std::string>{"korrin", "bird", "cat", "tavish"}));
  EXPECT_EQ(find_character("bluebird")->name, "Wrenna");
}

TEST(Catalogue, LookupsAreExact) {
  // Near misses of real ids: other case, a space at either end, nothing, or only a prefix.
  for (const char* id : {"Hero-korrin", "bluebird ", " cat-tufton", "HERO-TAVISH", "", "hero"})
    EXPECT_FALSE(find_character(id)) << id;
  for (const char* kind : {"Cat", "cat ", "", "hero"}) EXPECT_TRUE(commands_for_kind(kind).empty()) << kind;
}

TEST(Catalogue, CommandTablesHoldThirtySevenRowsUniqueWithinEachKind) {
  size_t rows = 0;
  for (const char* kind : {"korrin", "tavish", "cat", "bird"}) {
    // A new set for each kind, since ids may repeat across kinds: both korrin and bird have
    // "home".
    std::set<std::string_view> seen;
    for (const StageCommandRow& row : commands_for_kind(kind)) {
      EXPECT_TRUE(seen.insert(row.id).second) << kind << " " << row.id;
      EXPECT_FALSE(row.text.empty());
      ++rows;
    }
  }
  // With 13 rows for korrin and 6 for bird, tavish and cat share the other 18.
  EXPECT_EQ(rows, 37u);
  EXPECT_EQ(commands_for_kind("korrin").size(), 13u);
  EXPECT_EQ(commands_for_kind("bird").size(), 6u);
}

// Answers "(none)" for an id the kind lacks, so an absent command such as bird's "climb" fits in
// the same table as the others.
std::string text_of(std::string_view kind, std::string_view id) {
  for (const StageCommandRow& row : commands_for_kind(kind))
    if (row.id == id) return std::string(row.text);
  return "(none)";
}

TEST(Catalogue, CommandTextsThatDifferFromTheirIds) {
  struct Case { const char* kind; const char* id; const char* text; } cases[] = {
      {"cat", "come", "follow"},          {"cat", "coat-bw", "coat bw_photo"},
      {"cat", "coat-orange", "coat live"}, {"korrin", "jump-down", "jump down"},
      {"korrin", "edge-drop", "edge drop"}, {"tavish", "step-beside", "step beside"},
      {"bird", "window", "bird win"},      {"bird", "home", "bird leave"},
      {"korrin", "home", "home"},          {"bird", "climb", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.kind, c.id), c.text) << c.kind << " " << c.id;
}

}  // namespace
}  // namespace wob
