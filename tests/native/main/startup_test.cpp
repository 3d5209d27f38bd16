// run_app and setup_app in order, on the fake shell, with every step recorded.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "main/process_state.h"
#include "main/startup.h"
#include "shell/fake/fake_app.h"

namespace wob {
namespace {

using Log = std::vector<std::string>;

// Answers every question with an empty or zero value and accepts every request, so start-up gets a
// desktop to pass around without a display.
class NoDesktop final : public desktop::Desktop {
 public:
  Result<std::vector<desktop::WindowInfo>> windows() override { return std::vector<desktop::WindowInfo>{}; }
  bool button_down(desktop::Button) override { return false; }
  double seconds_since_input() override { return 0; }
  double seconds_since_key() override { return 0; }
  std::vector<desktop::Display> displays() override { return {}; }
  std::optional<int32_t> frontmost_pid() override { return std::nullopt; }
  int32_t window_level(desktop::WindowLevelKey) override { return 0; }
  bool dark_mode() override { return false; }
  void watch_desktop_changes(std::function<void()>) override {}
  Status make_panel(void*) override { return {}; }
  Status activate_pid(int32_t) override { return {}; }
};

// A listener on a real (closed-on-exec) socket, so moves and closes are real.
overlay::Listener some_listener() { return overlay::Listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

// A scripted set of start-up steps that write their names to a log. The steps keep a pointer to
// this object, so it must outlive the run_app call it is handed to.
struct Sequence {
  Log log;
  std::string fail_at;           // a step that fails
  int claims_until_free = 0;     // claims that fail before one succeeds (-1: never)
  bool probe_answer = false;
  int claims = 0;
  int sleeps = 0;
  shell::Json plugins_seen;
  shell::fake::FakeApp* app = nullptr;

  // Written next to most step names, so the log shows where in the order the starting flag drops
  // from 1 to 0.
  std::string flag() const { return std::to_string(int(StartingFlag.load())); }

  RunSteps steps() {
    RunSteps s;
    s.build_context = [this]() -> Result<AppContext> {
      log.push_back("context");
      if (fail_at == "context") return error("bad configuration");
      AppContext c;
      c.config.product_name = "Wobblin";
      // Holds an outdated updater entry and an unrelated one, so a test can see the first replaced
      // and the second left alone.
      c.config.plugins = {{"updater", {{"old", true}}}, {"other", 1}};
      return c;
    };
    s.first_update_key = [] { return std::string("KEY"); };
    s.claim_marker_port = [this]() -> Result<overlay::Listener> {
      log.push_back("claim flag=" + flag());
      // A negative limit fails at once and leaves the counter alone. With a limit of 3, the calls
      // see 0, 1 and 2 and fail, and the fourth sees 3 and gets a socket.
      if (claims_until_free < 0 || claims++ < claims_until_free) return error("Address already in use");
      return some_listener();
    };
    s.probe_marker_port = [this] {
      log.push_back("probe");
      return probe_answer;
    };
    s.serve_marker_port = [](overlay::Listener) {};
    s.sleep = [this](std::chrono::milliseconds d) {
      // Only the requested pause is checked and counted. Nothing really sleeps, so 150 waits cost
      // no time instead of 15 seconds.
      EXPECT_EQ(d.count(), 100);
      ++sleeps;
    };
    s.carry_old_data_folders = [this] { log.push_back("migrate"); };
    s.build_shell = [this](shell::AppSpec spec) -> Result<std::unique_ptr<shell::App>> {
      log.push_back("shell");
      if (fail_at == "shell") return error("no display");
      // Copied before the spec is moved into the app in the next statement.
      plugins_seen = spec.plugins;
      auto a = std::make_unique<shell::fake::FakeApp>(std::move(spec));
      // Taken before ownership passes to the caller. It does not keep the app alive.
      app = a.get();
      return std::unique_ptr<shell::App>(std::move(a));
    };
    s.open_desktop = [this] {
      log.push_back("desktop");
      return std::make_unique<NoDesktop>();
    };
    s.handle_command = [](shell::App&, const shell::CommandCall&) -> Result<shell::Json> { return shell::Json(); };
    // Logs before it looks at fail_at, so a failing step is still the last entry. The set-up
    // functions below hold copies of this lambda, as the local one is gone once steps() returns.
    auto step = [this](const std::string& name) -> Status {
      log.push_back(name + " flag=" + flag());
      if (fail_at == name) return error(name + " failed");
      return {};
    };
    // This step returns nothing, so its status is dropped: it cannot stop the start. Only updates,
    // tray and stage pass their status on.
    s.setup.set_accessory_policy = [step](shell::App& app) {
      (void)step("accessory");
      app.set_accessory_policy();
    };
    s.setup.install_space_change_hook = [step](shell::App&, desktop::Desktop&) { (void)step("space-hook"); };
    s.setup.refresh_login_item = [step] { (void)step("login-item"); };
    s.setup.start_update_thread = [step](shell::App&, desktop::Desktop&) { return step("updates"); };
    s.setup.build_tray = [step](shell::App&) { return step("tray"); };
    s.setup.start_stage_thread = [step](shell::App& a, desktop::Desktop&) {
      auto s = step("stage");
      // Without this the fake shell's loop would have no reason to end. The stage step is the last
      // that can fail, and the arena step still runs after it.
      if (s) a.exit(0);  // the loop ends once set-up is done
      return s;
    };
    s.setup.open_arena_at_start = [step](shell::App&) { (void)step("arena"); };
    return s;
  }
};

TEST(Startup, RunsEveryStepInOrderAndClearsTheStartingFlagBeforeTheTray) {
  Sequence r;
  EXPECT_EQ(run_app({"wobblin"}, r.steps()), 0);
  // The flag is still 1 at the updates step and 0 from the tray on. The port is claimed before the
  // old data is moved, so a second copy can stop before touching it.
  EXPECT_EQ(r.log, (Log{"context", "claim flag=1", "migrate", "shell", "desktop", "accessory flag=1",
                        "space-hook flag=1", "login-item flag=1", "updates flag=1", "tray flag=0", "stage flag=0",
                        "arena flag=0"}));
  EXPECT_TRUE(r.app->accessory_policy());
}

TEST(Startup, ReplacesAnyUpdaterEntryWithTheRecord) {
  Sequence r;
  (void)run_app({"wobblin"}, r.steps());
  // The entry is compared whole: the old key must be gone, so the record replaces the entry and is
  // not merged into it.
  EXPECT_EQ(r.plugins_seen["updater"],
            (shell::Json{{"pubkey", "KEY"}, {"requireSignedVersion", true}, {"windows", {{"installMode", "quiet"}}}}));
  EXPECT_EQ(r.plugins_seen["other"], 1);
}

// Each message joins a fixed opening for the step with the step's own error text, and the exit
// code is 1.
TEST(Startup, AStepThatMustStopTheProgramStopsItWithItsMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"updates", "update thread not started: updates failed\n"},
      {"tray", "tray not built: tray failed\n"},
      {"stage", "stage thread not started: stage failed\n"},
  };
  for (auto [step, message] : cases) {
    Sequence r;
    r.fail_at = step;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_app({"wobblin"}, r.steps()), 1) << step;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), message);
    // The failing step must be the last in the log, so nothing ran after it. updates fails while
    // the flag is still 1, the other two after it has been cleared.
    EXPECT_EQ(r.log.back(), std::string(step) + " flag=" + (std::string(step) == "updates" ? "1" : "0"));
  }
}

// The two failures have different exit codes: 101 when the configuration cannot be built, 1 when
// the shell cannot.
TEST(Startup, ContextAndShellFailuresStopBeforeAnythingElse) {
  Sequence c;
  c.fail_at = "context";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_app({"wobblin"}, c.steps()), 101);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "failed to create the generated context: bad configuration\n");
  EXPECT_EQ(c.log, Log{"context"});

  Sequence s;
  s.fail_at = "shell";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_app({"wobblin"}, s.steps()), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error while building Wobblin: no display\n");
}

// The port is taken and the probe recognises a running copy, so this one ends with 0, which is not
// an error. Without the relaunch marker there is one claim and no waiting.
TEST(Startup, ARunningCopyEndsThisOneBeforeAnyMigrationOrWindow) {
  Sequence r;
  r.claims_until_free = -1;
  r.probe_answer = true;
  EXPECT_EQ(run_app({"wobblin"}, r.steps()), 0);
  EXPECT_EQ(r.log, (Log{"context", "claim flag=1", "probe"}));
  EXPECT_EQ(r.sleeps, 0);
}

// The probe answers false by default, meaning that something else holds the port. That costs the
// overlay server and one line on stderr, while the migration and the later steps still run.
TEST(Startup, AForeignHolderOfThePortIsReportedAndStartUpGoesOn) {
  Sequence r;
  r.claims_until_free = -1;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_app({"wobblin"}, r.steps()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "overlay server not started: Address already in use\n");
  EXPECT_EQ(r.log[2], "probe");
  EXPECT_EQ(r.log[3], "migrate");
}

// With the marker the old copy may still be closing, so a failed claim is repeated after each
// wait, up to 150 waits. At 150 failures the 151st claim succeeds and no probe is made. If the
// port never frees, the probe runs once after the last wait. The marker may stand among other
// arguments but must match exactly, including case.
TEST(Startup, ARelaunchedCopyRetriesTheClaim) {
  struct Case {
    std::vector<std::string> args;
    int busy;  // failed claims before the port frees (-1: never)
    int want_sleeps;
    bool want_probe;
  };
  const Case cases[] = {
      {{"wobblin", "--wobblin-relaunched"}, 3, 3, false},
      {{"wobblin", "--wobblin-relaunched"}, 150, 150, false},  // the last try takes it
      {{"wobblin", "--wobblin-relaunched"}, -1, 150, true},
      {{"wobblin", "x", "--wobblin-relaunched", "y"}, 1, 1, false},
      {{"wobblin", "--wobblin-relaunched="}, 3, 0, true},       // not the marker
      {{"wobblin", "--WOBBLIN-RELAUNCHED"}, 3, 0, true},
      {{"wobblin", "--wobblin-relaunched"}, 0, 0, false},        // port free: no wait
  };
  for (const auto& c : cases) {
    Sequence r;
    r.claims_until_free = c.busy;
    // A probe would find a running copy, so the rows that reach it end there, and the others must
    // never ask.
    r.probe_answer = true;
    (void)run_app(c.args, r.steps());
    EXPECT_EQ(r.sleeps, c.want_sleeps) << c.args.back() << " " << c.busy;
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "probe"), c.want_probe ? 1 : 0) << c.busy;
  }
}

}  // namespace
}  // namespace wob
