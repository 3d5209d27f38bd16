// The shell's GUI tests: the gtk backend with the program's own configuration and permission
// sets and the real page table (with the test pages under /test/), run until a condition holds.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/builtin.h"
#include "shell/gtk/gtk_app.h"
#include "shell/pages.h"

namespace wob::shell::testing {

class GuiApp {
 public:
  std::vector<CommandCall> calls;                // every call that reached the handler (it echoes "v")
  std::map<std::string, std::string> titles;     // label -> last title
  std::vector<std::string> loaded;               // labels, per finished load
  std::vector<WindowOptions> windows;            // opened by the set-up step
  CommandHandler handler;                        // when set, answers the calls instead of the echo

  // Opens the windows, runs the loop until done() holds (0) or the time is up (2).
  int run(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    auto config = config::builtin_config();
    auto perms = config::builtin_permissions();
    if (!config || !perms) return 3;
    AppSpec spec;
    spec.name = config->product_name;
    spec.csp = config->csp;
    spec.pages = &embedded_pages();
    spec.grants = perms->grants;
    spec.commands = perms->commands;
    spec.handler = [this](const CommandCall& c) -> Result<Json> {
      calls.push_back(c);
      if (handler) return handler(c);
      return c.args.value("v", Json(nullptr));  // echoes stage_post's value back
    };
    spec.setup = [this, done, limit](App& app) -> Status {
      for (auto o : windows) {
        o.on_title = [this, label = o.label](const std::string& t) { titles[label] = t; };
        o.on_loaded = [this, label = o.label](const std::string&) { loaded.push_back(label); };
        if (auto s = app.create_window(o); !s) return s;
      }
      check_ = [this, &app, done] {
        if (done()) app.exit(0);
      };
      g_timeout_add(20, +[](gpointer self) -> gboolean {
        static_cast<GuiApp*>(self)->check_();
        return G_SOURCE_CONTINUE;
      }, this);
      g_timeout_add_seconds(static_cast<guint>(limit.count()), +[](gpointer app) -> gboolean {
        static_cast<App*>(app)->exit(2);
        return G_SOURCE_REMOVE;
      }, &app);
      app_ = &app;
      return {};
    };
    auto app = gtk::build(std::move(spec));
    if (!app) {
      error_ = app.error();
      return 4;
    }
    return app.value()->run();
  }

  // The JSON a probe page reported in its title, or null.
  Json report(const std::string& label) const {
    auto it = titles.find(label);
    if (it == titles.end() || it->second.rfind("done:", 0) != 0) return nullptr;
    return Json::parse(it->second.substr(5), nullptr, false);
  }
  bool reported(const std::string& label) const { return !report(label).is_null(); }
  App* app() const { return app_; }
  const std::string& error() const { return error_; }

  static WindowOptions window(const std::string& label, const std::string& url) {
    WindowOptions o;
    o.label = label;
    o.url = url;
    o.width = 320;
    o.height = 200;
    return o;
  }

 private:
  std::function<void()> check_;
  App* app_ = nullptr;
  std::string error_;
};

}  // namespace wob::shell::testing
