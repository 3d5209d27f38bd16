/*
 * Implements the shell backend in memory: windows, tray and monitors are plain records that a
 * caller can inspect and drive without a desktop. The thread that constructs the object counts as
 * the main thread. Work posted from it runs at once, while work from other threads waits in queue_
 * until run or pump takes it. mutex_ guards only queue_ and exit_code_; the window and tray
 * records have no lock and belong to the main thread.
 */
#include "shell/fake/fake_app.h"

#include <cmath>
#include <iostream>
#include <thread>
#include <utility>

namespace wob::shell::fake {

FakeApp::FakeApp(AppSpec spec) : AppBase(std::move(spec)), main_(std::this_thread::get_id()) {
  // The second rectangle leaves out a 25-pixel strip at the top: 25 + 875 = 900.
  monitors_.push_back(Monitor{"fake-0", {0, 0, 1440, 900}, {0, 25, 1440, 875}, 1.0});
}

int FakeApp::run() {
  if (auto s = start(); !s) {
    std::cerr << s.error() << "\n";
    return 1;
  }
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      // The predicate is checked before sleeping, so a post or exit made earlier is not missed.
      // Exit is tested ahead of the queue, so tasks still waiting at that point are not run.
      wake_.wait(lock, [&] { return exit_code_ || !queue_.empty(); });
      if (exit_code_) return *exit_code_;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs with the mutex released, because a task may call exit, which takes the same lock.
    task();
  }
}

Status FakeApp::start() { return run_setup(); }

void FakeApp::set_accessory_policy() { accessory_ = true; }

// On the main thread the task finishes before post returns, ahead of anything already queued.
// Elsewhere it is queued and the loop is woken.
void FakeApp::post(std::function<void()> task) {
  if (on_main_thread()) {
    task();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_all();
}

bool FakeApp::on_main_thread() const { return std::this_thread::get_id() == main_; }

// The first code wins: exit(3) followed by exit(0) leaves 3. An optional holds it, so 0 also
// counts as set.
void FakeApp::exit(int code) {
  {
    std::lock_guard lock(mutex_);
    if (!exit_code_) exit_code_ = code;
  }
  wake_.notify_all();
}

std::optional<int> FakeApp::exit_code() const {
  std::lock_guard lock(mutex_);
  return exit_code_;
}

// Drains the queue on the calling thread without blocking, including tasks other threads add
// meanwhile, and returns how many it ran. Unlike run it ignores exit_code_. Tasks posted from the
// main thread ran inside post and are not counted.
size_t FakeApp::pump() {
  size_t n = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return n;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
    ++n;
  }
}

// The pointer leads into windows_ and must not be kept past close_window for that label.
Result<FakeWindow*> FakeApp::find(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return error("no window " + label);
  return &it->second;
}

Result<const FakeWindow*> FakeApp::find(const std::string& label) const {
  auto it = windows_.find(label);
  if (it == windows_.end()) return error("no window " + label);
  return &it->second;
}

// Shared by the getters: the member pointer picks the field, and an unknown label becomes the
// error.
template <class T>
Result<T> FakeApp::read(const std::string& label, T FakeWindow::*field) const {
  auto w = find(label);
  if (!w) return error(w.error());
  return w.value()->*field;
}

FakeWindow* FakeApp::window(const std::string& label) {
  auto w = find(label);
  return w ? w.value() : nullptr;
}

// Returns a copy, so a caller can loop over it while windows open or close.
std::vector<std::string> FakeApp::window_labels() const {
  std::vector<std::string> out;
  for (const auto& [label, _] : windows_) out.push_back(label);
  return out;
}

// Labels are the keys and must be unique. A window starts focused only if it is also visible. The
// accessory policy is read here alone, so windows created before it was set keep their taskbar
// setting. Sizes and positions round to the nearest whole number, 100.5 to 101, and a missing
// coordinate becomes 0.
Status FakeApp::create_window(const WindowOptions& options) {
  if (options.label.empty()) return error("a window needs a label");
  if (windows_.count(options.label)) return error("a window labelled " + options.label + " exists");
  FakeWindow w;
  w.options = options;
  w.visible = options.visible;
  w.focused = options.visible && options.focus;
  w.always_on_top = options.always_on_top;
  w.skip_taskbar = options.skip_taskbar || accessory_;
  w.inner = {static_cast<int32_t>(std::lround(options.x.value_or(0))),
             static_cast<int32_t>(std::lround(options.y.value_or(0))),
             static_cast<uint32_t>(std::lround(options.width)),
             static_cast<uint32_t>(std::lround(options.height))};
  windows_.emplace(options.label, std::move(w));
  return {};
}

bool FakeApp::has_window(const std::string& label) const { return windows_.count(label) > 0; }

// Dropping the listeners keeps a later window with the same label from inheriting them. An unknown
// label does nothing and is not added to closed.
void FakeApp::close_window(const std::string& label) {
  if (windows_.erase(label)) {
    forget_listeners(label);
    closed.push_back(label);
  }
}

// Records the script instead of running it, so delivered events can be read back from scripts.
Status FakeApp::eval(const std::string& label, const std::string& script) {
  auto w = find(label);
  if (!w) return error(w.error());
  w.value()->scripts.push_back(script);
  return {};
}

// Body shared by the setters; stmt works on win. It ends in a return, so nothing may follow it in
// a function. A comma outside parentheses in stmt would split the macro argument, hence the
// semicolons.
#define WOB_FAKE_SET(stmt)            \
  auto w = find(label);               \
  if (!w) return error(w.error());    \
  FakeWindow& win = *w.value();       \
  stmt;                               \
  return {}

Status FakeApp::show(const std::string& label) { WOB_FAKE_SET(win.visible = true); }
Status FakeApp::hide(const std::string& label) { WOB_FAKE_SET(win.visible = false; win.focused = false); }
// Focusing a hidden window succeeds but leaves it unfocused.
Status FakeApp::focus(const std::string& label) { WOB_FAKE_SET(win.focused = win.visible); }
// The position is stored before on_moved runs, so the callback can read the new one; it is called
// even if nothing changed.
Status FakeApp::set_position(const std::string& label, int32_t x, int32_t y) {
  WOB_FAKE_SET(win.inner.x = x; win.inner.y = y; if (win.options.on_moved) win.options.on_moved(x, y));
}
Status FakeApp::set_size(const std::string& label, uint32_t width, uint32_t height) {
  WOB_FAKE_SET(win.inner.width = width; win.inner.height = height);
}
Status FakeApp::set_always_on_top(const std::string& label, bool on) { WOB_FAKE_SET(win.always_on_top = on); }
Status FakeApp::set_ignore_cursor_events(const std::string& label, bool ignore) {
  WOB_FAKE_SET(win.ignore_cursor_events = ignore);
}
#undef WOB_FAKE_SET

Result<PixelRect> FakeApp::inner_rect(const std::string& label) const { return read(label, &FakeWindow::inner); }

// These windows have no frame, so both rectangles are the same.
Result<PixelRect> FakeApp::outer_rect(const std::string& label) const { return inner_rect(label); }

Result<double> FakeApp::scale_factor(const std::string& label) const { return read(label, &FakeWindow::scale); }

Result<Theme> FakeApp::theme(const std::string& label) const { return read(label, &FakeWindow::theme); }

Result<Theme> FakeApp::desktop_theme() const {
  if (fake_desktop_theme) return *fake_desktop_theme;
  return App::desktop_theme();
}

void FakeApp::watch_desktop_theme(std::function<void()> on_change) { theme_watch_ = std::move(on_change); }

// Passing nullopt drops the override, and desktop_theme falls back to the base class. The watcher
// is called even when the theme stays the same.
void FakeApp::change_desktop_theme(std::optional<Theme> theme) {
  fake_desktop_theme = theme;
  if (theme_watch_) theme_watch_();
}

Result<bool> FakeApp::is_visible(const std::string& label) const { return read(label, &FakeWindow::visible); }

Result<bool> FakeApp::is_minimized(const std::string& label) const { return read(label, &FakeWindow::minimized); }

Result<bool> FakeApp::is_focused(const std::string& label) const { return read(label, &FakeWindow::focused); }

void* FakeApp::native_window(const std::string&) const { return nullptr; }

std::vector<Monitor> FakeApp::monitors() const { return monitors_; }

std::optional<Monitor> FakeApp::primary_monitor() const {
  if (monitors_.empty()) return std::nullopt;
  return monitors_.front();
}

std::optional<std::pair<double, double>> FakeApp::cursor_position() const { return cursor_; }

// The image history starts with the initial image, so the first set_tray_image adds the second
// entry.
Status FakeApp::create_tray(const TrayOptions& options) {
  if (tray_) return error("the tray icon exists");
  tray_ = FakeTray{options, {options.image}, {}};
  return {};
}

Status FakeApp::set_tray_image(const Image& image) {
  if (!tray_) return error("no tray icon");
  tray_->images.push_back(image);
  return {};
}

// Keeps the latest text for each id; the id is not checked against the menu.
Status FakeApp::set_menu_item_text(const std::string& item_id, const std::string& text) {
  if (!tray_) return error("no tray icon");
  tray_->retitled[item_id] = text;
  return {};
}

void FakeApp::choose_menu_item(const std::string& id) {
  if (tray_ && tray_->options.on_menu) tray_->options.on_menu(id);
}

// Can return the answer directly because on_page_message replies before it returns.
std::string FakeApp::page_message(const std::string& label, const std::string& text) {
  std::string answer;
  on_page_message(label, text, [&](const std::string& reply) { answer = reply; });
  return answer;
}

// An unknown label is still served, just without a header hook.
Response FakeApp::fetch(const std::string& label, const std::string& uri) const {
  auto it = windows_.find(label);
  static const HeaderHook kNone;
  return serve(uri, it == windows_.end() ? kNone : it->second.options.header_hook);
}

void FakeApp::page_loaded(const std::string& label) {
  auto w = find(label);
  if (!w) return;
  forget_listeners(label);
  if (w.value()->options.on_loaded) w.value()->options.on_loaded(std::string(kOrigin) + "/" + w.value()->options.url);
}

}  // namespace wob::shell::fake
