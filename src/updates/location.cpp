/*
 * Finds the running program through /proc and decides from its folder whether it may be replaced,
 * working from the path to build markers and then to ownership and write access.
 */
#include "updates/location.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace wob::updates {
namespace fs = std::filesystem;

Result<fs::path> running_executable() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return error("the program file is unknown: " + ec.message());
  return path;
}

Status check_program_location(const fs::path& program_file) {
  const fs::path folder = program_file.parent_path();
  constexpr std::array<std::string_view, 7> kSystem = {"/usr", "/bin", "/sbin", "/lib", "/lib64", "/opt", "/snap"};
  for (std::string_view root : kSystem) {
    const fs::path r(root);
    // Compares whole path components, not characters: "/opt/app" falls under "/opt" but "/optical"
    // does not. Passing both ends lets a folder shorter than the root stop the comparison early.
    auto [end, _] = std::mismatch(r.begin(), r.end(), folder.begin(), folder.end());
    if (end == r.end()) return error(folder.string() + " is a system location");
  }
  std::error_code ec;
  if (fs::exists(folder / "CMakeCache.txt", ec) || fs::exists(folder / "CMakeFiles", ec))
    return error(folder.string() + " is a build folder");
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid() || ::access(folder.c_str(), W_OK) != 0)
    return error(folder.string() + " is not a folder this user owns and may write");
  return {};
}

}  // namespace wob::updates
