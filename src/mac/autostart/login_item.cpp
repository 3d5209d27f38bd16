#include "mac/autostart/login_item.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "common/files.h"
#include "common/paths.h"
#include "common/utf8.h"
#include "main/entry_points.h"

namespace wob::autostart {
namespace {

bool present(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

Status remove_file(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) return error(file_error("cannot remove", path, ec));
  return {};
}

// Replaces every `from` with `to`, left to right, never rescanning what was put in.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = text.find(from, at)) != std::string_view::npos; at = hit + from.size())
    out.append(text.substr(at, hit - at)).append(to);
  out.append(text.substr(at));
  return out;
}

void log_line(const char* format, const std::string& text) {
  std::fprintf(stderr, format, text.c_str());
  std::fputc('\n', stderr);
}

}  // namespace

Result<fs::path> executable_path() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return error(file_error("cannot find", "/proc/self/exe", ec));
  return path;
}

bool is_translocated(const fs::path& executable) {
  auto it = executable.begin();
  if (it != executable.end() && *it == "/" && ++it != executable.end() && *it == "Volumes") return true;
  for (const fs::path& part : executable)
    if (part == "AppTranslocation") return true;
  return false;
}

bool login_item_on(const LoginItemForm& form) { return present(form.file); }

Status write_login_item(const LoginItemForm& form, const fs::path& executable, bool on) {
  if (!on) return remove_file(form.file);
  if (is_translocated(executable)) return error(std::string(kTemporaryCopyRefusal));
  if (!utf8::valid(executable.native()))
    return error("the program's path is not valid text: " + utf8::lossy(executable.native()));
  std::error_code ec;
  fs::create_directories(form.file.parent_path(), ec);
  if (ec) return error(file_error("cannot create", form.file.parent_path(), ec));
  return write_file_atomically(form.file, form.render(form.arguments(executable)));
}

void refresh_login_item(const LoginItemForm& form, const fs::path& executable) {
  if (present(form.old_file)) {
    Status written;
    if (!present(form.file)) written = write_login_item(form, executable, true);
    if (!written) {
      log_line("old login item not replaced: %s", written.error());
    } else if (Status removed = remove_file(form.old_file); !removed) {
      log_line("old login item not replaced: %s", removed.error());
    }
  }
  Result<std::string> text = read_file(form.file);
  if (!text) return;
  std::optional<std::string> program = form.recorded_program(text.value());
  if (!program || program->empty() || (*program)[0] != '/' || present(*program)) return;
  if (is_translocated(executable)) return;
  if (Status written = write_login_item(form, executable, true); !written)
    log_line("login item not updated: %s", written.error());
}

// --- launch agent

Result<fs::path> home_dir() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return error("no home folder");
  return fs::path(home);
}

fs::path launch_agent_path(const fs::path& home) {
  return home / "Library/LaunchAgents" / (std::string(paths::kIdentifier) + ".plist");
}

LoginItemForm launch_agent(const fs::path& home) {
  return {launch_agent_path(home),
          home / "Library/LaunchAgents" / (std::string(paths::kOldIdentifier) + ".plist"),
          launch_agent_arguments, launch_agent_text, launch_agent_program};
}

std::string xml_escape(std::string_view text) {
  std::string out = replace_all(text, "&", "&amp;");
  out = replace_all(out, "<", "&lt;");
  out = replace_all(out, ">", "&gt;");
  out = replace_all(out, "\"", "&quot;");
  return replace_all(out, "'", "&apos;");
}

std::string xml_unescape(std::string_view text) {
  std::string out = replace_all(text, "&lt;", "<");
  out = replace_all(out, "&gt;", ">");
  out = replace_all(out, "&quot;", "\"");
  out = replace_all(out, "&apos;", "'");
  return replace_all(out, "&amp;", "&");
}

std::vector<std::string> launch_agent_arguments(const fs::path& executable) {
  // The nearest ancestor X.app whose Contents/MacOS holds the executable is the bundle.
  for (fs::path folder = executable.parent_path(); folder.has_relative_path(); folder = folder.parent_path()) {
    if (folder.extension() != ".app") continue;
    fs::path macos = folder / "Contents" / "MacOS";
    auto [m, e] = std::mismatch(macos.begin(), macos.end(), executable.begin(), executable.end());
    if (m == macos.end()) return {"/usr/bin/open", "-a", folder.string()};
  }
  return {executable.string()};
}

std::string launch_agent_text(const std::vector<std::string>& arguments) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n"
      "<dict>\n"
      "<key>Label</key>\n"
      "    <string>" + std::string(paths::kIdentifier) + "</string>\n"
      "<key>ProgramArguments</key>\n"
      "    <array>\n";
  for (const std::string& argument : arguments) text += "        <string>" + xml_escape(argument) + "</string>\n";
  text +=
      "    </array>\n"
      "<key>RunAtLoad</key>\n"
      "    <true/>\n"
      "<key>ProcessType</key>\n"
      "    <string>Interactive</string>\n"
      "</dict>\n"
      "</plist>\n";
  return text;
}

std::optional<std::string> launch_agent_program(std::string_view text) {
  constexpr std::string_view kKey = "<key>ProgramArguments</key>";
  size_t key = text.find(kKey);
  if (key == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(key + kKey.size());
  rest = rest.substr(0, rest.find(kKey));
  rest = rest.substr(0, rest.find("</array>"));
  if (size_t open = rest.rfind("<string>"); open != std::string_view::npos) rest = rest.substr(open + 8);
  rest = rest.substr(0, rest.find("</string>"));
  return xml_unescape(rest);
}

// --- XDG autostart entry

Result<LoginItemForm> autostart_entry() {
  Result<fs::path> file = paths::autostart_file();
  if (!file) return error(file.error());
  fs::path old_file = file.value().parent_path() / (std::string(paths::kOldIdentifier) + ".desktop");
  return LoginItemForm{file.value(), old_file, autostart_entry_arguments, autostart_entry_text,
                       autostart_entry_program};
}

std::string exec_argument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  for (char c : quoted) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\t': escaped += "\\t"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::vector<std::string> autostart_entry_arguments(const fs::path& executable) { return {executable.string()}; }

std::string autostart_entry_text(const std::vector<std::string>& arguments) {
  std::string exec;
  for (const std::string& argument : arguments) exec += (exec.empty() ? "" : " ") + exec_argument(argument);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Wobblin\n"
         "Comment=Desktop Companions that live on your screen\n"
         "Exec=" + exec + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> autostart_entry_program(std::string_view text) {
  // The first Exec key of the file, key-file escapes undone.
  std::string value;
  bool found = false;
  for (size_t at = 0; at < text.size() && !found;) {
    size_t end = text.find('\n', at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (line.starts_with("Exec=")) {
      line.remove_prefix(5);
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) { value += line[i]; continue; }
        char e = line[++i];
        value += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e == 's' ? ' ' : e;
      }
      found = true;
    }
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  if (!found) return std::nullopt;
  // Split into arguments by the Exec quoting rules; the last one is the program the entry names.
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false, in_argument = false;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '%' && i + 1 < value.size() && value[i + 1] == '%') { current += '%'; ++i; in_argument = true; continue; }
    if (quoted) {
      if (c == '\\' && i + 1 < value.size()) current += value[++i];
      else if (c == '"') quoted = false;
      else current += c;
    } else if (c == '"') {
      quoted = in_argument = true;
    } else if (c == ' ') {
      if (in_argument) arguments.push_back(std::move(current));
      current.clear();
      in_argument = false;
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (in_argument) arguments.push_back(std::move(current));
  if (arguments.empty()) return std::string();
  return arguments.back();
}

}  // namespace wob::autostart

namespace wob {

void refresh_login_item() {
  Result<autostart::fs::path> executable = autostart::executable_path();
  Result<autostart::LoginItemForm> form = autostart::autostart_entry();
  if (!executable || !form) return;
  autostart::refresh_login_item(form.value(), executable.value());
}

}  // namespace wob
