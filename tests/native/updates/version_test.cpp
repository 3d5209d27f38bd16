#include <gtest/gtest.h>

#include "updates/live/version.h"

namespace wob::updates::live {
namespace {

TEST(CompareVersions, OrdersReleasesAndPreReleases) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  for (const Case& c : {Case{"0.7.26", "0.7.25", 1}, Case{"0.7.25", "0.7.25", 0}, Case{"0.7.9", "0.7.10", -1},
                        Case{"1.0.0", "0.99.99", 1}, Case{"1.0.0-rc.1", "1.0.0", -1}, Case{"1.0.0-rc.2", "1.0.0-rc.10", -1},
                        Case{"1.0.0-alpha", "1.0.0-1", 1}, Case{"1.0.0-rc.1.1", "1.0.0-rc.1", 1}})
    EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(CompareVersions, RefusesWhatIsNotAVersion) {
  for (const char* bad : {"", "1.0", "1.0.0.0", "v1.0.0", "01.0.0", "1.0.x", "1.0.0-", "1.0.0-a..b", " 1.0.0"})
    EXPECT_FALSE(compare_versions(bad, "1.0.0").has_value()) << '"' << bad << '"';
}

}  // namespace
}  // namespace wob::updates::live
