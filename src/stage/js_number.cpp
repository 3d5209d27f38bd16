/*
 * Turns doubles into text for scripts and JSON with std::to_chars, which ignores the locale.
 */
#include "stage/js_number.h"

#include <charconv>
#include <cmath>

namespace wob::stage {

std::optional<std::string> js_number(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buf[400];  // the largest double in fixed notation has 309 digits
  // 12.34 gives "12.3" and 5 gives "5.0"; 0.25 is an exact tie and gives "0.2".
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  return std::string(buf, r.ptr);
}

std::optional<std::vector<std::string>> js_number_list(std::span<const double> values) {
  std::vector<std::string> out;
  out.reserve(values.size());
  for (double v : values) {
    auto text = js_number(v);
    if (!text) return std::nullopt;
    out.push_back(std::move(*text));
  }
  return out;
}

std::string json_number(double value) {
  if (!std::isfinite(value)) return "null";
  char buf[64];
  // Without a format or precision, to_chars writes the shortest text that reads back as the same
  // double: 5.0 becomes "5".
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

}  // namespace wob::stage
