#include "stage/stage_loop.h"

#include <cmath>
#include <exception>
#include <limits>

#include "mac/perches/perch_scan.h"
#include "mac/window/stage_panel.h"
#include "stage/stage_window.h"

namespace wob::stage {
namespace {

using namespace std::chrono_literals;

constexpr uint64_t kLeaseCapMs = 300000;

int32_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

uint32_t clamp_u32(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(v);
}

double positive_or_one(double s) { return std::isfinite(s) && s > 0 ? s : 1.0; }

// The Dock's own windows: by path under /System/ when known, else by owner name.
bool owned_by_dock(const desktop::WindowInfo& w) {
  if (w.owner_path && !w.owner_path->empty()) {
    const std::string& p = *w.owner_path;
    return p.rfind("/System/", 0) == 0 && p.substr(p.rfind('/') + 1) == "Dock";
  }
  return w.owner_name == "Dock";
}

// Seams: another screen touching the main one on the left or the right, in points.
void find_seams(const shell::Monitor& main, const std::vector<shell::Monitor>& all,
                StageGeometry& g) {
  g.seam_left = g.seam_right = 0;
  auto rect = [](const shell::Monitor& m, double out[4]) {
    double s = positive_or_one(m.scale);
    out[0] = m.bounds.x / s;
    out[1] = m.bounds.y / s;
    out[2] = m.bounds.width / s;
    out[3] = m.bounds.height / s;
  };
  double mr[4];
  rect(main, mr);
  for (const auto& m : all) {
    double r[4];
    rect(m, r);
    if (!(mr[1] + mr[3] > r[1] && r[1] + r[3] > mr[1])) continue;
    if (std::abs(r[0] + r[2] - mr[0]) <= 1) g.seam_left = 1;
    if (std::abs(r[0] - (mr[0] + mr[2])) <= 1) g.seam_right = 1;
  }
}

}  // namespace

DisplayKey display_key(const shell::Monitor& m) {
  double milli = std::round(m.scale * 1000.0);  // half away from zero
  int64_t scale_milli = std::isfinite(milli) && std::abs(milli) < 9.2e18 ? static_cast<int64_t>(milli) : 0;
  return {m.bounds.x, m.bounds.y, m.bounds.width, m.bounds.height, scale_milli};
}

StageLoop::StageLoop(StageLoopEnv env) : env_(std::move(env)) {}

StagePanicGuard::StagePanicGuard(StageLoop& loop)
    : loop_(loop), exceptions_(std::uncaught_exceptions()) {}

StagePanicGuard::~StagePanicGuard() {
  if (std::uncaught_exceptions() > exceptions_) loop_.panic_actions();
}

void StageLoop::panic_actions() {
  // Posted, not waited for: the thread is unwinding and must not hang on the main thread.
  try {
    shell::App& app = env_.app;
    app.post([&app] { (void)app.set_ignore_cursor_events(kStageLabel, true); });
    if (bar_hidden_for_tag.exchange(0) == 1) {
      app.post([&app] {
        if (app.has_window(kBarLabel)) (void)app.show(kBarLabel);
      });
    }
  } catch (...) {
    // Nothing more can be done for a desktop the stage can no longer serve.
  }
}

void StageLoop::push(const std::string& script) {
  shell::App& app = env_.app;
  app.post([&app, script] { (void)app.eval(kStageLabel, script); });
}

void StageLoop::push_cached(std::string& cache, const std::string& script) {
  if (script == cache) return;
  cache = script;  // a failed evaluation is not retried until the text changes again
  push(script);
}

bool StageLoop::left_down() {
  if (!left_) left_ = env_.desktop.button_down(desktop::Button::left);
  return *left_;
}

bool StageLoop::right_down() {
  if (!right_) right_ = env_.desktop.button_down(desktop::Button::right);
  return *right_;
}

void StageLoop::tick() {
  env_.sleep(50ms);
  StagePanicGuard guard(*this);
  left_.reset();
  right_.reset();
  tick_windows_.reset();
  run_tick();
}

bool StageLoop::dock_window_check() {
  auto& d = env_.desktop;
  const int32_t desktop_level = d.window_level(desktop::WindowLevelKey::desktop);
  const int32_t icon_level = d.window_level(desktop::WindowLevelKey::desktop_icon);
  auto windows = d.windows();
  if (!windows) return false;
  tick_windows_ = windows.value();
  const auto& g = *geometry_;
  const double scale = positive_or_one(g.scale);
  const double px = (saturate_i32(g.origin_x) + clamp_u32(g.width) * 0.5) / scale;
  const double py = (saturate_i32(g.origin_y) + clamp_u32(g.height) * 0.5) / scale;
  for (const auto& w : *tick_windows_) {
    const auto& b = w.bounds;
    if (owned_by_dock(w) && w.layer > desktop_level && w.layer < icon_level && w.alpha > 0 &&
        b.x <= px && px < b.x + b.width && b.y <= py && py < b.y + b.height) {
      return true;
    }
  }
  return false;
}

void StageLoop::create_window() {
  shell::App& app = env_.app;
  auto monitor = app.call([&app] { return app.primary_monitor(); });
  if (!monitor) {
    env_.report("stage window not opened: no screen");
    return;
  }
  reset_menu_state();
  auto options = stage_window_options(*monitor);
  auto built = app.call([&app, &options] { return app.create_window(options); });
  if (!built) {
    env_.report("stage window not opened: " + built.error());
    return;
  }
  {
    std::lock_guard lock(display_key_mutex_);
    display_key_ = display_key(*monitor);
  }
  (void)app.call([&app] { return app.set_ignore_cursor_events(kStageLabel, true); });
  stage_window_generation.fetch_add(1);
  desktop::Desktop& desktop = env_.desktop;
  app.post([&app, &desktop] { mac::make_stage_panel(app, desktop); });
}

void StageLoop::close_window() {
  close_stage(env_.app);
  // A round cannot outlive its stage window: the bar hidden for it comes back now.
  set_tag_active(false);
}

void StageLoop::set_tag_active(bool active) {
  if (active == last_tag_active_) return;
  last_tag_active_ = active;
  shell::App& app = env_.app;
  struct Bar {
    bool exists = false, visible = false;
  };
  Bar bar = app.call([&app] {
    Bar b;
    b.exists = app.has_window(kBarLabel);
    if (b.exists) {
      auto v = app.is_visible(kBarLabel);
      b.visible = v && v.value();
    }
    return b;
  });
  uint8_t old = bar_hidden_for_tag.load();
  if (active) {
    old = bar_hidden_for_tag.exchange(bar.visible || old ? 1 : 0);
    if (bar.exists && old == 0 && bar.visible) app.call([&app] { (void)app.hide(kBarLabel); });
  } else {
    old = bar_hidden_for_tag.exchange(0);
    if (bar.exists && old == 1) app.call([&app] { (void)app.show(kBarLabel); });
  }
}

bool StageLoop::display_check() {
  shell::App& app = env_.app;
  auto primary = app.call([&app] { return app.primary_monitor(); });
  if (primary) {
    bool changed;
    {
      std::lock_guard lock(display_key_mutex_);
      changed = display_key_ && *display_key_ != display_key(*primary);
    }
    if (changed) {
      close_window();
      return false;
    }
  }
  struct Reads {
    Result<double> scale = error("");
    Result<shell::PixelRect> inner = error("");
    std::optional<shell::Monitor> primary;
    std::vector<shell::Monitor> all;
  };
  Reads r = app.call([&app] {
    Reads r;
    r.scale = app.scale_factor(kStageLabel);
    r.inner = app.inner_rect(kStageLabel);
    r.primary = app.primary_monitor();
    r.all = app.monitors();
    return r;
  });
  if (!r.scale || !r.inner || !r.primary) return geometry_.has_value();
  StageGeometry g;
  g.origin_x = r.inner->x;
  g.origin_y = r.inner->y;
  g.width = r.inner->width;
  g.height = r.inner->height;
  g.scale = r.scale.value();
  g.work_x = r.primary->work_area.x;
  g.work_y = r.primary->work_area.y;
  g.work_width = r.primary->work_area.width;
  g.work_height = r.primary->work_area.height;
  find_seams(*r.primary, r.all, g);
  geometry_ = g;
  return true;
}

void StageLoop::push_windows() {
  auto& d = env_.desktop;
  std::vector<StageWindow> kept;
  if (!tick_windows_) {
    if (auto list = d.windows()) tick_windows_ = std::move(list.value());
  }
  if (tick_windows_) {
    auto candidates = perches::keep_perch_windows(*tick_windows_, env_.self_pid,
                                                  perches::scan_pixel_scale(d.displays()));
    kept = stage_windows(candidates, *geometry_);
  }
  push_cached(windows_cache_, windows_script(kept));
}

void StageLoop::run_tick() {
  shell::App& app = env_.app;
  // 2. The cast, the tick number, the tray's switch.
  const auto wanted = env_.wanted();
  ++tick_;
  const bool shown = env_.shown();
  const bool second = tick_ % 20 == 0;

  // 3-4. Is the stage wanted?
  if (shown && !wanted.empty() && second && geometry_) dock_found_ = dock_window_check();
  const bool want = shown && !wanted.empty() && !dock_found_;

  // 5. The window; the cursor for step 15 comes in the same trip to the main thread.
  struct Snapshot {
    bool exists = false;
    std::optional<std::pair<double, double>> cursor;
  };
  const Snapshot snap = app.call([&app] {
    Snapshot s;
    s.exists = app.has_window(kStageLabel);
    if (s.exists) s.cursor = app.cursor_position();
    return s;
  });
  const bool exists = snap.exists;
  if (!want) {
    if (exists) close_window();
    return;
  }
  if (!exists) {
    create_window();
    return;
  }

  // 6. A new stage page gets every script afresh.
  const uint64_t generation = stage_window_generation.load();
  if (cached_generation_ != generation) {
    cast_cache_.clear();
    screen_cache_.clear();
    windows_cache_.clear();
    dark_cache_.clear();
    arena_cache_.clear();
    have_last_pointer_ = false;
    last_button_.reset();
    click_through_ = true;
    let_go_count_ = 0;
    geometry_.reset();
    cached_generation_ = generation;
  }

  // 7. The main screen, every 2 s and for a new window.
  if ((!geometry_ || tick_ % 40 == 0) && !display_check()) return;
  const StageGeometry& g = *geometry_;

  // 8. What the page posted.
  MenuCopy menu;
  {
    auto m = lock_menu_state();
    menu.rects = m->rects;
    menu.grab = m->grab;
    menu.poll = m->poll;
    menu.ready = m->ready;
    menu.menu_box = m->menu_box;
  }

  // 9. The clock, and who is in front (once a second).
  const uint64_t now = env_.now();
  bool other_app_in_front = false;
  int32_t front = 0;
  if (second) {
    front = mac::frontmost_pid(env_.desktop);
    other_app_in_front = front > 0 && front != env_.self_pid;
  }

  // 10. The Play Tag lease.
  const char* ended = nullptr;
  std::vector<BodyBox> zones;
  bool tag_active;
  {
    auto tag = lock_tag_state();
    if (tag->running) {
      const uint64_t age = now < tag->started ? 0 : now - tag->started;
      if (age > kLeaseCapMs - 1) {
        ended = "cap";
      } else if (now >= tag->deadline) {
        ended = "lapse";
      } else if (other_app_in_front) {
        if (!tag->other_app_seen) {
          tag->other_app_seen = true;
          tag->other_app_pid = front;
        } else if (front != tag->other_app_pid) {
          ended = "app";
        }
      }
      if (ended) {
        bool over = std::string_view(ended) == "cap";
        tag->clear();
        tag->over = over;
      } else if (!tag->over) {
        zones = tag->zones;  // stale zones of an ended lease must not catch clicks
      }
    }
    tag_active = tag->running && !tag->over && now < tag->deadline &&
                 (now < tag->started ? 0 : now - tag->started) < kLeaseCapMs;
  }

  // 11. The bar stays out of a Play Tag round.
  set_tag_active(tag_active);

  // 12.
  if (ended) push(tag_end_script(ended));

  // 13. Where the stage takes the mouse: bodies, catch zones, then the open menu.
  std::vector<BodyBox> mouse = menu.rects;
  mouse.insert(mouse.end(), zones.begin(), zones.end());
  if (menu.menu_box) mouse.push_back(*menu.menu_box);

  // 14. A held companion whose release the page missed.
  bool let_go = false;
  if (menu.grab) {
    if (left_down()) {
      let_go_count_ = 0;
    } else if (++let_go_count_ > 5) {
      lock_menu_state()->grab = false;
      push(let_go_script());
      let_go_count_ = 0;
      let_go = true;
    }
  } else {
    let_go_count_ = 0;
  }
  const bool held = menu.grab && !let_go;

  // 15. The pointer, in stage points.
  const auto& cursor = snap.cursor;
  if (cursor) {
    const double s = g.divisor();
    const double x = (cursor->first - g.origin_x) / s;
    const double y = g.height / s - (cursor->second - g.origin_y) / s;

    // 16. A press outside the open pet menu closes it.
    if (menu.menu_box) {
      const bool left = left_down();
      const bool pressed = left || right_down();
      if (menu_latch_) {
        menu_latch_ = pressed;
      } else if (pressed) {
        menu_latch_ = true;
        bool on_companion = false;
        for (const auto& b : mouse) on_companion = on_companion || b.contains(x, y);
        // A press inside the menu, or a right press on a companion (its menu is the page's).
        if (!menu.menu_box->contains(x, y) && !(!left && on_companion)) {
          const BodyBox box = *menu.menu_box;
          {
            auto m = lock_menu_state();
            if (m->menu_box && *m->menu_box == box) m->menu_box.reset();
          }
          mouse.pop_back();
          push(menu_close_script(box));
        }
      }
    } else {
      menu_latch_ = false;
    }

    // 17. Click-through everywhere but over a companion or the menu.
    const bool arena_in_front = arena_cache_ == bool_script("stageArena", true);
    bool take = held;
    if (!take && !arena_in_front) {
      for (const auto& b : mouse) take = take || b.contains(x, y);
    }
    if (!take != click_through_) {
      auto set = app.call([&app, take] { return app.set_ignore_cursor_events(kStageLabel, !take); });
      if (set) click_through_ = !take;
    }

    // 18. Nothing is pushed to a page that has not said it is listening.
    if (!menu.ready) return;

    // 19. Slow moves add up: the distance counts from the last position sent.
    const bool button = left_down();
    if (!have_last_pointer_ || std::abs(x - last_x_) > 0.5 || std::abs(y - last_y_) > 0.5 ||
        last_button_ != button) {
      if (auto script = pointer_script(x, y, button)) {
        push(*script);
        last_x_ = x;
        last_y_ = y;
        have_last_pointer_ = true;
        last_button_ = button;
      }
    }
  } else if (!menu.ready) {
    return;
  }

  // 20. The cast.
  push_cached(cast_cache_, cast_script(wanted));

  // 21. The screen; a change reads the windows at once.
  bool force_windows = false;
  if (auto script = screen_script(g); script && *script != screen_cache_) {
    push_cached(screen_cache_, *script);
    force_windows = true;
  }

  // 22. The windows to perch on.
  if (windows_cache_.empty() || force_windows || (menu.poll ? tick_ % 5 == 0 : second)) {
    push_windows();
  }

  // 23. Idle times, every second whether changed or not.
  if (second) {
    if (auto s = idle_script("stageIdle", env_.desktop.seconds_since_input())) push(*s);
    if (auto s = idle_script("stageKeys", env_.desktop.seconds_since_key())) push(*s);
  }

  // 24. Dark mode.
  if (second || dark_cache_.empty()) {
    auto theme = app.call([&app] { return app.theme(kStageLabel); });
    if (theme) push_cached(dark_cache_, bool_script("stageDark", theme.value() == shell::Theme::dark));
  }

  // 25. The arena window up in front.
  if (tick_ % 5 == 0 || arena_cache_.empty()) {
    const bool in_front = app.call([&app] {
      if (!app.has_window(kArenaLabel)) return false;
      auto visible = app.is_visible(kArenaLabel);
      auto minimized = app.is_minimized(kArenaLabel);
      auto focused = app.is_focused(kArenaLabel);
      return visible && visible.value() && minimized && !minimized.value() && focused &&
             focused.value();
    });
    push_cached(arena_cache_, bool_script("stageArena", in_front));
  }
}

}  // namespace wob::stage
