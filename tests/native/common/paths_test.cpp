/*
 * Checks which folders wob::paths derives from HOME and the XDG variables, by changing the process
 * environment and comparing the results. An absolute XDG value wins, otherwise the default below
 * HOME applies, and with neither data_dir returns an error.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A null input means that the variable is unset, which is a different case from set but empty.
struct EnvCase {
  const char* home;
  const char* data;
  const char* state;
  const char* config;
  const char* want_data;
  const char* want_log;
  const char* want_autostart;
};

void set(const char* name, const char* value) {
  if (value) setenv(name, value, 1); else unsetenv(name);
}

TEST(Paths, FollowTheXdgRoots) {
  const EnvCase cases[] = {
      {"/h", nullptr, nullptr, nullptr, "/h/.local/share/app.wobblin.desktop",
       "/h/.local/state/app.wobblin.desktop", "/h/.config/autostart/app.wobblin.desktop.desktop"},
      {"/h", "/d", "/s", "/c", "/d/app.wobblin.desktop", "/s/app.wobblin.desktop",
       "/c/autostart/app.wobblin.desktop.desktop"},
      // Relative values are ignored, as are empty ones.
      {"/h", "rel", "", nullptr, "/h/.local/share/app.wobblin.desktop",
       "/h/.local/state/app.wobblin.desktop", "/h/.config/autostart/app.wobblin.desktop.desktop"},
  };
  // Each row writes all four variables, so neither the caller's environment nor the row before
  // shows through.
  for (const auto& c : cases) {
    set("HOME", c.home);
    set("XDG_DATA_HOME", c.data);
    set("XDG_STATE_HOME", c.state);
    set("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(wob::paths::data_dir().value(), c.want_data);
    EXPECT_EQ(wob::paths::log_dir().value(), c.want_log);
    EXPECT_EQ(wob::paths::autostart_file().value(), c.want_autostart);
  }
  set("XDG_DATA_HOME", "/d");
  // The WebKit folder hangs off the data root, not off the application's own folder in it.
  EXPECT_EQ(wob::paths::webkit_data_dir().value(), "/d/webkit/app.wobblin.desktop");
}

TEST(Paths, NoHomeIsAnError) {
  set("HOME", nullptr);
  set("XDG_DATA_HOME", nullptr);
  auto r = wob::paths::data_dir();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "no home folder");
}

}  // namespace
