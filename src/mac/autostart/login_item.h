// Launch at login. The program keeps one login item per user and never loads it itself: the
// session reads it at the next login. Two forms share the rules: the launch-agent property list
// (the macOS form, kept and tested against the simulated desktop) and the XDG autostart entry
// this program writes on Linux, $XDG_CONFIG_HOME/autostart/<identifier>.desktop.
//
// Threads: main thread (page commands and the set-up step), so no two writes overlap.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace wob::autostart {

namespace fs = std::filesystem;

inline constexpr std::string_view kTemporaryCopyRefusal =
    "Wobblin is running from the disk image or a temporary copy. Drag it to Applications, open "
    "it from there, then turn this on.";

// One form of login item: where it lives and how its text is written and read back.
struct LoginItemForm {
  fs::path file;      // the current identifier's item
  fs::path old_file;  // the older identifier's item, replaced at start
  std::vector<std::string> (*arguments)(const fs::path& executable);
  std::string (*render)(const std::vector<std::string>& arguments);
  // The last program argument the text records, or nothing when it records none.
  std::optional<std::string> (*recorded_program)(std::string_view text);
};

// The path of the running executable.
Result<fs::path> executable_path();

// A copy running from a disk image or a translocated folder: the path begins with "/Volumes" or
// has a component "AppTranslocation".
bool is_translocated(const fs::path& executable);

// Whether anything exists at the item's path.
bool login_item_on(const LoginItemForm& form);

// Writes (on) or removes (off) the login item. Turning on refuses a temporary copy and a path
// that is not valid text (it would have to be altered to be written, and then name nothing).
Status write_login_item(const LoginItemForm& form, const fs::path& executable, bool on);

// At start: replaces the older identifier's item, and rewrites the current one when the program
// it names is gone. Failures are written to the standard error stream.
void refresh_login_item(const LoginItemForm& form, const fs::path& executable);

// --- the launch-agent property list: ~/Library/LaunchAgents/<identifier>.plist
Result<fs::path> home_dir();  // $HOME, or "no home folder"
fs::path launch_agent_path(const fs::path& home);
LoginItemForm launch_agent(const fs::path& home);
std::string xml_escape(std::string_view text);
std::string xml_unescape(std::string_view text);
// "/usr/bin/open", "-a", bundle for an executable inside X.app/Contents/MacOS, else the executable.
std::vector<std::string> launch_agent_arguments(const fs::path& executable);
std::string launch_agent_text(const std::vector<std::string>& arguments);
std::optional<std::string> launch_agent_program(std::string_view text);

// --- the XDG autostart entry
Result<LoginItemForm> autostart_entry();  // from the XDG config folder; "no home folder"
// One Exec argument: quoted, `"` `` ` `` `$` `\` backslash-escaped, `%` as `%%`, then the key-file
// escape (backslash doubled; line breaks and tabs as \n \r \t), so no path adds an argument or
// expands anything.
std::string exec_argument(std::string_view argument);
std::vector<std::string> autostart_entry_arguments(const fs::path& executable);
std::string autostart_entry_text(const std::vector<std::string>& arguments);
std::optional<std::string> autostart_entry_program(std::string_view text);

}  // namespace wob::autostart
