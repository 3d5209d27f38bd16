// stage_post as the program's command handler gets it, with the real stage menu ids.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "main/entry_points.h"
#include "stage/stage_state.h"
#include "test_app.h"

namespace {

using namespace wob;

// Sends posts through the program's command handler. The menu and tag states live outside the
// fixture, so `SetUp` resets them or one test would see what the last one left.
class StagePostEntry : public testing::Test {
 protected:
  void SetUp() override {
    stage::reset_menu_state();
    stage::lock_tag_state()->clear();
    shell::WindowOptions o;
    o.label = "stage";
    ASSERT_TRUE(app.create_window(o));
  }
  // Returns the error text, or an empty string on success. The pump comes first, so scripts caused
  // by the post are already in `app.scripts()` on return.
  std::string post(const shell::Json& args, const std::string& window = "stage") {
    auto r = handle_stage_post(app, {window, "stage_post", args});
    app.pump();
    return r ? "" : r.error();
  }
  test::TestApp app;
};

// "away" and "out" are refused as actions even for a known character, while an unknown character
// or a capital in the prefix fails earlier, with another message.
TEST_F(StagePostEntry, ChooseTakesOnlyPetMenuItemsOfTheCatalogue) {
  EXPECT_EQ(post({{"name", "choose"}, {"v", "stage:hero-korrin:away"}}), "choose: not a pet menu item");
  EXPECT_EQ(post({{"name", "choose"}, {"v", "stage:hero-korrin:out"}}), "choose: not a pet menu item");
  EXPECT_EQ(post({{"name", "choose"}, {"v", "stage:nobody:hide"}}),
            "choose: a menu item of a stage character");
  EXPECT_EQ(post({{"name", "choose"}, {"v", "Stage:hero-korrin:jump"}}),
            "choose: a menu item of a stage character");
  // None of the four refusals may have sent a script to the page.
  EXPECT_TRUE(app.scripts().empty());
  EXPECT_EQ(post({{"name", "choose"}, {"v", "stage:hero-korrin:jump"}}), "");
  ASSERT_EQ(app.scripts().size(), 1u);
  EXPECT_EQ(app.scripts()[0], R"(window.stageCommand && stageCommand("hero-korrin","jump"))");
}

TEST_F(StagePostEntry, OtherWindowsAndAMissingValue) {
  EXPECT_EQ(post({{"name", "ready"}}, "team"), "not now");
  EXPECT_EQ(post({{"name", "grab"}}), "a yes or no");  // a missing v is null
  EXPECT_EQ(post({{"name", "ready"}}), "");
  EXPECT_TRUE(stage::lock_menu_state()->ready);
}

TEST_F(StagePostEntry, LogLinesReachTheStageLog) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("stage-entry-" + std::to_string(getpid()));
  setenv("XDG_STATE_HOME", dir.c_str(), 1);
  EXPECT_EQ(post({{"name", "log"}, {"v", "bluebird: 0.50 hop\r\n"}}), "");
  unsetenv("XDG_STATE_HOME");
  std::ifstream in(dir / "app.wobblin.desktop" / "stage.log");
  std::stringstream text;
  text << in.rdbuf();
  // The carriage return and the newline of the message each become one blank, and the log adds its
  // own newline: "hop\r\n" ends up as "hop", two blanks and "\n".
  EXPECT_EQ(text.str(), "bluebird: 0.50 hop  \n");
  fs::remove_all(dir);
}

}  // namespace
