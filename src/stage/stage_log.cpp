#include "stage/stage_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

#include "common/paths.h"

namespace wob::stage {
namespace fs = std::filesystem;

std::string clean_log_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      out += ' ';
    } else if (c == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      out += ' ';  // U+0080 .. U+009F, the C1 controls, two bytes in UTF-8
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::size_t utf8_boundary_at_most(std::string_view text, std::size_t n) {
  if (n >= text.size()) return text.size();
  // A continuation byte (10xxxxxx) never starts a character.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80) --n;
  return n;
}

std::string truncate_utf8(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, n));
}

std::string stage_log_line(std::string_view text) {
  std::string clean = clean_log_text(text);
  return truncate_utf8(clean, utf8_boundary_at_most(clean, kStageLogLineBytes));
}

void write_stage_log_in(const fs::path& folder, std::string_view text) {
  std::error_code ec;
  fs::create_directories(folder, ec);  // mode 0777 before the umask; an error shows at the open
  fs::path log = folder / "stage.log";
  if (auto size = fs::file_size(log, ec); !ec && size > kStageLogLimit) {
    fs::rename(log, folder / "stage.old.log", ec);
  }
  int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  std::string line(text);
  line += '\n';
  // One write: lines from concurrent writers never interleave inside a line.
  [[maybe_unused]] auto written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

void write_stage_log(std::string_view text) {
  auto folder = paths::log_dir();
  if (!folder) return;
  write_stage_log_in(folder.value(), text);
}

}  // namespace wob::stage
