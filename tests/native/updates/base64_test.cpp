/*
 * Runs base64_decode over a table that pairs each text with whether it must decode and, if so, to
 * which bytes.
 */
#include <gtest/gtest.h>

#include "updates/live/base64.h"

namespace wob::updates::live {
namespace {

struct Case {
  const char* text;
  bool ok;
  std::vector<uint8_t> bytes;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Base64Decode : public ::testing::TestWithParam<Case> {};

TEST_P(Base64Decode, FollowsTheRules) {
  const Case& c = GetParam();
  auto got = base64_decode(c.text);
  // ASSERT leaves the test on a wrong outcome, so value() below is read only after a decode that
  // succeeded.
  ASSERT_EQ(got.ok(), c.ok) << '"' << c.text << '"';
  if (c.ok) {
    EXPECT_EQ(got.value(), c.bytes);
  }
}

// Outer blanks go before the length is judged, so "  TWFu\n" passes with its seven characters. In
// "QR==" the letters stand for 16 and 17, bits 010000 010001: the first eight give 0x41, 'A', and
// the last four are dropped although one is set.
INSTANTIATE_TEST_SUITE_P(Cases, Base64Decode,
                         ::testing::Values(Case{"", true, {}},                          // nothing
                                           Case{"TWFu", true, {'M', 'a', 'n'}},           // one full group
                                           Case{"TWE=", true, {'M', 'a'}},                // one "="
                                           Case{"TQ==", true, {'M'}},                     // two letters, two "="
                                           Case{"QR==", true, {'A'}},                     // unused bits set: not checked
                                           Case{"  TWFu\n", true, {'M', 'a', 'n'}},       // blanks around
                                           Case{"\r\n\tTQ== \n", true, {'M'}},
                                           Case{"TW Fu", false, {}},                      // blank inside
                                           Case{"TWFu\nTWFu", false, {}},                 // line break inside
                                           Case{"TWF", false, {}},                        // not a multiple of 4
                                           Case{"T===", false, {}},                       // three "="
                                           Case{"TQ=a", false, {}},                       // "=" before a letter
                                           Case{"TQ==TWFu", false, {}},                   // "=" in an earlier group
                                           Case{"TW-u", false, {}},                       // outside the alphabet
                                           Case{"TW_u", false, {}},
                                           Case{"+/+/", true, {0xfb, 0xff, 0xbf}}));

}  // namespace
}  // namespace wob::updates::live
