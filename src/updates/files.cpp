/*
 * Backs the update flow's file interface with the real disk, turning stream states and error codes
 * into error texts.
 */
#include "updates/files.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace wob::updates {
namespace fs = std::filesystem;

Result<std::string> DiskFiles::read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error("cannot open " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The input stream is tested, not bytes: inserting an empty file sets the fail bit on bytes, yet
  // an empty file is a valid result.
  if (in.bad()) return error("cannot read " + path.string());
  return bytes.str();
}

Status DiskFiles::write_atomically(const fs::path& path, std::string_view bytes) {
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the test must follow it to notice a full disk. A
    // failed open ends in the same branch.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      return error("cannot write " + temp.string());
    }
  }
  std::error_code ec;
  // The temporary file shares the target's folder, so the rename stays on one file system and
  // replaces path in one step.
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return error("cannot rename " + temp.string() + ": " + ec.message());
  }
  return {};
}

Status DiskFiles::remove(const fs::path& path) {
  std::error_code ec;
  // A missing file makes this return false without setting ec.
  fs::remove(path, ec);
  if (ec) return error("cannot remove " + path.string() + ": " + ec.message());
  return {};
}

Status DiskFiles::create_directories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return error("cannot create " + path.string() + ": " + ec.message());
  return {};
}

}  // namespace wob::updates
