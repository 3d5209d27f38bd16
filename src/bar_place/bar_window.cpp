/*
 * Places the bar window and keeps it placed as the page, the user or the screens change. Page
 * requests, finished drags and screen changes all end in place_bar, which plans in logical pixels
 * from the stored request and a centre point, then converts to device pixels for the shell.
 * Background loops only wait and watch; their window work is posted back to the main thread. The
 * flags in the context decide who may move the bar, and a generation counter makes outdated
 * watchers harmless.
 */
#include "bar_place/bar_window.h"

#include <cmath>
#include <thread>

#include "bar_place/place_file.h"

namespace wob::bar {
namespace {

// A 2560 x 1440 work area at scale 2 becomes 1280 x 720.
MonitorRect logical(const shell::PixelRect& r, double scale) {
  double s = usable_scale(scale);
  return {r.x / s, r.y / s, r.width / s, r.height / s};
}

double window_scale(shell::App& app, const std::string& window) {
  auto s = app.scale_factor(window);
  return usable_scale(s ? s.value() : 1.0);
}

// lround rounds halves away from zero, so 10.5 gives 11 and -10.5 gives -11; left of or above the
// origin, coordinates are negative.
int32_t to_px(double logical, double scale) {
  return static_cast<int32_t>(std::lround(logical * scale));
}

// The centre to place around: the one given, else the saved point, loaded from disk the first
// time it is needed.
std::optional<Point> placement_centre(BarContext& ctx, std::optional<Point> point) {
  if (point) return point;
  SavedPoint saved = ctx.state.saved();
  if (saved.kind == SavedPoint::Kind::not_loaded) {
    auto file = bar_place_path();
    auto loaded = file ? load_place(file.value()) : std::nullopt;
    // A failed load is remembered as none, so the file is not tried again on every placement.
    saved = loaded ? SavedPoint{SavedPoint::Kind::point, *loaded} : SavedPoint{SavedPoint::Kind::none, {}};
    ctx.state.set_saved(saved);
  }
  if (saved.kind == SavedPoint::Kind::point) return saved.point;
  return std::nullopt;
}

void start_loop(BarContext& ctx, std::unique_ptr<Loop> loop) { ctx.start(std::move(loop)); }

}  // namespace

// The detached thread owns its loop and destroys it once tick() returns false. Nothing joins it,
// so whatever the loop refers to must outlive it.
BarContext::BarContext()
    : sleep([](Millis d) { std::this_thread::sleep_for(d); }),
      start([](std::unique_ptr<Loop> loop) {
        // A thread that cannot start throws here and stops the program.
        std::thread([loop = std::move(loop)] { while (loop->tick()) {} }).detach();
      }) {}

std::pair<std::vector<MonitorRect>, std::size_t> monitor_rects(shell::App& app) {
  std::vector<MonitorRect> list;
  for (const auto& m : app.monitors()) list.push_back(logical(m.work_area, m.scale));
  std::size_t primary = 0;
  if (auto p = app.primary_monitor()) {
    MonitorRect want = logical(p->work_area, p->scale);
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Both sides went through logical(), so the same display yields the same numbers.
      if (list[i] == want) {
        primary = i;
        break;
      }
    }
  }
  return {std::move(list), primary};
}

std::optional<Placement> window_rect(shell::App& app, const std::string& window) {
  auto outer = app.outer_rect(window);
  auto scale = app.scale_factor(window);
  if (!outer || !scale) return std::nullopt;
  MonitorRect r = logical(outer.value(), scale.value());
  return Placement{r.x, r.y, r.w, r.h};
}

std::optional<Point> rect_centre(shell::App& app, const std::string& window) {
  auto r = window_rect(app, window);
  if (!r) return std::nullopt;
  return r->centre();
}

// An empty point means the saved centre. With save set, the planned centre is stored, not the
// point passed in, so later placements start from where the bar was really put.
Status place_bar(BarContext& ctx, shell::App& app, const std::string& window,
                 std::optional<Point> point, bool save) {
  PlaceRequest request = ctx.state.request();
  // Before the page's first request there is nothing to plan with, and that counts as success.
  if (!request.dock) return {};
  auto [monitors, primary] = monitor_rects(app);
  std::optional<Point> centre = placement_centre(ctx, point);
  auto plan = plan_placement(*request.dock, request.length, monitors, primary, centre);
  if (!plan) return error(plan.error());
  const Placement& p = plan.value();
  if (save) {
    ctx.state.set_saved({SavedPoint::Kind::point, p.centre()});
    // The point stays in memory when the file cannot be written.
    if (auto file = bar_place_path()) (void)save_place(file.value(), p.centre());
  }
  // Recorded before the window is touched, so that on_bar_moved can recognise the resulting move
  // as the bar's own.
  ctx.state.set_applied({p.left, p.top});
  double scale = window_scale(app, window);
  auto sized = app.set_size(window, static_cast<uint32_t>(std::lround(p.width * scale)),
                            static_cast<uint32_t>(std::lround(p.height * scale)));
  if (!sized) return sized;
  return app.set_position(window, to_px(p.left, scale), to_px(p.top, scale));
}

Result<nlohmann::json> place_request(BarContext& ctx, shell::App& app, const std::string& dock,
                                     double length) {
  // Read before show() changes the answer; an unreadable state counts as hidden.
  auto visible = app.is_visible(kBarLabel);
  bool was_visible = visible && visible.value();
  // Stored even while the user is moving the bar, so the placement that ends the move uses the new
  // dock and length.
  ctx.state.set_request(dock, length);
  if (!ctx.flags.moved_by_user.load()) {
    auto placed = place_bar(ctx, app, kBarLabel, std::nullopt, false);
    if (!placed) return error(placed.error());
  }
  // A redraw during a Play Tag round must not bring back the bar the stage hid for it.
  if (!ctx.hidden_for_tag->load()) {
    auto shown = app.show(kBarLabel);
    if (!shown) return error(shown.error());
    if (!was_visible) (void)app.focus(kBarLabel);
  }
  // exchange returns the old value, so only the first request starts a watcher. The list is shared
  // because posted tasks outlive this call; only those main-thread tasks touch it.
  if (!ctx.flags.screen_watch_started.exchange(1)) {
    auto last_seen = std::make_shared<std::vector<MonitorRect>>();
    start_loop(ctx, std::make_unique<ScreenWatcher>(ctx.sleep, [&ctx, &app, last_seen] {
      app.post([&ctx, &app, last_seen] { check_bar_screens(ctx, app, *last_seen); });
    }));
  }
  return nlohmann::json(nullptr);
}

void page_drag(BarContext& ctx, shell::App& app, double grab_x, double grab_y) {
  if (!std::isfinite(grab_x) || !std::isfinite(grab_y)) return;
  if (ctx.flags.drag_running.exchange(1)) return;
  ctx.flags.moved_by_user.store(1);
  // Outdates any release watcher still waiting, whose end_bar_drag would otherwise clear
  // moved_by_user in the middle of this drag.
  ctx.flags.drag_generation.fetch_add(1);
  // done() runs after the move on the main thread, which tells the follower that its step has been
  // carried out.
  auto move = [&ctx, &app](double gx, double gy, bool down, DragFollower::Done done) {
    app.post([&ctx, &app, gx, gy, down, done] {
      move_bar_with_pointer(ctx, app, gx, gy, down);
      done();
    });
  };
  start_loop(ctx, std::make_unique<DragFollower>(ctx.flags, ctx.left_button, ctx.sleep, move,
                                                 grab_x, grab_y));
}

// One step of a page drag. With the pointer at 1200 px, scale 2 and a grab of 50, the left edge
// goes to 1200 / 2 - 50 = 550 logical px. If the pointer cannot be read, the bar stays put while
// the button is down and is placed around its present centre on release.
void move_bar_with_pointer(BarContext& ctx, shell::App& app, double grab_x, double grab_y,
                           bool button_down) {
  if (!app.has_window(kBarLabel)) return;
  auto pointer = app.cursor_position();
  auto primary = app.primary_monitor();
  double scale = usable_scale(primary ? primary->scale : 1.0);
  if (pointer) {
    Point top_left{pointer->first / scale - grab_x, pointer->second / scale - grab_y};
    ctx.state.set_applied(top_left);
    double own = window_scale(app, kBarLabel);
    (void)app.set_position(kBarLabel, to_px(top_left.x, own), to_px(top_left.y, own));
    if (button_down) return;
    auto rect = window_rect(app, kBarLabel);
    std::optional<Point> around;
    // Uses the position just requested, not the one the window reports: left 550 and width 400
    // give a centre of 750. Without a size, place_bar falls back to the saved point.
    if (rect) around = Point{top_left.x + rect->width / 2, top_left.y + rect->height / 2};
    (void)place_bar(ctx, app, kBarLabel, around, true);
  } else if (!button_down) {
    (void)place_bar(ctx, app, kBarLabel, rect_centre(app, kBarLabel), true);
  }
}

void on_bar_moved(BarContext& ctx, shell::App& app) {
  // During a page drag the follower moves the window itself, so these events are not foreign
  // moves.
  if (ctx.flags.drag_running.load()) return;
  auto rect = window_rect(app, kBarLabel);
  if (!rect) return;
  if (is_own_move(ctx.state.applied(), {rect->left, rect->top})) return;
  ctx.flags.moved_by_user.store(1);
  // fetch_add returns the old value, hence the + 1: a counter at 4 becomes 5 and this watcher
  // carries 5, while one carrying 4 no longer matches.
  uint64_t generation = ctx.flags.drag_generation.fetch_add(1) + 1;
  bool down = ctx.left_button();
  auto end = [&ctx, &app](uint64_t gen, bool seen_down) {
    app.post([&ctx, &app, gen, seen_down] { end_bar_drag(ctx, app, gen, seen_down); });
  };
  start_loop(ctx, std::make_unique<ReleaseWatcher>(ctx.flags, ctx.left_button, ctx.sleep, end,
                                                   generation, down));
}

// Saves the new centre only if the button was seen down; a move made without it is re-placed but
// not remembered. The flag is cleared even when the window has gone, so automatic placement can
// resume.
void end_bar_drag(BarContext& ctx, shell::App& app, uint64_t generation, bool seen_down) {
  if (ctx.flags.drag_generation.load() != generation) return;
  if (app.has_window(kBarLabel)) {
    (void)place_bar(ctx, app, kBarLabel, rect_centre(app, kBarLabel), seen_down);
  }
  ctx.flags.moved_by_user.store(0);
}

void check_bar_screens(BarContext& ctx, shell::App& app, std::vector<MonitorRect>& last_seen) {
  if (!app.has_window(kBarLabel)) return;
  auto visible = app.is_visible(kBarLabel);
  // A hidden bar leaves last_seen alone, so a screen change made meanwhile is noticed at the first
  // check after it is shown.
  if (!visible || !visible.value()) return;
  auto now = monitor_rects(app).first;
  // The first check only records a baseline.
  if (last_seen.empty()) {
    last_seen = std::move(now);
    return;
  }
  if (now == last_seen) return;
  // Updated even during a user move: the placement that ends the move reads the screens afresh.
  last_seen = std::move(now);
  if (!ctx.flags.moved_by_user.load()) (void)place_bar(ctx, app, kBarLabel, std::nullopt, false);
}

Status open_team_window(BarContext& ctx, shell::App& app, const std::string& page) {
  if (app.has_window(kBarLabel)) {
    auto shown = app.show(kBarLabel);
    if (!shown) return shown;
    (void)app.focus(kBarLabel);
    app.emit_to(kBarLabel, "team-open-page", page);
    return {};
  }
  shell::WindowOptions options;
  options.label = kBarLabel;
  options.url = "team.html?page=" + page;
  options.title = "Wobblin team";
  options.width = 700;
  options.height = 82;
  options.transparent = true;
  options.decorations = false;
  options.resizable = false;
  options.always_on_top = true;
  options.visible = false;  // the page's first team_place shows it
  options.skip_taskbar = true;
  options.shadow = false;   // only the capsule the page draws is seen
  // Holds references, so the context and the app must outlive the window.
  options.on_moved = [&ctx, &app](int32_t, int32_t) { on_bar_moved(ctx, app); };
  return app.create_window(options);
}

}  // namespace wob::bar
