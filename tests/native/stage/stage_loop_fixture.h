// A stage loop on the scripted desktop and the test shell, ticked by hand on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "desktop/sim/sim_desktop.h"
#include "stage/stage_loop.h"
#include "stage/stage_post.h"
#include "test_app.h"

namespace wob::test {

inline constexpr int32_t kSelfPid = 1000;

class StageLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    stage::reset_menu_state();
    stage::lock_tag_state()->clear();
    stage::bar_hidden_for_tag = 0;
    app.fake_monitors() = {monitor(1440, 900, 1)};
    app.fake_cursor() = {{700, 450}};
    desk.display_list = {{{0, 0, 1440, 900}, {0, 0, 1440, 860}, 1, true}};
    stage::StageLoopEnv env{app, desk};
    env.sleep = [this](std::chrono::milliseconds ms) {
      now += static_cast<uint64_t>(ms.count());
      desk.advance(static_cast<uint64_t>(ms.count()));
    };
    env.now = [this] { return now; };
    env.wanted = [this] {
      if (throw_in_wanted) throw std::runtime_error("boom");
      return wanted;
    };
    env.shown = [this] { return shown; };
    env.self_pid = kSelfPid;
    env.report = [this](const std::string& line) { reports.push_back(line); };
    loop = std::make_unique<stage::StageLoop>(std::move(env));
    post_ctx.now = [this] { return now; };
  }

  static shell::Monitor monitor(uint32_t w, uint32_t h, double scale) {
    shell::Monitor m;
    m.bounds = {0, 0, w, h};
    m.work_area = {0, 0, w, h - static_cast<uint32_t>(40 * scale)};
    m.scale = scale;
    return m;
  }

  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++ticks;
      loop->tick();
      app.pump();
    }
  }
  void post(const std::string& name, const shell::Json& v) {
    auto r = stage::stage_post("stage", name, v, post_ctx);
    ASSERT_TRUE(r) << name << ": " << r.error();
  }
  // Ticks until the next tick is a multiple of n (1 s = 20 ticks).
  void tick_until_before_multiple_of(int n) {
    while ((ticks + 1) % n != 0) tick();
  }
  // Builds the window and has its page say "ready"; the scripts so far are forgotten.
  void open_ready_stage() {
    tick();
    ASSERT_TRUE(app.has_window("stage"));
    post("ready", 1);
    tick();
  }
  std::vector<std::string>& scripts() { return app.scripts(); }
  // The scripts calling one page function.
  std::vector<std::string> calls(const std::string& function) {
    std::vector<std::string> out;
    if (!app.has_window("stage")) return out;
    for (const auto& s : scripts()) {
      if (s.rfind("window." + function + " ", 0) == 0) out.push_back(s);
    }
    return out;
  }
  bool click_through() { return app.window("stage")->ignore_cursor_events; }
  // Moves the cursor to a point of the stage (points, y up; scale 1, origin 0).
  void point_at(double x, double y) { app.fake_cursor() = {{x, 900 - y}}; }

  int ticks = 0;
  TestApp app;
  desktop::SimDesktop desk;
  uint64_t now = 100000;
  std::vector<std::string> wanted{"hero-korrin", "bluebird", "cat-tufton", "hero-tavish"};
  bool shown = true;
  bool throw_in_wanted = false;
  std::vector<std::string> reports;
  std::unique_ptr<stage::StageLoop> loop;
  stage::StagePostContext post_ctx;
};

}  // namespace wob::test
