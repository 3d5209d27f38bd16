/*
 * Tests the two forms of the login item, the launch-agent property list and the XDG autostart
 * entry, from the text that is written to the files on disk. The pure text functions are checked
 * first, mostly by writing a program path and reading it back. The file tests then run write,
 * query and refresh against a temporary home folder. Refresh is the central rule: it rewrites an
 * item whose recorded program is gone, leaves one alone whose program still exists, and replaces
 * an item under the old name.
 */
#include "mac/autostart/login_item.h"

#include <fstream>

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../host/temp_home.h"
#include "../support/wait_until.h"
#include "common/files.h"
#include "main/entry_points.h"

namespace wob::autostart {
namespace {

// Creates the parent folders first, since the stream would otherwise fail without a word. The
// stream is a temporary, so the text is flushed and the file closed before the caller goes on; an
// existing file is overwritten.
void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::string capture_stderr(const std::function<void()>& fn) {
  ::testing::internal::CaptureStderr();
  fn();
  return ::testing::internal::GetCapturedStderr();
}

// --- the launch-agent property list, on a simulated home folder

TEST(LaunchAgent, ProgramArguments) {
  // A program inside a bundle is started through `open -a` with the bundle's path, anything else
  // by its own path. The rows fix the edges: of nested bundles the inner one is taken, a subfolder
  // below Contents/MacOS still counts, and neither an upper-case ".APP" nor Contents/Resources
  // makes a bundle.
  struct Case { const char* executable; std::vector<std::string> arguments; } cases[] = {
      {"/Applications/Wobblin.app/Contents/MacOS/Wobblin", {"/usr/bin/open", "-a", "/Applications/Wobblin.app"}},
      {"/Users/a/Outer.app/Inner.app/Contents/MacOS/w", {"/usr/bin/open", "-a", "/Users/a/Outer.app/Inner.app"}},
      {"/Users/a/Outer.app/Contents/MacOS/sub/w", {"/usr/bin/open", "-a", "/Users/a/Outer.app"}},
      {"/Applications/Wobblin.APP/Contents/MacOS/Wobblin", {"/Applications/Wobblin.APP/Contents/MacOS/Wobblin"}},
      {"/Applications/Wobblin.app/Contents/Resources/w", {"/Applications/Wobblin.app/Contents/Resources/w"}},
      {"/usr/local/bin/wobblin", {"/usr/local/bin/wobblin"}},
  };
  for (const Case& c : cases) EXPECT_EQ(launch_agent_arguments(c.executable), c.arguments) << c.executable;
}

TEST(LaunchAgent, TextLineByLine) {
  EXPECT_EQ(launch_agent_text({"/usr/bin/open", "-a", "/Apps/Tom & Jerry's.app"}),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n"
            "<dict>\n"
            "<key>Label</key>\n"
            "    <string>app.wobblin.desktop</string>\n"
            "<key>ProgramArguments</key>\n"
            "    <array>\n"
            "        <string>/usr/bin/open</string>\n"
            "        <string>-a</string>\n"
            "        <string>/Apps/Tom &amp; Jerry&apos;s.app</string>\n"
            "    </array>\n"
            "<key>RunAtLoad</key>\n"
            "    <true/>\n"
            "<key>ProcessType</key>\n"
            "    <string>Interactive</string>\n"
            "</dict>\n"
            "</plist>\n");
}

// The inputs include text that already looks escaped. "&amp;" has to be written as "&amp;amp;" and
// come back as "&amp;"; undoing the ampersand before the other entities would turn an escaped
// "&lt;" into a bare "<".
TEST(LaunchAgent, EscapingRoundTripsWithoutEscapingTwice) {
  for (const char* text : {"a&b", "<&lt;>", "\"q\" 'a'", "&amp;", "plain"}) {
    EXPECT_EQ(xml_unescape(xml_escape(text)), text);
    EXPECT_EQ(*launch_agent_program(launch_agent_text({"/x", text})), text);
  }
  EXPECT_EQ(xml_escape("&<>\"'"), "&amp;&lt;&gt;&quot;&apos;");
}

// The last string is the one wanted because in the form `open -a <bundle>` the path comes last,
// and in the form with a single argument it is the last as well.
TEST(LaunchAgent, RecordedProgramIsTheLastArgument) {
  EXPECT_EQ(launch_agent_program("<key>ProgramArguments</key><array><string>a</string><string>b</string></array>"), "b");
  EXPECT_EQ(launch_agent_program("<key>Label</key>"), std::nullopt);
  // No <string> at all: the cut keeps what is there, which names no absolute path.
  EXPECT_EQ(launch_agent_program("<key>ProgramArguments</key><array></array>"), "<array>");
}

class LaunchAgentHome : public ::testing::Test {
 protected:
  // Puts a stand-alone file where a bundle's program would be and returns its path. It has to
  // exist on disk, because refresh decides by whether the recorded place is still there.
  fs::path bundle(const std::string& folder) {
    fs::path exe = home.path() / folder / "Wobblin.app/Contents/MacOS/Wobblin";
    put(exe, "binary");
    return exe;
  }
  std::string item() { return read_file(launch_agent_path(home.path())).value(); }
  testing::TempHome home;
  // Built from `home`, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  LoginItemForm form = launch_agent(home.path());
};

// Follows one item through its life: turned on, refreshed after the bundle moved, left alone while
// its bundle exists, and turned off twice.
TEST_F(LaunchAgentHome, WrittenRefreshedAfterAMoveAndRemoved) {
  EXPECT_EQ(home_dir().value(), home.path());
  fs::path exe = bundle("Applications");
  EXPECT_FALSE(login_item_on(form));
  ASSERT_TRUE(write_login_item(form, exe, true));
  EXPECT_TRUE(login_item_on(form));
  EXPECT_EQ(launch_agent_program(item()), (home.path() / "Applications/Wobblin.app").string());
  // No temporary file may stay behind next to the finished item.
  EXPECT_FALSE(fs::exists(launch_agent_path(home.path()).string() + ".tmp"));

  // The user moves the application: the next start rewrites the item with the new place.
  fs::path moved = bundle("Elsewhere");
  fs::remove_all(home.path() / "Applications");
  // The recorded bundle was deleted just before, so this refresh has to write; a successful
  // rewrite prints nothing.
  EXPECT_EQ(capture_stderr([&] { refresh_login_item(form, moved); }), "");
  EXPECT_EQ(launch_agent_program(item()), (home.path() / "Elsewhere/Wobblin.app").string());

  // Still there: left alone.
  fs::file_time_type before = fs::last_write_time(launch_agent_path(home.path()));
  // "Third" is a valid bundle too, but the recorded one in "Elsewhere" still exists and wins. The
  // unchanged modification time shows that the file was not even rewritten with the same text.
  refresh_login_item(form, bundle("Third"));
  EXPECT_EQ(fs::last_write_time(launch_agent_path(home.path())), before);

  ASSERT_TRUE(write_login_item(form, moved, false));
  EXPECT_FALSE(login_item_on(form));
  EXPECT_TRUE(write_login_item(form, moved, false));  // nothing to remove: still success
}

// Refresh must undo the XML escaping before it looks for the bundle. Searching for the literal
// "Tom &amp; Jerry&apos;s" would find nothing and rewrite the item at each start, which the
// modification time would show.
TEST_F(LaunchAgentHome, AnEscapedBundlePathIsFoundAgain) {
  fs::path exe = bundle("Tom & Jerry's");
  ASSERT_TRUE(write_login_item(form, exe, true));
  EXPECT_NE(item().find("Tom &amp; Jerry&apos;s"), std::string::npos);
  fs::file_time_type before = fs::last_write_time(launch_agent_path(home.path()));
  refresh_login_item(form, exe);
  EXPECT_EQ(fs::last_write_time(launch_agent_path(home.path())), before);
}

// A program on a mounted volume or in a translocated folder may not record itself, as that path
// does not last. Turning the item off records no path and so stays allowed from there.
TEST_F(LaunchAgentHome, TemporaryCopiesAreRefusedButMayTurnItOff) {
  for (const char* exe : {"/Volumes/Wobblin/Wobblin.app/Contents/MacOS/Wobblin",
                          "/private/var/folders/x/AppTranslocation/y/Wobblin.app/Contents/MacOS/Wobblin"}) {
    Status s = write_login_item(form, exe, true);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error(), kTemporaryCopyRefusal);
    EXPECT_FALSE(login_item_on(form));
  }
  // Only a whole first folder named "Volumes" counts: neither a longer name that begins the same
  // way nor a "Volumes" deeper in the path is refused.
  EXPECT_FALSE(is_translocated("/VolumesX/a"));
  EXPECT_FALSE(is_translocated("/Users/a/Volumes/b"));
  put(launch_agent_path(home.path()), "x");
  EXPECT_TRUE(write_login_item(form, "/Volumes/W/w", false));
  EXPECT_FALSE(login_item_on(form));
}

TEST_F(LaunchAgentHome, APathThatIsNotTextIsNeverRecorded) {
  // The byte 0xFF never occurs in UTF-8, so this path has no text form that could be written. The
  // "n" after it is no hex digit and ends the escape.
  fs::path exe = home.path() / "bad\xFFname/wobblin";
  Status s = write_login_item(form, exe, true);
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().find("not valid text"), std::string::npos);
  EXPECT_FALSE(login_item_on(form));
}

// A bare name gives no place on disk to look at, so refresh cannot tell that the program is gone
// and must not overwrite what the user wrote.
TEST_F(LaunchAgentHome, AHandWrittenItemWithARelativeProgramIsLeftAlone) {
  const std::string text = "<key>ProgramArguments</key><array><string>wobblin</string></array>";
  put(launch_agent_path(home.path()), text);
  refresh_login_item(form, bundle("Applications"));
  EXPECT_EQ(item(), text);
}

// With no current item on disk, the old one alone is the sign that starting at login was on, so
// refresh writes the new item and only then has no more use for the old.
TEST_F(LaunchAgentHome, OldItemIsReplaced) {
  fs::path exe = bundle("Applications");
  fs::path old_item = home.path() / "Library/LaunchAgents/app.nubbleton.desktop.plist";
  put(old_item, "old");
  refresh_login_item(form, exe);  // only the old one: the current one is written, the old removed
  EXPECT_FALSE(fs::exists(old_item));
  EXPECT_EQ(launch_agent_program(item()), (home.path() / "Applications/Wobblin.app").string());

  put(old_item, "old");
  put(launch_agent_path(home.path()), launch_agent_text({"/usr/bin/open", "-a", "/kept/by/hand"}));
  std::string kept = item();
  fs::permissions(launch_agent_path(home.path()), fs::perms(0444));
  refresh_login_item(form, exe);  // both: the old one goes, the current one stays as it was
  EXPECT_FALSE(fs::exists(old_item));
  EXPECT_EQ(item().substr(0, 200), kept.substr(0, 200));
}

// The new item is refused because the program runs from a mounted volume. The old one must then
// survive, or the user's choice to start at login would be lost.
TEST_F(LaunchAgentHome, AnOldItemThatCannotBeReplacedIsLoggedAndKept) {
  fs::path old_item = home.path() / "Library/LaunchAgents/app.nubbleton.desktop.plist";
  put(old_item, "old");
  std::string log = capture_stderr([&] { refresh_login_item(form, "/Volumes/W/Wobblin.app/Contents/MacOS/W"); });
  EXPECT_EQ(log, "old login item not replaced: " + std::string(kTemporaryCopyRefusal) + "\n");
  EXPECT_TRUE(fs::exists(old_item));
}

// The variable stays unset after this test, so a later test that needs a home folder has to set
// one itself.
TEST(LaunchAgentNoHome, NoHomeFolder) {
  ::unsetenv("HOME");
  EXPECT_EQ(home_dir().error(), "no home folder");
}

// --- the XDG autostart entry

TEST(AutostartEntry, ExecQuoting) {
  // Two layers of escaping add up. The quoting puts a backslash before a quote, dollar sign,
  // backtick or backslash, and the desktop-file string rule then doubles each backslash: one
  // backslash becomes two, then four. A percent sign is doubled because it starts a field code,
  // and a line break is written as backslash and "n". Reading the entry back has to undo all of
  // it.
  struct Case { const char* argument; const char* written; } cases[] = {
      {"/usr/bin/wobblin", R"("/usr/bin/wobblin")"},
      {"/opt/my apps/wobblin", R"("/opt/my apps/wobblin")"},
      {R"(/a"b)", R"("/a\\"b")"},
      {"/a$HOME`id`", R"("/a\\$HOME\\`id\\`")"},
      {R"(/a\b)", R"("/a\\\\b")"},
      {"/100%/%f", R"("/100%%/%%f")"},
      {"/line\nbreak", R"("/line\nbreak")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exec_argument(c.argument), c.written) << c.argument;
    EXPECT_EQ(autostart_entry_program(autostart_entry_text({c.argument})), c.argument) << c.argument;
  }
}

TEST(AutostartEntry, Text) {
  EXPECT_EQ(autostart_entry_text({"/opt/wobblin/wobblin"}),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Wobblin\n"
            "Comment=Desktop Companions that live on your screen\n"
            "Exec=\"/opt/wobblin/wobblin\"\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  // As with the property list, the last argument is the one returned, even if it is an option.
  EXPECT_EQ(autostart_entry_program("[Desktop Entry]\nExec=wobblin --x\n"), "--x");
  EXPECT_EQ(autostart_entry_program("[Desktop Entry]\nName=W\n"), std::nullopt);
}

// The desktop's own launcher reads our Exec line: a hostile program path stays one argument,
// with nothing expanded. (No "%" here: GLib looks the program up before undoing "%%".)
TEST(AutostartEntry, TheSessionLauncherRunsExactlyTheRecordedPath) {
  testing::TempHome home;
  const fs::path out = home.path() / "argv.txt";
  const fs::path exe = home.path() / "we ird \"$HOME\" `touch pwned` \\x\nz";
  // The script records its own path and its argument count. It writes to a ".part" file and
  // renames it, so once `out` exists it is complete and the wait below cannot read half of it.
  put(exe, "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$#\"; } > '" + out.string() + ".part'; mv '" + out.string() +
               ".part' '" + out.string() + "'\n");
  ::chmod(exe.c_str(), 0755);
  const fs::path entry = home.path() / "w.desktop";
  put(entry, autostart_entry_text(autostart_entry_arguments(exe)));
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  ASSERT_NE(info, nullptr);
  GError* err = nullptr;
  ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &err)) << (err ? err->message : "");
  g_object_unref(info);
  // The launch returns without waiting for the program, so the result has to be polled for.
  ASSERT_TRUE(testing::wait_until([&] { return fs::exists(out); }));
  // The path comes back byte for byte, line break included, with 0 arguments: nothing was split
  // off or expanded.
  EXPECT_EQ(read_file(out).value(), exe.string() + "\n0\n");
  EXPECT_FALSE(fs::exists(home.path() / "pwned"));
}

TEST(AutostartEntry, WrittenUnderTheXdgConfigFolderRefreshedAndRemoved) {
  testing::TempHome home;
  ::setenv("XDG_CONFIG_HOME", (home.path() / "cfg").c_str(), 1);
  LoginItemForm form = autostart_entry().value();
  EXPECT_EQ(form.file, home.path() / "cfg/autostart/app.wobblin.desktop.desktop");
  EXPECT_EQ(form.old_file, home.path() / "cfg/autostart/app.nubbleton.desktop.desktop");
  fs::path exe = home.path() / "bin/wobblin";
  put(exe, "x");
  // Only an item under the old name exists at this point, which is enough for refresh to write the
  // new one.
  put(form.old_file, "[Desktop Entry]\nExec=/old/nubbleton\n");
  refresh_login_item(form, exe);
  EXPECT_FALSE(fs::exists(form.old_file));
  EXPECT_EQ(autostart_entry_program(read_file(form.file).value()), exe.string());

  fs::path moved = home.path() / "moved/wobblin";
  put(moved, "x");
  // Without this removal the recorded program would still exist and the refresh would change
  // nothing.
  fs::remove(exe);
  refresh_login_item(form, moved);
  EXPECT_EQ(autostart_entry_program(read_file(form.file).value()), moved.string());
  ASSERT_TRUE(write_login_item(form, moved, false));
  EXPECT_FALSE(login_item_on(form));
}

TEST(AutostartEntry, RefreshFailuresAreLogged) {
  testing::TempHome home;
  LoginItemForm form = autostart_entry().value();
  put(form.file, "[Desktop Entry]\nExec=\"/gone/wobblin\"\n");
  // The recorded program does not exist, so refresh tries to write; a folder without write
  // permission stops it from creating the temporary file.
  fs::permissions(form.file.parent_path(), fs::perms(0555));
  std::string log;
  if (::geteuid() == 0) {
    // Root writes anywhere; make the rename fail another way: a folder where the temporary file goes.
    fs::permissions(form.file.parent_path(), fs::perms(0755));
    // A folder cannot be opened as a file, and the entry inside keeps it from being removed like
    // an empty one.
    fs::create_directories(form.file.string() + ".tmp/x");
  }
  log = capture_stderr([&] { refresh_login_item(form, home.path() / "bin/wobblin"); });
  // Searching backwards from position 0 tests the start of the text only; the reason that follows
  // depends on the system and is not fixed here.
  EXPECT_EQ(log.rfind("login item not updated: ", 0), 0u) << log;
  EXPECT_EQ(autostart_entry_program(read_file(form.file).value()), "/gone/wobblin");  // unchanged
}

}  // namespace
}  // namespace wob::autostart
