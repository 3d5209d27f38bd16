// Launch at login through the real bridge: a page in a window labelled "team" on the gtk shell.
#include <filesystem>

#include <gtest/gtest.h>

#include "../shell/gui_app.h"
#include "common/paths.h"
#include "main/startup.h"

namespace wob {
namespace {

using shell::Json;
using shell::testing::GuiApp;

Json answer(bool ok, Json value) { return ok ? Json{{"ok", true}, {"value", value}} : Json{{"ok", false}, {"error", value}}; }

TEST(AutostartGui, TurnedOnAndOffFromTheBarWindow) {
  GuiApp g;
  g.handler = [&g](const shell::CommandCall& call) { return route_command(*g.app(), call); };
  g.windows = {GuiApp::window("team", "test/autostart.html"), GuiApp::window("stage", "test/autostart.html")};
  std::filesystem::path entry = paths::autostart_file().value();
  ASSERT_EQ(g.run([&] { return g.reported("team") && g.reported("stage"); }), 0) << g.error();

  Json team = g.report("team");
  ASSERT_EQ(team.size(), 6u);
  EXPECT_EQ(team[0], answer(true, false));
  EXPECT_EQ(team[1], answer(true, nullptr));
  EXPECT_EQ(team[2], answer(true, true));  // the entry was written in between
  EXPECT_EQ(team[3], answer(false, "invalid args `on` for command `set_autostart`: expected a boolean"));
  EXPECT_EQ(team[4], answer(true, nullptr));
  EXPECT_EQ(team[5], answer(true, false));
  EXPECT_FALSE(std::filesystem::exists(entry));

  // The stage window has no grant for them: the shell refuses before the program hears of it.
  Json stage = g.report("stage");
  EXPECT_EQ(stage[0], answer(false, "get_autostart not allowed on window \"stage\""));
  EXPECT_EQ(stage[1], answer(false, "set_autostart not allowed on window \"stage\""));
  for (const shell::CommandCall& call : g.calls) EXPECT_EQ(call.window, "team");
}

}  // namespace
}  // namespace wob
