/*
 * Decides whether a URL is one of the program's own pages, and replaces the running program with a
 * fresh copy. is_app_url works on the scheme, host and port that split_url cuts out, with scheme
 * and host in lower case. relaunch_app looks up the executable's path and hands it, or the lookup
 * error, to relaunch_executable, which asks the shell to exit in either case.
 */
#include "main/relaunch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include <spawn.h>

#include "mac/autostart/login_item.h"
#include "main/process_state.h"

extern char** environ;

namespace wob {
namespace {

constexpr std::string_view kScheme = "wobblin";
constexpr std::string_view kLocalHost = "wobblin.localhost";

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct UrlParts {
  std::string scheme;
  std::string host;
  std::optional<std::string> port;  // as written, when written
};

// Scheme, host and port of an absolute URL; nothing for text without a scheme or an authority.
std::optional<UrlParts> split_url(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  for (size_t i = 0; i < colon; ++i) {
    char c = url[i];
    // The cast matters because the character tests are undefined for negative char values.
    bool ok = std::isalpha(static_cast<unsigned char>(c)) ||
              (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    if (!ok) return std::nullopt;
  }
  UrlParts parts{lower(url.substr(0, colon)), "", std::nullopt};
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return parts;  // no authority, so no host
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  // From user@name:80 only name:80 is kept, so a local name written before the @ is not taken for
  // the host.
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  // A bracketed IPv6 host has colons of its own, so it is cut at the bracket first. Splitting
  // [::1] at its last colon would give the port "1]".
  if (authority.starts_with('[')) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    authority.remove_prefix(close + 1);
    if (!authority.empty() && authority[0] == ':') parts.port = std::string(authority.substr(1));
  } else if (size_t port = authority.rfind(':'); port != std::string_view::npos) {
    host = authority.substr(0, port);
    parts.port = std::string(authority.substr(port + 1));
  }
  parts.host = lower(host);
  return parts;
}

}  // namespace

bool is_app_url(std::string_view url) {
  std::optional<UrlParts> parts = split_url(url);
  if (!parts) return false;
  if (parts->scheme == kScheme) return parts->host == "localhost";
  if (parts->scheme != "http" && parts->scheme != "https") return false;
  if (parts->host != kLocalHost) return false;
  if (!parts->port || parts->port->empty()) return true;
  // A default port written out counts as none.
  const std::string& port = *parts->port;
  if (port.find_first_not_of("0123456789") != std::string::npos) return false;
  // Leading zeros are dropped, so 0080 compares as 80. For 000 the search finds nothing, min gives
  // the full length, and the empty rest matches neither default.
  std::string digits = port.substr(std::min(port.find_first_not_of('0'), port.size()));
  return digits == (parts->scheme == "http" ? "80" : "443");
}

void relaunch_app(shell::App& app) { relaunch_executable(app, autostart::executable_path()); }

void relaunch_executable(shell::App& app, const Result<std::filesystem::path>& executable) {
  if (!executable) {
    std::fprintf(stderr, "relaunch not started: %s\n", executable.error().c_str());
  } else {
    std::string path = executable.value().string();
    std::string marker(kRelaunchMarker);
    char* argv[] = {path.data(), marker.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns the error number instead of setting errno, and it takes the path as
    // given, without a PATH search.
    if (int rc = ::posix_spawn(&child, path.c_str(), nullptr, nullptr, argv, environ); rc != 0)
      std::fprintf(stderr, "relaunch not started: %s: %s\n", path.c_str(), std::strerror(rc));
  }
  // Exiting frees the marker port. The new copy sees the relaunch marker and retries its claim up
  // to 150 times, 100 ms apart, about 15 seconds.
  app.exit(0);
}

}  // namespace wob
