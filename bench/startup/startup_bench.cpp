// Start-up cost of the shell: time from process start to the first page's load event, and the
// resident memory of the program (UI process and its web processes) with one empty window.
// Run it with bench/startup/run.sh (a virtual display of its own).
#include <dirent.h>
#include <glib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/builtin.h"
#include "shell/gtk/gtk_app.h"
#include "shell/pages.h"

namespace {

double now_since_boot() {
  timespec t;
  clock_gettime(CLOCK_BOOTTIME, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Fields of /proc/<pid>/stat after the command name.
std::vector<std::string> stat_fields(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string line;
  std::getline(in, line);
  auto close = line.rfind(')');
  if (close == std::string::npos) return {};
  std::istringstream rest(line.substr(close + 2));
  std::vector<std::string> out;
  for (std::string f; rest >> f;) out.push_back(f);
  return out;  // out[0] is field 3 (state)
}

double process_start_since_boot() {
  auto f = stat_fields("self");
  return std::stod(f.at(19)) / static_cast<double>(sysconf(_SC_CLK_TCK));  // field 22
}

// Proportional set size: shared pages (the WebKit libraries, mapped by every process) count
// once across the processes, so the sum is what the program really costs.
long rss_kib(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  }
  return 0;
}

// Resident memory of every descendant of pid (the web and network processes).
long descendants_rss_kib(const std::string& pid) {
  long total = 0;
  DIR* d = opendir("/proc");
  std::vector<std::string> kids;
  while (dirent* e = d ? readdir(d) : nullptr) {
    std::string name = e->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    auto f = stat_fields(name);
    if (f.size() > 1 && f[1] == pid) kids.push_back(name);
  }
  if (d) closedir(d);
  for (const auto& k : kids) total += rss_kib(k) + descendants_rss_kib(k);
  return total;
}

}  // namespace

int main() {
  using namespace wob;
  const double start = process_start_since_boot();
  const double entered = now_since_boot();
  double built = 0, created = 0, loaded = 0;

  auto config = config::builtin_config();
  auto perms = config::builtin_permissions();
  if (!config || !perms) return 1;
  shell::AppSpec spec;
  spec.csp = config->csp;
  spec.pages = &shell::embedded_pages();
  spec.grants = perms->grants;
  spec.commands = perms->commands;
  spec.setup = [&](shell::App& app) -> Status {
    shell::WindowOptions w;
    w.label = "team";
    w.url = "bench/empty.html";
    w.width = 300;
    w.height = 200;
    w.on_loaded = [&](const std::string&) {
      if (loaded > 0) return;
      loaded = now_since_boot();
      // Let the web processes settle before reading their memory.
      g_timeout_add(1500, +[](gpointer a) -> gboolean {
        static_cast<shell::App*>(a)->exit(0);
        return G_SOURCE_REMOVE;
      }, &app);
    };
    auto s = app.create_window(w);
    created = now_since_boot();
    return s;
  };
  auto app = shell::gtk::build(std::move(spec));
  if (!app) {
    std::cerr << app.error() << "\n";
    return 1;
  }
  built = now_since_boot();
  // Memory is read inside the loop's last turn, while the window still exists.
  long ui = 0, web = 0;
  std::string self = std::to_string(getpid());
  g_timeout_add(50, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  struct Probe {
    long* ui;
    long* web;
    std::string self;
    double* loaded;
  } probe{&ui, &web, self, &loaded};
  g_timeout_add(100, +[](gpointer p) -> gboolean {
    auto* pr = static_cast<Probe*>(p);
    if (*pr->loaded > 0) {
      *pr->ui = rss_kib(pr->self);
      *pr->web = descendants_rss_kib(pr->self);
    }
    return G_SOURCE_CONTINUE;
  }, &probe);
  int code = app.value()->run();
  if (code != 0 || loaded == 0) return 1;

  const double total = loaded - start;
  auto ms = [](double s) { return s * 1000.0; };
  std::printf("time from process start to the first page's load event: %.0f ms\n", ms(total));
  std::printf("  process start -> main:        %6.0f ms (%4.1f%%)\n", ms(entered - start), 100 * (entered - start) / total);
  std::printf("  main -> shell built:          %6.0f ms (%4.1f%%)\n", ms(built - entered), 100 * (built - entered) / total);
  std::printf("  shell built -> window made:   %6.0f ms (%4.1f%%)\n", ms(created - built), 100 * (created - built) / total);
  std::printf("  window made -> load event:    %6.0f ms (%4.1f%%)\n", ms(loaded - created), 100 * (loaded - created) / total);
  std::printf("resident memory (proportional) with one empty window: %.1f MiB\n", (ui + web) / 1024.0);
  std::printf("  program (UI process):  %6.1f MiB (%4.1f%%)\n", ui / 1024.0, 100.0 * ui / (ui + web));
  std::printf("  web and network:       %6.1f MiB (%4.1f%%)\n", web / 1024.0, 100.0 * web / (ui + web));
  return 0;
}
