/*
 * Builds each path from a root taken from the environment plus fixed names. An error from xdg_root
 * passes through every under call unchanged, so the nested calls need no checks between them.
 * Nothing is cached and no folder is created here.
 */
#include "common/paths.h"

#include <cstdlib>
#include <string>

namespace wob::paths {
namespace fs = std::filesystem;

namespace {

// $name when it is an absolute path, else $HOME/fallback.
Result<fs::path> xdg_root(const char* name, const char* fallback) {
  // An unset, empty or relative value falls through to HOME, which itself need only be non-empty.
  if (const char* v = std::getenv(name); v && *v && fs::path(v).is_absolute()) return fs::path(v);
  const char* home = std::getenv("HOME");
  if (!home || !*home) return error("no home folder");
  return fs::path(home) / fallback;
}

Result<fs::path> under(Result<fs::path> root, std::string_view leaf) {
  if (!root) return root;
  return root.value() / leaf;
}

}  // namespace

Result<fs::path> data_home() { return xdg_root("XDG_DATA_HOME", ".local/share"); }
Result<fs::path> webkit_home() { return under(data_home(), "webkit"); }
Result<fs::path> state_home() { return xdg_root("XDG_STATE_HOME", ".local/state"); }
Result<fs::path> config_home() { return xdg_root("XDG_CONFIG_HOME", ".config"); }

Result<fs::path> data_dir() { return under(data_home(), kIdentifier); }
Result<fs::path> log_dir() { return under(state_home(), kIdentifier); }
Result<fs::path> webkit_data_dir() { return under(webkit_home(), kIdentifier); }
Result<fs::path> autostart_file() {
  // The identifier already ends in ".desktop", so the file name carries that ending twice.
  return under(under(config_home(), "autostart"), std::string(kIdentifier) + ".desktop");
}

}  // namespace wob::paths
