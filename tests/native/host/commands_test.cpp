/*
 * Runs the commands that pages can call against a fake app, in two ways. The first fixture calls
 * invoke_commands directly and checks the rules of the commands themselves: calling window,
 * argument types, ranges, and the effect on cast, tray and login item. The second sends JSON
 * messages through the page bridge with the built-in permissions, where grants are checked as
 * well. Both work in a temporary home, so the autostart entry is written there.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "bar_place/bar_place.h"
#include "common/files.h"
#include "common/paths.h"
#include "config/builtin.h"
#include "main/startup.h"
#include "main/entry_points.h"
#include "main/tray.h"
#include "shell/fake/fake_app.h"
#include "tray_texts.h"
#include "main/process_state.h"
#include "stage/cast_state.h"
#include "temp_home.h"
#include "../support/wait_until.h"

namespace wob {
namespace {

using testing::retitled;

using Json = nlohmann::json;

class Commands : public ::testing::Test {
 protected:
  // The cast state and CompanionsShown are global and outlive a test, so they are put back first.
  // The tray has to exist before a test picks a menu item or reads a title.
  void SetUp() override {
    lock_cast_state()->away.clear();
    CompanionsShown = 1;
    ASSERT_TRUE(build_tray(app));
  }
  // Goes past the bridge, so no grant can refuse the call first; what comes back is the answer of
  // invoke_commands itself. The default window is the one the bar commands accept.
  Result<Json> call(const std::string& name, Json args = Json::object(), const std::string& window = "team") {
    return invoke_commands(app, shell::CommandCall{window, name, std::move(args)});
  }
  // Tasks a drag follower posts to the main thread: those until `expected` ran (a busy machine
  // runs the follower thread late), then any more within half a second.
  int follower_posts(int expected) {
    int ran = 0;
    // The condition pumps as it counts, so each poll also runs waiting tasks. With `expected` 0 it
    // holds at once, and the half second below then has to show that nothing arrives. A surplus
    // task raises the count and fails the caller's comparison.
    testing::wait_until([&] { return (ran += app.pump()) >= expected; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    for (; std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
      ran += app.pump();
    return ran;
  }
  // Turns either outcome into text, so a call that succeeds against expectation fails the
  // comparison and shows its value, and error() is not read from a good result.
  static std::string refusal(const Result<Json>& r) { return r.ok() ? "(answered " + r.value().dump() + ")" : r.error(); }

  // Declared before the app, so the temporary home is set up when the app is built and is still
  // there when the app is destroyed.
  testing::TempHome home;
  shell::fake::FakeApp app{shell::AppSpec{}};
};

TEST_F(Commands, TeamPlaceChecksWindowDockAndLength) {
  // The limits 280 and 682 are themselves accepted, while 279.9 and 682.1 fall just outside. Dock
  // names match by exact case, and a wrong window is refused even when dock and length are good.
  struct Case { const char* window; Json dock; Json length; bool accepted; } cases[] = {
      {"team", "bottom", 280, true},     {"team", "left", 682, true},       {"team", "top", 500.5, true},
      {"team", "right", 300, true},      {"team", "bottom", 279.9, false},  {"team", "bottom", 682.1, false},
      {"team", "Left", 400, false},      {"team", "middle", 400, false},    {"team", "", 400, false},
      {"stage", "bottom", 400, false},   {"arena", "left", 400, false},
  };
  ASSERT_TRUE(open_team_window(app, "home"));
  for (const Case& c : cases) {
    // An accepted case leaves the window visible, so it is hidden again before each call;
    // otherwise the check below would see the result of an earlier case.
    app.window("team")->visible = false;
    Result<Json> r = call("team_place", {{"dock", c.dock}, {"length", c.length}}, c.window);
    if (c.accepted) {
      ASSERT_TRUE(r.ok()) << c.dock << " " << c.length << ": " << r.error();
      EXPECT_EQ(r.value(), Json(nullptr));
      EXPECT_TRUE(app.window("team")->visible);  // placed and shown by the bar
    } else {
      EXPECT_EQ(refusal(r), "not now") << c.window << " " << c.dock << " " << c.length;
      EXPECT_FALSE(app.window("team")->visible);  // never reached the bar
    }
  }
}

TEST_F(Commands, TeamPlaceRefusesALengthThatIsNotFinite) {
  // NaN makes every ordered comparison false, so a test for "too short or too long" alone would
  // let it through. The values are passed as Json objects because JSON text has no form for them.
  for (double length : {INFINITY, -INFINITY, NAN})
    EXPECT_EQ(refusal(call("team_place", {{"dock", "bottom"}, {"length", length}})), "not now") << length;
}

TEST_F(Commands, MissingOrMistypedArgumentsAreRefusedBeforeTheBody) {
  // Nothing is converted: the text "300" is no number and 1 is no boolean. The error names the
  // command and says "invalid args", unlike the "not now" that a command gives for a bad value or
  // window.
  struct Case { const char* name; Json args; } cases[] = {
      {"team_place", {{"dock", "bottom"}}},                  {"team_place", {{"dock", 3}, {"length", 300}}},
      {"team_place", {{"dock", "bottom"}, {"length", "300"}}}, {"team_drag", {{"grabX", 1}}},
      {"stage_away", {{"id", "bluebird"}}},                  {"stage_away", {{"id", "bluebird"}, {"away", 1}}},
      {"set_autostart", Json::object()},                     {"set_autostart", {{"on", "yes"}}},
      {"stage_away", Json(nullptr)},
  };
  for (const Case& c : cases) {
    Result<Json> r = call(c.name, c.args);
    ASSERT_FALSE(r.ok()) << c.name << " " << c.args;
    EXPECT_NE(r.error().find("invalid args"), std::string::npos) << r.error();
    EXPECT_NE(r.error().find(c.name), std::string::npos) << r.error();
  }
  EXPECT_TRUE(lock_cast_state()->away.empty());
}

TEST_F(Commands, EveryBarCommandIsRefusedFromAnotherWindow) {
  struct Case { const char* name; Json args; } cases[] = {
      {"stage_state", Json::object()},
      {"stage_away", {{"id", "bluebird"}, {"away", true}}},
      {"team_drag", {{"grabX", 4}, {"grabY", 5}}},
      {"get_autostart", Json::object()},
      {"set_autostart", {{"on", true}}},
  };
  // The arguments are all valid here, so the window alone causes the refusal; "Team" shows that
  // case counts. The checks after the loop look for side effects: a changed cast, a drag task
  // posted, an autostart entry written.
  for (const Case& c : cases)
    for (const char* window : {"stage", "arena", "", "Team"})
      EXPECT_EQ(refusal(call(c.name, c.args, window)), "not now") << c.name << " from " << window;
  EXPECT_TRUE(lock_cast_state()->away.empty());
  EXPECT_EQ(follower_posts(0), 0);
  EXPECT_FALSE(std::filesystem::exists(paths::autostart_file().value()));
}

TEST_F(Commands, StageAwayChangesTheCastAndAnswersTheReply) {
  EXPECT_EQ(refusal(call("stage_away", {{"id", "hero-Korrin"}, {"away", true}})), "not one of ours");
  Result<Json> r = call("stage_away", {{"id", "hero-tavish"}, {"away", true}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), Json::parse(R"({"wanted":true,"away":["hero-tavish"]})"));
  // The tray item is retitled by the same call, without a rebuild of the tray in the test.
  EXPECT_EQ(retitled(app, "stage:hero-tavish:away"), "Bring Tavish out");
  r = call("stage_away", {{"id", "cat-tufton"}, {"away", true}});
  EXPECT_EQ(r.value()["away"], Json::parse(R"(["cat-tufton","hero-tavish"])"));  // catalogue order
}

TEST_F(Commands, StageStateWhileHiddenFromTheTray) {
  ASSERT_TRUE(call("stage_away", {{"id", "bluebird"}, {"away", true}}).ok());
  // Hiding clears `wanted` but leaves the away list as it was: the two are separate states.
  app.choose_menu_item("hide");
  Result<Json> r = call("stage_state");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(), Json::parse(R"({"wanted":false,"away":["bluebird"]})"));
}

TEST_F(Commands, TeamDragStartsAFollowerOnlyForFiniteGrabPoints) {
  // A bad point gets the same null answer as a good one, so only the number of posted tasks tells
  // them apart.
  for (double bad : {INFINITY, NAN}) {
    Result<Json> r = call("team_drag", {{"grabX", 3}, {"grabY", bad}});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), Json(nullptr));
  }
  EXPECT_EQ(follower_posts(0), 0);
  EXPECT_EQ(call("team_drag", {{"grabX", 12.5}, {"grabY", 40}}).value(), Json(nullptr));
  EXPECT_EQ(follower_posts(1), 1);  // the follower's first move, then the button reads as up
}

TEST_F(Commands, AutostartWritesReadsAndRemovesTheLoginItem) {
  EXPECT_EQ(call("get_autostart").value(), Json(false));
  ASSERT_TRUE(call("set_autostart", {{"on", true}}).ok());
  // The application id itself ends in ".desktop", which is why the ending appears twice in the
  // file name.
  std::filesystem::path entry = home.path() / ".config/autostart/app.wobblin.desktop.desktop";
  EXPECT_TRUE(std::filesystem::exists(entry));
  EXPECT_EQ(call("get_autostart").value(), Json(true));
  ASSERT_TRUE(call("set_autostart", {{"on", false}}).ok());
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_EQ(call("get_autostart").value(), Json(false));
  EXPECT_TRUE(call("set_autostart", {{"on", false}}).ok());  // already off: still fine
}

TEST_F(Commands, AutostartWithoutAHomeFolder) {
  ::unsetenv("HOME");
  // Without a home, reading answers false as if autostart were off, but writing has no place to go
  // and is an error.
  EXPECT_EQ(call("get_autostart").value(), Json(false));
  EXPECT_EQ(refusal(call("set_autostart", {{"on", true}})), "no home folder");
}

TEST_F(Commands, UnknownNamesAreNotHandled) {
  // Differs from a real command only in its capital letter. The error is not "not now", so an
  // unknown name can be told from a refused one.
  Result<Json> r = call("Stage_state");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "command Stage_state not found");
}

}  // namespace
}  // namespace wob

namespace wob {
namespace {

// The commands as pages reach them: through the bridge, with the program's own permission sets.
class BridgeCommands : public ::testing::Test {
 protected:
  // Static because it runs while `app` is still being constructed. The handler reaches the app
  // through `current`, read at call time, so SetUp must set that before the first message.
  static shell::AppSpec spec() {
    shell::AppSpec s;
    config::Permissions permissions = config::builtin_permissions().value();
    s.grants = permissions.grants;
    s.commands = permissions.commands;
    s.handler = [](const shell::CommandCall& call) { return route_command(*current, call); };
    return s;
  }
  Json page_call(const std::string& window, const std::string& name, Json args = Json::object()) {
    // Message and answer both travel as text, so these tests cover the JSON form as well as the
    // values.
    return Json::parse(app.page_message(window, Json{{"op", "invoke"}, {"name", name}, {"args", args}}.dump()));
  }
  void SetUp() override { current = &app; }

  testing::TempHome home;
  shell::fake::FakeApp app{spec()};
  static inline shell::App* current = nullptr;
};

TEST_F(BridgeCommands, AutostartFromTheBarWindow) {
  EXPECT_EQ(page_call("team", "get_autostart"), Json::parse(R"({"ok":true,"value":false})"));
  EXPECT_EQ(page_call("team", "set_autostart", {{"on", true}}), Json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(page_call("team", "get_autostart"), Json::parse(R"({"ok":true,"value":true})"));
  std::string entry = read_file(home.path() / ".config/autostart/app.wobblin.desktop.desktop").value();
  // The entry must start the running program, here the test binary, which /proc/self/exe points
  // to. The quotes keep a path with spaces in one piece.
  EXPECT_NE(entry.find("Exec=\"" + std::filesystem::read_symlink("/proc/self/exe").string() + "\"\n"), std::string::npos);
  EXPECT_EQ(page_call("team", "set_autostart", {{"on", "yes"}})["ok"], false);  // the bridge's type check
  EXPECT_EQ(page_call("team", "set_autostart", {{"on", false}}), Json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(page_call("team", "get_autostart"), Json::parse(R"({"ok":true,"value":false})"));
}

TEST_F(BridgeCommands, OtherWindowsAreRefusedByTheirGrants) {
  // "nobody" is a window without a grant and gets the same wording as the others. The text is not
  // the command's own "not now", so the call was stopped before the command's window check.
  for (const char* window : {"stage", "arena", "nobody"}) {
    Json answer = page_call(window, "set_autostart", {{"on", true}});
    EXPECT_EQ(answer["ok"], false) << window;
    EXPECT_EQ(answer["error"], std::string("set_autostart not allowed on window \"") + window + "\"");
  }
  EXPECT_FALSE(std::filesystem::exists(home.path() / ".config/autostart"));
}

}  // namespace
}  // namespace wob
