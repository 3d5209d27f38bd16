/*
 * Decodes base64 four characters at a time: each character gives six bits, a group fills a 24-bit
 * word from the top, and one to three bytes are taken from it depending on the padding.
 */
#include "updates/live/base64.h"

namespace wob::updates::live {
namespace {

// Returns -1 for "=" as well, which is how padding inside a group, as in "A=BC", gets refused.
int value_of(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

Result<Bytes> base64_decode(std::string_view text) {
  text = trim(text);
  // Empty or all-blank text passes and decodes to no bytes.
  if (text.size() % 4 != 0) return error("base64: length is not a multiple of 4");
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    const std::string_view group = text.substr(at, 4);
    size_t pad = 0;
    while (pad < 4 && group[3 - pad] == '=') ++pad;
    if (pad > 2) return error("base64: too much padding");
    if (pad > 0 && !last) return error("base64: padding before the end");
    uint32_t bits = 0;
    for (size_t i = 0; i < 4 - pad; ++i) {
      const int v = value_of(group[i]);
      if (v < 0) return error("base64: character outside the alphabet");
      // The shifts are 18, 12, 6 and 0. "QUI=" has the values 16, 20 and 8, giving 0x414200; with
      // one "=" the bytes 0x41 and 0x42 are kept.
      bits |= static_cast<uint32_t>(v) << (18 - 6 * i);
    }
    out.push_back(static_cast<uint8_t>(bits >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(bits >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(bits));
  }
  return out;
}

}  // namespace wob::updates::live
