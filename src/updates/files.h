// The file operations of the update flow, behind an interface so the loop can be driven against
// a folder whose writes fail.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wob::updates {

class Files {
 public:
  virtual ~Files() = default;
  virtual Result<std::string> read(const std::filesystem::path& path) = 0;
  // Atomic save: the bytes go to `path` + ".tmp" next to it, which is then renamed over `path`.
  // On failure the temporary file is removed and `path` is left as it was.
  virtual Status write_atomically(const std::filesystem::path& path, std::string_view bytes) = 0;
  // Removing a file that does not exist succeeds.
  virtual Status remove(const std::filesystem::path& path) = 0;
  // With parents, permissions 0777 before the umask.
  virtual Status create_directories(const std::filesystem::path& path) = 0;
};

// The real file system.
class DiskFiles : public Files {
 public:
  Result<std::string> read(const std::filesystem::path& path) override;
  Status write_atomically(const std::filesystem::path& path, std::string_view bytes) override;
  Status remove(const std::filesystem::path& path) override;
  Status create_directories(const std::filesystem::path& path) override;
};

}  // namespace wob::updates
