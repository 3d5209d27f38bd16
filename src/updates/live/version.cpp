/*
 * Parses two version texts and compares them, first by the three core numbers and then by their
 * pre-release identifiers. parse rejects anything malformed, so the comparison below works only on
 * checked parts. Build metadata is not accepted: a '+' makes the parse fail.
 */
#include "updates/live/version.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace wob::updates::live {
namespace {

struct Parsed {
  uint64_t core[3] = {0, 0, 0};
  // Views into the caller's text, which must outlive the Parsed value.
  std::vector<std::string_view> pre;
};

bool is_number(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Empty pieces are kept, so "1..2" gives three parts and an empty text gives one. parse relies on
// this to notice stray dots.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string_view::npos; start = at + 1) out.push_back(s.substr(start, at - start));
  out.push_back(s.substr(start));
  return out;
}

std::optional<Parsed> parse(std::string_view text) {
  Parsed p;
  // Only the first dash separates: "1.0.0-a-b" has the core "1.0.0" and the single identifier
  // "a-b".
  const size_t dash = text.find('-');
  const auto core = split(text.substr(0, dash), '.');
  if (core.size() != 3) return std::nullopt;
  for (size_t i = 0; i < 3; ++i) {
    if (!is_number(core[i])) return std::nullopt;
    auto [end, ec] = std::from_chars(core[i].data(), core[i].data() + core[i].size(), p.core[i]);
    // A number too large for 64 bits ends here and is not wrapped.
    if (ec != std::errc()) return std::nullopt;
  }
  if (dash != std::string_view::npos) {
    p.pre = split(text.substr(dash + 1), '.');
    for (auto id : p.pre) {
      if (id.empty()) return std::nullopt;
      for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) return std::nullopt;
    }
  }
  return p;
}

int compare_identifiers(std::string_view a, std::string_view b) {
  const bool na = is_number(a), nb = is_number(b);
  // Without leading zeros the longer number is the larger, so numbers of any length compare
  // without conversion: "2" sorts before "10" by size, "12" before "15" as text.
  if (na && nb) return a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
  if (na != nb) return na ? -1 : 1;  // numeric identifiers sort first
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace

std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  auto pa = parse(a), pb = parse(b);
  if (!pa || !pb) return std::nullopt;
  for (size_t i = 0; i < 3; ++i)
    if (pa->core[i] != pb->core[i]) return pa->core[i] < pb->core[i] ? -1 : 1;
  if (pa->pre.empty() || pb->pre.empty()) return pa->pre.empty() == pb->pre.empty() ? 0 : (pa->pre.empty() ? 1 : -1);
  for (size_t i = 0; i < pa->pre.size() && i < pb->pre.size(); ++i)
    if (int c = compare_identifiers(pa->pre[i], pb->pre[i]); c != 0) return c < 0 ? -1 : 1;
  if (pa->pre.size() == pb->pre.size()) return 0;
  // All shared identifiers are equal, so the longer list wins: "1.0.0-rc" sorts before
  // "1.0.0-rc.1".
  return pa->pre.size() < pb->pre.size() ? -1 : 1;
}

}  // namespace wob::updates::live
