// The fake shell with the few extras the stage tests need: failures on demand, a native handle
// per window (for the panel), windows fitted to the primary monitor's pixels, and the scripts of
// closed windows kept. The test's thread is the main thread; posted work runs when it pumps.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "shell/fake/fake_app.h"

namespace wob::test {

class TestApp : public shell::fake::FakeApp {
 public:
  TestApp() : FakeApp(shell::AppSpec{}) {}

  bool fail_create = false;
  bool fail_ignore_cursor = false;
  int windows_created = 0;
  int windows_closed = 0;
  std::vector<std::string> closed_scripts;  // of windows already closed, in order
  std::vector<std::pair<std::string, shell::Json>> events;  // every event emitted to all pages

  std::vector<std::string>& scripts(const std::string& label = "stage") {
    return window(label)->scripts;
  }
  // A window of another module (the bar, the arena), shown.
  void open_other(const std::string& label, bool visible = true) {
    shell::WindowOptions o;
    o.label = label;
    o.visible = visible;
    (void)FakeApp::create_window(o);
  }

  void emit(const std::string& event, const shell::Json& payload) override {
    events.emplace_back(event, payload);
    FakeApp::emit(event, payload);
  }
  Status create_window(const shell::WindowOptions& o) override {
    if (fail_create) return error("no web view");
    auto s = FakeApp::create_window(o);
    if (!s) return s;
    ++windows_created;
    // As the toolkit does: logical options, physical pixels read back.
    if (auto m = primary_monitor()) {
      auto* w = window(o.label);
      w->scale = m->scale;
      w->inner = {static_cast<int32_t>(o.x.value_or(0) * m->scale),
                  static_cast<int32_t>(o.y.value_or(0) * m->scale),
                  static_cast<uint32_t>(o.width * m->scale), static_cast<uint32_t>(o.height * m->scale)};
    }
    return s;
  }
  void close_window(const std::string& label) override {
    if (auto* w = window(label)) {
      closed_scripts.insert(closed_scripts.end(), w->scripts.begin(), w->scripts.end());
      ++windows_closed;
    }
    FakeApp::close_window(label);
  }
  Status set_ignore_cursor_events(const std::string& label, bool ignore) override {
    if (fail_ignore_cursor) return error("no input shape");
    return FakeApp::set_ignore_cursor_events(label, ignore);
  }
  void* native_window(const std::string& label) const override {
    if (!has_window(label)) return nullptr;
    return &handles_[label];
  }

 private:
  mutable std::map<std::string, int> handles_;
};

}  // namespace wob::test
