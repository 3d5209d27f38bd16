/*
 * Reads and replaces whole files, and turns each failure into one text through file_error. The
 * writer uses POSIX calls so that it sees the errno of each step, and it renames only after write
 * and close have both succeeded.
 */
#include "common/files.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace wob {
namespace fs = std::filesystem;

std::string file_error(std::string_view what, const fs::path& path, const std::error_code& ec) {
  return std::string(what) + " " + path.string() + ": " + ec.message();
}

Status write_file_atomically(const fs::path& target, std::string_view content) {
  fs::path tmp = target;
  tmp += ".tmp";
  // O_TRUNC empties a temporary file left by an earlier run. The process umask narrows the 0666
  // mode.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return error(file_error("cannot write", tmp, std::error_code(errno, std::generic_category())));
  size_t done = 0;
  while (done < content.size()) {
    // write may take fewer bytes than offered: if 4 of 10 are taken, the next round starts at
    // offset 4 with 6 left. Empty content skips the loop and yields an empty file.
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close and unlink may change errno.
      std::error_code ec(errno, std::generic_category());
      ::close(fd);
      ::unlink(tmp.c_str());
      return error(file_error("cannot write", tmp, ec));
    }
    done += static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so the target must not be replaced
  // before this succeeds.
  if (::close(fd) != 0) {
    std::error_code ec(errno, std::generic_category());
    ::unlink(tmp.c_str());
    return error(file_error("cannot write", tmp, ec));
  }
  std::error_code ec;
  fs::rename(tmp, target, ec);
  if (ec) {
    ::unlink(tmp.c_str());
    return error(file_error("cannot replace", target, ec));
  }
  return {};
}

Result<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return error(file_error("cannot read", path, std::error_code(errno, std::generic_category())));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The stream keeps no reason for a failed read, so a general I/O error is reported.
  if (in.bad()) return error(file_error("cannot read", path, std::make_error_code(std::errc::io_error)));
  return text;
}

}  // namespace wob
