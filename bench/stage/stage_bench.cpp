// What the stage thread costs on the X desktop with 30 open windows: one tick without a window
// list read, one tick with it (the once-a-second tick: scan, Dock check, idle times), and a scan
// alone, each as a share of the 50 ms period. The shell is the fake one, so these are the
// desktop reads and the loop's own work; the toolkit's main-thread hops come on top.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "desktop/x11/x11_desktop.h"
#include "mac/perches/perch_scan.h"
#include "shell/fake/fake_app.h"
#include "stage/stage_loop.h"
#include "stage/stage_post.h"
#include "stage/stage_scripts.h"
#include "x_session.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kPeriodUs = 50000;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <class F>
double time_us(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

void report(const char* what, double us, double aim_us = 0) {
  std::printf("%-44s %9.1f us  %6.3f%% of the 50 ms period", what, us, 100.0 * us / kPeriodUs);
  if (aim_us > 0) std::printf("  (aim: under %.0f us, %s)", aim_us, us < aim_us ? "met" : "NOT met");
  std::printf("\n");
}

}  // namespace

int main() {
  wob::test::XSession x;
  for (int i = 0; i < 30; ++i) {
    x.open_window(20 + 35 * i, 30 + 20 * i, 300 + 7 * i, 200 + 5 * i, 5000 + i, "Bench");
  }
  auto opened = wob::desktop::x11::X11Desktop::open(x.display().c_str());
  if (!opened) {
    std::fprintf(stderr, "no desktop: %s\n", opened.error().c_str());
    return 1;
  }
  auto& desk = *opened.value();

  wob::shell::fake::FakeApp app{wob::shell::AppSpec{}};
  app.fake_cursor() = {{700, 450}};
  wob::stage::StageLoopEnv env(app, desk);
  env.sleep = [](std::chrono::milliseconds) {};
  env.wanted = [] { return std::vector<std::string>{"hero-korrin", "bluebird", "cat-tufton", "hero-tavish"}; };
  env.shown = [] { return true; };
  env.self_pid = 1;
  env.report = [](const std::string&) {};
  wob::stage::StageLoop loop(std::move(env));
  uint64_t ticks = 0;
  auto tick = [&] {
    loop.tick();
    app.pump();
    ++ticks;
  };
  tick();  // builds the window
  wob::stage::StagePostContext ctx;
  (void)wob::stage::stage_post("stage", "ready", 1, ctx);
  (void)wob::stage::stage_post("rects", "rects", nlohmann::json::array({{100, 300, 100, 300}}), ctx);
  for (int i = 0; i < 40; ++i) tick();

  std::vector<double> plain, scanning;
  const int kSeconds = 100;
  while (scanning.size() < kSeconds) {
    // Ticks whose number is a multiple of 20 read the window list; the others do not.
    const bool scan_tick = (ticks + 1) % 20 == 0;
    const double us = time_us(tick);
    (scan_tick ? scanning : plain).push_back(us);
  }

  std::vector<double> scans;
  std::size_t kept = 0;
  for (int i = 0; i < 200; ++i) {
    scans.push_back(time_us([&] {
      auto list = desk.windows();
      auto candidates = wob::perches::keep_perch_windows(list.value(), 1, 1.0);
      kept = candidates.size();
    }));
  }

  std::printf("stage loop on X11, %zu windows listed, %zu perch candidates\n",
              desk.windows().value().size(), kept);
  report("tick without a window-list read (median)", median(plain), kPeriodUs * 0.01);
  report("tick with a window-list read (median)", median(scanning));
  report("window scan alone (median)", median(scans), 2000);
  // The reads one tick may make, for where the time goes.
  auto piece = [&](const char* what, auto f) {
    std::vector<double> v;
    for (int i = 0; i < 100; ++i) v.push_back(time_us(f));
    std::printf("  %-42s %9.1f us\n", what, median(v));
  };
  piece("displays (scan's pixel scale)", [&] { (void)desk.displays(); });
  piece("frontmost application", [&] { (void)desk.frontmost_pid(); });
  piece("idle time", [&] { (void)desk.seconds_since_input(); });
  piece("key idle time", [&] { (void)desk.seconds_since_key(); });
  piece("left button", [&] { (void)desk.button_down(wob::desktop::Button::left); });
  return 0;
}
