// The gtk shell under a virtual display with the real page table and the program's own grants.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "common/paths.h"
#include <gtk/gtk.h>

#include "gui_app.h"

namespace wob::shell::testing {
namespace {

// Compared as one whole string with the header each page reports, so the order and spacing of the
// directives count. The `img-src 'self' data:` part is what lets the probe's data image load while
// the one from the loopback server is refused.
const char* kPolicy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self' ipc: http://ipc.localhost wss://chat.wobblin.invalid";

// A loopback server that counts the connections it gets and answers each with a tiny PNG.
class ImageServer {
 public:
  // The address starts zeroed, so the bind asks for port 0 and the kernel picks a free one;
  // `getsockname` then reads it back for `url()`. The socket listens before the thread starts, so
  // a connection that comes early waits in the backlog instead of being refused.
  ImageServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // In and out: it must hold the size of the buffer going in, and comes back as the size of the
    // address written.
    socklen_t n = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] {
      for (;;) {
        int c = ::accept(fd_, nullptr, nullptr);
        // A failed accept is the only way out of the loop; the destructor brings it about by
        // shutting the socket down.
        if (c < 0) return;
        // Counted before the reply, so a client that hangs up early is still a hit.
        ++hits_;
        // `sizeof` includes the terminating NUL, hence the `- 1` in the write, which keeps it out
        // of the reply.
        const char reply[] = "HTTP/1.0 200 OK\r\nContent-Type: image/png\r\nContent-Length: 0\r\n\r\n";
        (void)!::write(c, reply, sizeof reply - 1);
        ::close(c);
      }
    });
  }
  // The order matters: the shutdown wakes the thread blocked in `accept`, which a close alone
  // would not do on Linux, and without that the join would wait forever.
  ~ImageServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    // A `std::thread` destroyed while still joinable ends the whole process, so the join cannot be
    // left out.
    thread_.join();
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x.png"; }
  int hits() const { return hits_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  // Atomic because the server's thread adds to it while the test's thread reads it.
  std::atomic<int> hits_{0};
  std::thread thread_;
};

// The server is declared before the app and so is destroyed after it: its port stays open for as
// long as a window could still ask for the foreign image.
TEST(ShellGui, EveryWindowGetsThePolicyDataImagesOnlyAndA404ForMissingPaths) {
  ImageServer server;
  GuiApp g;
  for (const char* label : {"stage", "team", "arena"}) {
    g.windows.push_back(GuiApp::window(label, "test/probe.html?mode=policy&foreign=" + server.url()));
  }
  // The condition wants all three reports, so the checks below never read one that has not come
  // yet.
  ASSERT_EQ(g.run([&] { return g.reported("stage") && g.reported("team") && g.reported("arena"); }), 0)
      << g.error();
  for (const char* label : {"stage", "team", "arena"}) {
    Json r = g.report(label);
    EXPECT_EQ(r["csp"], kPolicy) << label;
    EXPECT_EQ(r["type"], "text/html; charset=utf-8");
    EXPECT_EQ(r["missing"], 404);
    EXPECT_EQ(r["libStatus"], 200);
    EXPECT_EQ(r["libType"], "text/javascript; charset=utf-8");
    // Only the HTML document carries the policy header; a script fetched from the same table has
    // none.
    EXPECT_TRUE(r["libCsp"].is_null());
    EXPECT_EQ(r["dataImage"], "loaded");
    EXPECT_EQ(r["foreignImage"], "blocked");
    EXPECT_EQ(r["shell"], "object");
  }
  EXPECT_EQ(server.hits(), 0);  // refused by the policy, not by the network
}

// Each window loads the same probe page in another mode, and its report shows what the bridge
// answered to each call. The loop also runs on until the team window is gone, so its closing has
// taken effect before the checks start.
TEST(ShellGui, GrantsHoldOnTheRealBridge) {
  GuiApp g;
  g.windows = {GuiApp::window("stage", "test/probe.html?mode=stage"),
               GuiApp::window("team", "test/probe.html?mode=team"),
               GuiApp::window("arena", "test/probe.html?mode=arena")};
  ASSERT_EQ(g.run([&] {
    return g.reported("stage") && g.reported("arena") && g.reported("team") && !g.app()->has_window("team");
  }), 0) << g.error();

  Json stage = g.report("stage");
  // A refusal names both the command and the window's label, since the same command may be granted
  // to one window and not to another: `stage_post` works on the stage and is refused on the team
  // window further down.
  EXPECT_EQ(stage["teamPlace"], (Json{{"ok", false}, {"error", "team_place not allowed on window \"stage\""}}));
  EXPECT_EQ(stage["listen"], (Json{{"ok", false}, {"error", "event:listen not allowed on window \"stage\""}}));
  EXPECT_EQ(stage["emit"], (Json{{"ok", false}, {"error", "event:emit not allowed on window \"stage\""}}));
  EXPECT_EQ(stage["post"], (Json{{"ok", true}, {"value", nullptr}}));
  // A reply full of script comes back as the same text, and nothing of it ran.
  EXPECT_EQ(stage["hostile"]["value"],
            "\"}); window.pwned = 1; ({\"a\":\"\u2028</script><script>window.pwned=1</script>");
  EXPECT_EQ(stage["pwned"], "no");
  // The command itself is granted here, but an argument of the wrong type stops the call before
  // the program's handler; it is missing from the three calls counted at the end.
  EXPECT_EQ(stage["badArgs"]["error"], "invalid args `name` for command `stage_post`: expected a string");

  Json team = g.report("team");
  EXPECT_EQ(team["stagePost"], (Json{{"ok", false}, {"error", "stage_post not allowed on window \"team\""}}));
  EXPECT_EQ(team["emit"], (Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_EQ(team["heard"], (Json{{"from", "team"}}));
  EXPECT_EQ(team["state"], (Json{{"ok", true}, {"value", nullptr}}));

  Json arena = g.report("arena");
  // Refusals only: not one of these calls may succeed from the arena, whatever its error text
  // says.
  for (const char* what : {"state", "post", "made_up", "listen", "close"}) {
    EXPECT_EQ(arena[what]["ok"], false) << what;
  }
  // A command name that does not exist is refused in the same words as one that is merely not
  // granted.
  EXPECT_EQ(arena["made_up"]["error"], "anything not allowed on window \"arena\"");

  // Only the granted, well-formed calls reached the program, each with its window's label.
  ASSERT_EQ(g.calls.size(), 3u);
  // The set folds repeats and drops the order in which the windows happened to call: three calls
  // leave two distinct pairs, so one pair came twice.
  std::set<std::pair<std::string, std::string>> got;
  for (const auto& c : g.calls) got.insert({c.window, c.name});
  EXPECT_EQ(got, (std::set<std::pair<std::string, std::string>>{{"stage", "stage_post"}, {"team", "stage_state"}}));
}

// A secondary press on a frame that lies under another frame kept out of the pointer's way: what
// the pressed frame saw of the press and its release, and whether a popup menu was up by then.
struct PressOutcome {
  Json seen;
  bool menu_up = false;
};

// Opens the page at the top left corner of the screen, waits for its title to become "ready",
// sends one real right click through the X server and collects what the page reports. The
// placement at 0,0 is what makes the screen point 160,100 fall inside the window.
PressOutcome secondary_press(bool context_menu) {
  GuiApp g;
  auto w = GuiApp::window("stage", "test/presses.html");
  w.x = 0;
  w.y = 0;
  w.context_menu = context_menu;
  g.windows = {w};
  // The run condition is evaluated again and again; this latch keeps it to a single click.
  bool pressed = false;
  PressOutcome out;
  // `EXPECT` and not `ASSERT`, because a fatal assertion can only be used in a function that
  // returns void.
  EXPECT_EQ(g.run([&] {
    if (!pressed && g.titles["stage"] == "ready") {
      pressed = true;
      // Blocking here is fine: the press waits in the display's queue.
      EXPECT_EQ(std::system("xdotool mousemove 160 100 click 3"), 0);
    }
    if (!g.reported("stage")) return false;
    // GTK 3 counts popup menus among the toplevels and lists hidden windows too, so both the type
    // and the visibility are tested. The look is taken once, when the page's report is in.
    GList* tops = gtk_window_list_toplevels();
    for (GList* t = tops; t; t = t->next) {
      GtkWindow* win = GTK_WINDOW(t->data);
      out.menu_up = out.menu_up || (gtk_window_get_window_type(win) == GTK_WINDOW_POPUP &&
                                    gtk_widget_get_visible(GTK_WIDGET(win)));
    }
    // Frees only the list; the windows in it still belong to GTK.
    g_list_free(tops);
    return true;
  }), 0) << g.error();
  out.seen = g.report("stage");
  return out;
}

// With the option off, the press and its release both arrive at the pressed frame, one of each.
TEST(ShellGui, AWindowWithoutContextMenuNeverOpensOneAndItsPageGetsTheRelease) {
  PressOutcome r = secondary_press(false);
  EXPECT_EQ(r.seen, (Json{{"down", 1}, {"up", 1}}));
  EXPECT_FALSE(r.menu_up);
}

// The fault the option is for: the upper frame's missing page asks for the menu, and the release
// of the press is lost while it is up.
TEST(ShellGui, AWindowWithContextMenuOpensTheUpperFramesMenu) {
  PressOutcome r = secondary_press(true);
  EXPECT_EQ(r.seen, (Json{{"down", 1}, {"up", 0}}));
  EXPECT_TRUE(r.menu_up);
}

// Both settings are changed from inside the running loop and each must be heard, so the run ends
// at the second call of the watcher. The theme is read during the first call, which shows that the
// dark preference is already in force when the watcher hears of it.
TEST(ShellGui, TheThemeWatcherHearsTheDesktopsThemeSettings) {
  GuiApp g;
  g.windows = {GuiApp::window("team", "test/probe.html")};
  int heard = 0;
  std::optional<Theme> dark_then;
  // Keeps the watcher from being installed, and the settings from being changed, more than once as
  // the condition is evaluated again.
  bool started = false;
  ASSERT_EQ(g.run([&] {
    if (!started) {
      started = true;
      g.app()->watch_desktop_theme([&] {
        if (++heard == 1) dark_then = g.app()->desktop_theme().value();
      });
      g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
      g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
    }
    return heard >= 2;
  }), 0) << g.error();
  EXPECT_EQ(dark_then, Theme::dark);
}

// The hook is asked about the window's own first page as well as about the address that page goes
// to next, so two questions end the run.
TEST(ShellGui, NavigationHookRefusesAndTitleAndLoadHooksFire) {
  GuiApp g;
  std::vector<std::string> asked;
  auto w = GuiApp::window("arena", "test/probe.html?mode=navigate&to=http://127.0.0.1:65000/away");
  w.on_navigate = [&](const std::string& url) {
    asked.push_back(url);
    // `rfind` with position 0 can only match at the start, so this tests for a prefix: the
    // program's own pages pass and the loopback address is refused.
    return url.rfind("wobblin://localhost/", 0) == 0;
  };
  g.windows = {w};
  ASSERT_EQ(g.run([&] { return asked.size() >= 2; }), 0) << (asked.empty() ? "" : asked[0]) << " " << g.titles["arena"];
  EXPECT_EQ(asked[0], "wobblin://localhost/test/probe.html?mode=navigate&to=http://127.0.0.1:65000/away");
  EXPECT_EQ(asked[1], "http://127.0.0.1:65000/away");
  EXPECT_EQ(g.report("arena")["leaving"], true);
  // One entry, for the first page: the refused navigation loaded nothing.
  EXPECT_EQ(g.loaded, std::vector<std::string>{"arena"});
}

// Set-up runs on the main thread and starts a worker that uses `call`, `post` and `exit` from
// outside it. The worker lives in the test and not in the set-up function, so that it can be
// joined after the loop has ended.
TEST(ShellGui, ThreadRules) {
  AppSpec spec;
  spec.pages = &embedded_pages();
  std::thread worker;
  std::atomic<int> steps{0};
  spec.setup = [&](App& app) -> Status {
    EXPECT_EQ(app.call([&] { return app.on_main_thread(); }), true);  // inline: no deadlock
    worker = std::thread([&app, &steps] {
      EXPECT_FALSE(app.on_main_thread());
      EXPECT_TRUE(app.call([&app] { return app.on_main_thread(); }));
      // Queued without waiting, whereas the `call` after it returns only when its function has
      // run. Both steps must be counted although `exit(5)` follows at once.
      app.post([&steps] { ++steps; });
      app.call([&steps] { ++steps; });
      app.exit(5);
    });
    return {};
  };
  auto app = gtk::build(std::move(spec));
  ASSERT_TRUE(app.ok()) << app.error();
  EXPECT_EQ(app.value()->run(), 5);
  // Joined before `steps` is read and before the thread object goes out of scope.
  worker.join();
  EXPECT_EQ(steps, 2);
}

// Building still succeeds, because set-up runs only inside `run()`; its error becomes exit code 1
// and a line on stderr.
TEST(ShellGui, FailedSetUpEndsTheLoopWithItsMessage) {
  AppSpec spec;
  spec.pages = &embedded_pages();
  spec.setup = [](App&) -> Status { return error("tray not built: no icon"); };
  auto app = gtk::build(std::move(spec));
  ASSERT_TRUE(app.ok());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app.value()->run(), 1);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("tray not built: no icon\n"), std::string::npos);
}

// The Radeon string contains "LLVM" and is still hardware, so that word alone must not decide. An
// empty name counts as software.
TEST(RendererPolicy, SoftwareRenderersAreToldFromHardware) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
  };
  for (auto [renderer, soft] : cases) EXPECT_EQ(gtk::is_software_renderer(renderer), soft) << renderer;
}

TEST(RendererPolicy, SoftwareRasterThreadsAreCappedOnlyInSoftwareAndNeverOverTheUsersChoice) {
  struct Case {
    bool software;
    const char* existing;
    // What to put into the environment; `nullopt` means leave it as it is.
    std::optional<std::string> set;
  };
  const Case cases[] = {
      {true, nullptr, "2"},
      {true, "8", std::nullopt},
      {true, "", std::nullopt},  // set, even if empty: the user's word
      {false, nullptr, std::nullopt},
      {false, "3", std::nullopt},
  };
  for (const auto& c : cases) {
    // A null `const char*` must not be streamed, so the message shows "(unset)" in its place.
    EXPECT_EQ(gtk::software_raster_threads(c.software, c.existing), c.set)
        << c.software << " " << (c.existing ? c.existing : "(unset)");
  }
}

// Page storage: the phases run as separate processes of this program on one home folder, so the
// second one is a real restart.
TEST(ShellGui, DISABLED_StoragePhase) {
  // A `std::string` must not be built from a null pointer, so an unset variable becomes an empty
  // phase. Every phase other than "share" takes the restart branch.
  const std::string phase = std::getenv("WOB_STORAGE_PHASE") ? std::getenv("WOB_STORAGE_PHASE") : "";
  GuiApp g;
  if (phase == "share") {
    g.windows = {GuiApp::window("reader", "test/probe.html?mode=read&wait=1")};
    bool writer_opened = false;
    int code = g.run([&] {
      // The writer opens only after the reader's title says it is listening; opened earlier, its
      // change could pass before anyone hears it.
      if (!writer_opened && g.titles["reader"] == "listening") {
        writer_opened = true;
        (void)g.app()->create_window(GuiApp::window("writer", "test/probe.html?mode=write&value=kept"));
      }
      return g.reported("reader");
    });
    ASSERT_EQ(code, 0);
    Json r = g.report("reader");
    // Holds only on a home folder where nothing has been stored before this phase.
    EXPECT_TRUE(r["initial"].is_null());
    EXPECT_EQ(r["key"], "wob.test");
    EXPECT_EQ(r["value"], "kept");
    // End as the program does (main.cpp): straight after the loop, no static destructors.
    std::fflush(nullptr);
    // `_Exit` skips the test runner's own ending and flushes no stdio, so the verdict is passed as
    // the exit code and the streams are flushed just before.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  } else {
    g.windows = {GuiApp::window("reader", "test/probe.html?mode=read")};
    ASSERT_EQ(g.run([&] { return g.reported("reader"); }), 0);
    EXPECT_EQ(g.report("reader")["initial"], "kept");
  }
}

// Runs this same binary again for the one disabled test. The path uses this process's id because
// `/proc/self` would be the shell started by `system`. The result is 0 only if the child ran and
// exited with 0.
int run_phase(const std::string& phase) {
  std::string cmd = "WOB_STORAGE_PHASE=" + phase + " /proc/" + std::to_string(getpid()) +
                    "/exe --gtest_also_run_disabled_tests --gtest_filter=ShellGui.DISABLED_StoragePhase >/dev/null 2>&1";
  return std::system(cmd.c_str());
}

// The order is fixed: the second phase expects the value "kept" that the first one wrote.
TEST(ShellGui, PageStorageIsSharedByWindowsAndSurvivesARestart) {
  ASSERT_EQ(run_phase("share"), 0);
  // The data manager keeps it in the web views' folder of this program.
  EXPECT_TRUE(std::filesystem::exists(paths::webkit_data_dir().value()));
  ASSERT_EQ(run_phase("restart"), 0);
}

}  // namespace
}  // namespace wob::shell::testing
