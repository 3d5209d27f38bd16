/*
 * Checks which addresses count as the program's own pages and how the program starts a new copy of
 * itself. The address rule is a plain table. The relaunch tests hand relaunch_executable a small
 * shell script or an unusable path instead of the real executable, then look at what the script
 * wrote, at stderr and at the exit code on the fake shell. A started script runs as a process of
 * its own, so its output has to be waited for.
 */
#include "main/relaunch.h"

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/files.h"
#include "shell/fake/fake_app.h"
#include "temp_home.h"
#include "../support/wait_until.h"

namespace wob {
namespace {

// On the custom scheme the host decides and the port is ignored. On http and https a port is
// accepted only if it is that scheme's own default, so 443 passes with https and fails with http.
// Text before an @ is user information and not the host, which is why the two rows with @ are
// refused.
TEST(IsAppUrl, Table) {
  struct Case { const char* url; bool own; } cases[] = {
      {"wobblin://localhost/arena/arena.html?mode=solo", true},
      {"wobblin://localhost:9999/stage.html", true},  // the port is not looked at
      {"WOBBLIN://LOCALHOST/team.html", true},
      {"wobblin://elsewhere/stage.html", false},
      {"https://wobblin.localhost/index.html", true},
      {"http://wobblin.localhost/", true},
      {"https://wobblin.localhost:443/", true},  // a default port written out is no port
      {"http://wobblin.localhost:80/", true},
      {"https://wobblin.localhost:8443/", false},
      {"http://wobblin.localhost:443/", false},
      {"http://localhost/", false},
      {"https://127.0.0.1/", false},
      {"https://user@wobblin.localhost.evil.test/", false},
      {"https://wobblin.localhost@evil.test/", false},
      {"file:///etc/passwd", false},
      {"data:text/html,hi", false},
      {"about:blank", false},
      {"wobblin:stage.html", false},  // no host
      {"", false},
      {"localhost/stage.html", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_app_url(c.url), c.own) << c.url;
}

TEST(Relaunch, StartsTheExecutableWithTheMarkerAndExitsWithZero) {
  testing::TempHome home;
  std::filesystem::path out = home.path() / "args.txt";
  std::filesystem::path script = home.path() / "wobblin";
  // The script prints its argument count and then each argument on a line. It writes to a .part
  // file and renames it, so once args.txt exists its content is complete.
  ASSERT_TRUE(write_file_atomically(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out.string() + ".part'\nmv '" +
                                                out.string() + ".part' '" + out.string() + "'\n"));
  ::chmod(script.c_str(), 0755);
  shell::fake::FakeApp app{shell::AppSpec{}};
  relaunch_executable(app, script);
  EXPECT_EQ(app.exit_code(), 0);
  // relaunch_executable has returned by now, but the script may still be running, hence the wait
  // before reading.
  ASSERT_TRUE(testing::wait_until([&] { return std::filesystem::exists(out); }));
  // The leading 1 shows that the marker is the sole argument passed on.
  EXPECT_EQ(read_file(out).value(), "1\n--wobblin-relaunched\n");
}

TEST(Relaunch, ACopyThatCannotStartIsReportedAndTheProgramStillExits) {
  // The first row has no path at all and its error text is passed through. The second has a path
  // that fails on starting, and the line names that path with the system's reason.
  struct Case { Result<std::filesystem::path> executable; const char* line; } cases[] = {
      {error("cannot find /proc/self/exe: gone"), "relaunch not started: cannot find /proc/self/exe: gone\n"},
      {std::filesystem::path("/nonexistent/wobblin"), "relaunch not started: /nonexistent/wobblin: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // A new app for each row, so an exit code left by the first cannot satisfy the second.
    shell::fake::FakeApp app{shell::AppSpec{}};
    ::testing::internal::CaptureStderr();
    relaunch_executable(app, c.executable);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
    EXPECT_EQ(app.exit_code(), 0);
  }
}

}  // namespace
}  // namespace wob
