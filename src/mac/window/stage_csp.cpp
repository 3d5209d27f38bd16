/*
 * Loosens a content-security policy just enough for the stage page: the hook finds the header, the
 * text is split into directives, three of them gain one source each, and the list is joined again.
 * A policy with unexpected bytes is refused before splitting, and the header then keeps its old
 * value.
 */
#include "mac/window/stage_csp.h"

#include <algorithm>
#include <strings.h>

namespace wob::mac {
namespace {

bool printable_header_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u == '\t' || (u >= 32 && u <= 126);
  });
}

bool is_space(char c) {
  // The text is tab and printable ASCII by the time it is split (other bytes are refused).
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::vector<CspDirective> split_csp_directives(std::string_view policy) {
  std::vector<CspDirective> out;
  std::size_t start = 0;
  // With <=, an empty policy or a trailing ";" gives one last empty piece, which yields no words
  // and is skipped; start then passes the size and the loop ends.
  while (start <= policy.size()) {
    std::size_t end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    std::string_view piece = policy.substr(start, end - start);
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < piece.size()) {
      while (i < piece.size() && is_space(piece[i])) ++i;
      std::size_t j = i;
      while (j < piece.size() && !is_space(piece[j])) ++j;
      if (j > i) words.emplace_back(piece.substr(i, j - i));
      i = j;
    }
    if (!words.empty()) {
      std::string name = words.front();
      std::transform(name.begin(), name.end(), name.begin(),
                     [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
      out.emplace_back(std::move(name), std::vector<std::string>(words.begin() + 1, words.end()));
    }
    start = end + 1;
  }
  return out;
}

std::string join_csp_directives(const std::vector<CspDirective>& directives) {
  std::string out;
  for (const auto& [name, sources] : directives) {
    if (!out.empty()) out += "; ";
    out += name;
    for (const auto& s : sources) out += ' ' + s;
  }
  return out;
}

std::optional<std::string> rewrite_stage_csp(std::string_view policy) {
  if (!printable_header_text(policy)) return std::nullopt;
  auto directives = split_csp_directives(policy);
  auto find = [&](std::string_view name) {
    return std::find_if(directives.begin(), directives.end(),
                        [&](const CspDirective& d) { return d.first == name; });
  };
  // A copy, because the emplace_back below may reallocate the list and leave a reference into it
  // dangling.
  std::optional<std::vector<std::string>> defaults;
  if (auto d = find("default-src"); d != directives.end()) defaults = d->second;
  const std::pair<const char*, const char*> additions[] = {
      {"script-src", "'wasm-unsafe-eval'"}, {"connect-src", "blob:"}, {"img-src", "blob:"}};
  for (const auto& [name, source] : additions) {
    auto d = find(name);
    if (d == directives.end()) {
      // With neither the directive nor default-src, nothing restricts this kind of load; adding a
      // directive would start to restrict it.
      if (!defaults) continue;
      // An explicit directive replaces default-src for its kind, so it must start from the same
      // sources: "default-src 'self'" gains "script-src 'self' 'wasm-unsafe-eval'", "connect-src
      // 'self' blob:" and "img-src 'self' blob:".
      directives.emplace_back(name, *defaults);
      // The append may have moved the elements, so the iterator is taken anew.
      d = directives.end() - 1;
    }
    auto& sources = d->second;
    // 'none' has meaning only as the sole source, so it cannot stay beside the added one.
    std::erase(sources, "'none'");
    if (std::none_of(sources.begin(), sources.end(),
                     [&](const std::string& s) { return iequals(s, source); })) {
      sources.emplace_back(source);
    }
  }
  return join_csp_directives(directives);
}

void stage_csp_hook(const std::string&, shell::Headers& headers) {
  for (auto& [name, value] : headers) {
    // Header names compare without regard to case; the loop stops at the first match, rewritten or
    // not.
    if (strcasecmp(name.c_str(), "Content-Security-Policy") != 0) continue;
    if (auto rewritten = rewrite_stage_csp(value)) value = std::move(*rewritten);
    return;
  }
}

}  // namespace wob::mac
