/*
 * Keeps the bar's chosen centre in a small JSON file. Loading reads the whole file and hands it to
 * parse_place, and each failure on the way becomes "no place", so a caller needs only one
 * fallback. Saving formats the point into a temporary file and renames that over the target, so a
 * failed write leaves the earlier place as it was.
 */
#include "bar_place/place_file.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "common/paths.h"

namespace wob::bar {
namespace fs = std::filesystem;

std::optional<Point> parse_place(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value. That is not an object, so the
  // next test rejects it along with arrays and bare numbers.
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  auto x = json.find("x");
  auto y = json.find("y");
  if (x == json.end() || y == json.end() || !x->is_number() || !y->is_number()) return std::nullopt;
  Point p{x->get<double>(), y->get<double>()};
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
  return p;
}

std::string format_place(Point centre) {
  nlohmann::ordered_json json;
  json["x"] = centre.x;
  json["y"] = centre.y;
  return json.dump();
}

Result<fs::path> bar_place_path() {
  auto dir = paths::data_dir();
  if (!dir) return error(dir.error());
  return dir.value() / kPlaceFileName;
}

std::optional<Point> load_place(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return parse_place(text);
}

Status save_place(const fs::path& file, Point centre) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (ec) return error(ec.message());
  fs::path temp = file;
  temp += ".tmp";
  {
    // The block closes the stream before the rename below.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << format_place(centre);
    // Pushes the buffered bytes out so that a failed write shows in the stream's state while it
    // can still be reported. A failed open is caught by the same test.
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return error("cannot write " + temp.string());
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    // A second code is needed because remove would overwrite ec and lose the reason the rename
    // failed.
    std::error_code ignored;
    fs::remove(temp, ignored);
    return error(ec.message());
  }
  return {};
}

}  // namespace wob::bar
