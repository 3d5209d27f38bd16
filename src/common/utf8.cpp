#include "common/utf8.h"

#include <cstdint>

namespace wob::utf8 {
namespace {

// What a lead byte promises: the sequence length and the range of its second byte (0 when the
// byte cannot begin a sequence).
struct Lead {
  size_t length;
  uint8_t lo, hi;
};

Lead lead(uint8_t b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// How many bytes from i fit the sequence their lead byte begins (1 for a bad lead byte).
size_t fitting(std::string_view s, size_t i, size_t* wanted) {
  Lead l = lead(static_cast<uint8_t>(s[i]));
  *wanted = l.length;
  if (l.length <= 1) return 1;
  size_t k = 1;
  for (; k < l.length && i + k < s.size(); ++k) {
    uint8_t c = static_cast<uint8_t>(s[i + k]);
    uint8_t lo = k == 1 ? l.lo : 0x80, hi = k == 1 ? l.hi : 0xBF;
    if (c < lo || c > hi) break;
  }
  return k;
}

}  // namespace

bool valid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t wanted;
    size_t n = fitting(s, i, &wanted);
    if (n != wanted) return false;
    i += n;
  }
  return true;
}

std::string lossy(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t wanted;
    size_t n = fitting(s, i, &wanted);
    if (n == wanted)
      out.append(s.substr(i, n));
    else
      out.append("\xEF\xBF\xBD");  // one replacement per maximal invalid subpart
    i += n;
  }
  return out;
}

}  // namespace wob::utf8
