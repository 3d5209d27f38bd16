/*
 * Follows a companion's menu item from its id to its effect. parse_stage_menu_id turns the id into
 * an action, and run_stage_action then changes the list of companions put away, sends a script to
 * the stage page or opens the bar. The tests read the outcome from the shared cast state and from
 * the fake shell's tray texts, images and window scripts. Because the cast state and the shown
 * flag belong to the process, the fixture resets them before each test.
 */
#include "stage/stage_menu.h"

#include <gtest/gtest.h>

#include "main/tray.h"
#include "shell/fake/fake_app.h"
#include "tray_texts.h"
#include "main/process_state.h"
#include "stage/cast_state.h"
#include "../support/wait_until.h"

namespace wob {
namespace {

using testing::retitled;

using Kind = StageAction::Kind;

TEST(ParseStageMenuId, Table) {
  // A row without a kind must be refused. The text column is the command for the page, which can
  // differ from the action in the id: come becomes follow, and colour-crow becomes bird colour
  // crow. Matching is exact in case and in the number of parts, and the action must belong to that
  // character.
  struct Case { const char* id; std::optional<Kind> kind; const char* character; const char* text; } cases[] = {
      {"stage:hero-korrin:jump", Kind::command, "hero-korrin", "jump"},
      {"stage:cat-tufton:come", Kind::command, "cat-tufton", "follow"},
      {"stage:bluebird:colour-crow", Kind::command, "bluebird", "bird colour crow"},
      {"stage:hero-tavish:away", Kind::away, "hero-tavish", ""},
      {"stage:hero-tavish:hide", Kind::hide, "hero-tavish", ""},
      {"stage:bluebird:out", Kind::out, "bluebird", ""},
      {"stage:bluebird:bar", Kind::bar, "bluebird", ""},
      {"stage:bluebird:climb", std::nullopt, "", ""},       // a cat's command, not the bird's
      {"stage:hero-korrin:jump:x", std::nullopt, "", ""},   // a fourth part
      {"stage:hero-korrin", std::nullopt, "", ""},          // no action part
      {"stage:hero-korrin:", std::nullopt, "", ""},         // empty action
      {"Stage:hero-korrin:jump", std::nullopt, "", ""},     // capital letter
      {"stage:Hero-korrin:jump", std::nullopt, "", ""},
      {"stage:hero-korrin:Jump", std::nullopt, "", ""},
      {"stage:hero-korrin:outs", std::nullopt, "", ""},
      {"stage:nobody:away", std::nullopt, "", ""},
      {"stage::jump", std::nullopt, "", ""},
      {"", std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    std::optional<StageAction> a = parse_stage_menu_id(c.id);
    ASSERT_EQ(a.has_value(), c.kind.has_value()) << c.id;
    // A refused id has no action to look into, so the row ends here.
    if (!a) continue;
    EXPECT_EQ(a->kind, *c.kind) << c.id;
    EXPECT_EQ(a->character.id, c.character) << c.id;
    EXPECT_EQ(a->text, c.text) << c.id;
  }
}

class StageMenu : public ::testing::Test {
 protected:
  // The tray is created with empty options because image changes and new item texts need an
  // existing tray to land on. Shown is set to 1 so that only the away list decides between the lit
  // and the dimmed image.
  void SetUp() override {
    lock_cast_state()->away.clear();
    CompanionsShown = 1;
    menu = build_stage_menu(app);
    ASSERT_TRUE(app.create_tray({}));
  }
  // The parse result is dereferenced unchecked, so pass only ids that parse.
  void run(const char* id) { run_stage_action(app, *parse_stage_menu_id(id)); }
  std::vector<std::string> away() { return lock_cast_state()->away; }

  shell::fake::FakeApp app{shell::AppSpec{}};
  std::vector<shell::MenuItem> menu;
};

// Each submenu holds the commands, then a separator, then the away item. For the cat that is 8
// commands at indexes 0 to 7, the separator at 8 and the away item at 9. Adding a command shifts
// the last two.
TEST_F(StageMenu, SubmenusFollowTheCatalogueWithoutTheCatsComeItem) {
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].text, "Korrin");
  EXPECT_EQ(menu[0].children.size(), 13u + 2);  // commands, separator, away item
  EXPECT_EQ(menu[0].children[1].id, "stage:hero-korrin:jump");
  EXPECT_EQ(menu[0].children[1].text, "Jump up");
  const shell::MenuItem& cat = menu[2];
  EXPECT_EQ(cat.text, "Tufton");
  EXPECT_EQ(cat.children.size(), 8u + 2);
  // The id still parses, as the table above shows. It is only left out of the menu.
  for (const shell::MenuItem& item : cat.children) EXPECT_NE(item.id, "stage:cat-tufton:come");
  EXPECT_TRUE(cat.children[8].separator);
  EXPECT_EQ(cat.children[9].id, "stage:cat-tufton:away");
  EXPECT_EQ(cat.children[9].text, "Put Tufton away");
  ASSERT_EQ(stage_menu_items().size(), 4u);
  EXPECT_EQ(stage_menu_items()[3].away_item, "stage:hero-tavish:away");
}

TEST_F(StageMenu, TheCatsAwayToggleTwice) {
  run("stage:cat-tufton:away");
  EXPECT_EQ(away(), std::vector<std::string>{"cat-tufton"});
  EXPECT_EQ(retitled(app, "stage:cat-tufton:away"), "Bring Tufton out");
  // The wanted characters are the catalogue without those put away, in catalogue order.
  EXPECT_EQ(wanted_characters(), (std::vector<std::string>{"hero-korrin", "bluebird", "hero-tavish"}));
  run("stage:cat-tufton:away");
  EXPECT_TRUE(away().empty());
  EXPECT_EQ(retitled(app, "stage:cat-tufton:away"), "Put Tufton away");
}

// Unlike away, which toggles, out and hide each set a fixed state. Repeating them must not flip it
// or add a second entry, yet the item text is still written again.
TEST_F(StageMenu, OutWhileOutChangesNothingButRetitles) {
  run("stage:hero-tavish:out");
  EXPECT_TRUE(away().empty());
  EXPECT_EQ(retitled(app, "stage:hero-tavish:away"), "Put Tavish away");
  run("stage:hero-tavish:hide");
  run("stage:hero-tavish:hide");
  EXPECT_EQ(away(), std::vector<std::string>{"hero-tavish"});  // never listed twice
}

// With three of the four away, Tavish is still out and the image stays lit, index 0. Putting him
// away as well leaves nobody and switches to index 1. Bringing any one back lights it again.
TEST_F(StageMenu, PuttingTheLastCompanionAwayDimsTheTray) {
  for (const char* id : {"hero-korrin", "bluebird", "cat-tufton"}) set_away(app, id, true);
  EXPECT_EQ(app.tray()->images.back().rgba, tray_images().dark[0].rgba);
  set_away(app, "hero-tavish", true);
  EXPECT_TRUE(wanted_characters().empty());
  EXPECT_EQ(app.tray()->images.back().rgba, tray_images().dark[1].rgba);
  set_away(app, "bluebird", false);
  EXPECT_EQ(app.tray()->images.back().rgba, tray_images().dark[0].rgba);
}

TEST_F(StageMenu, CommandsReachTheStagePageOnlyWhileItExists) {
  run("stage:hero-korrin:jump");  // no stage window: nothing happens
  shell::WindowOptions stage;
  stage.label = "stage";
  stage.url = "stage.html";
  ASSERT_TRUE(app.create_window(stage));
  // Only growth from this point counts, so scripts the window may already hold do not matter.
  size_t before = app.window("stage")->scripts.size();
  run("stage:cat-tufton:coat-bw");
  const std::vector<std::string>& scripts = app.window("stage")->scripts;
  ASSERT_EQ(scripts.size(), before + 1);
  // The script tests window.stageCommand first, so a page that has not defined it yet ignores the
  // command instead of raising an error. The menu's coat-bw arrives as coat bw_photo.
  EXPECT_EQ(scripts.back(), R"(window.stageCommand && stageCommand("cat-tufton","coat bw_photo"))");
}

TEST_F(StageMenu, BarActionPostsTheBarsOpeningFromItsOwnThread) {
  run("stage:bluebird:bar");
  // The opening is posted from another thread and may not be queued yet, so pumping once could
  // find nothing. The loop pumps until at least one task has run.
  ASSERT_TRUE(testing::wait_until([&] { return app.pump() > 0; }));
  EXPECT_TRUE(app.has_window("team"));
}

// The reply is built by walking the catalogue: the input order does not matter and the unknown id
// stranger drops out.
TEST(StageStateReply, ListsCatalogueIdsInCatalogueOrder) {
  nlohmann::json reply = stage_state_reply(false, {"hero-tavish", "stranger", "hero-korrin"});
  EXPECT_EQ(reply, nlohmann::json::parse(R"({"wanted":false,"away":["hero-korrin","hero-tavish"]})"));
  // The JSON library keeps object keys sorted, so away comes before wanted in the text.
  EXPECT_EQ(stage_state_reply(true, {}).dump(), R"({"away":[],"wanted":true})");
}

}  // namespace
}  // namespace wob
