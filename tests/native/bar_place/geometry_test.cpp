/*
 * Pins the bar's placement arithmetic to worked numbers: a dock word, a requested length, the
 * monitor list and an optional saved centre go into plan_placement, and a rectangle or the error
 * "no screen" comes out. The smaller helpers pick the nearest monitor, compare a reported position
 * with the applied one, make a display scale usable and sort dock words. The calls get their input
 * as arguments, so the tests need no real display.
 */
#include "bar_place/geometry.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace wob::bar {
namespace {

// Rectangles are left, top, width and height: {0, 25, 1440, 875} ends at x 1440 and y 900.
struct PlaceCase {
  const char* name;
  std::string dock;
  double length;
  std::vector<MonitorRect> monitors;
  std::size_t primary;
  std::optional<Point> centre;
  Placement want;
};

// The default centre is 53 from the docked edge, so a bar 82 thick leaves 53 - 41 = 12 free. A
// saved centre is clamped to the area itself, without that gap: 1440 + 1920 - 538 = 2822.
TEST(PlanPlacement, Table) {
  const MonitorRect laptop{0, 25, 1440, 875};
  const PlaceCase cases[] = {
      // 520 + 18 wide, centred, 53 above the work area's bottom edge: centre (720, 847).
      {"flat default", "bottom", 520, {laptop}, 0, std::nullopt, {451, 806, 538, 82}},
      {"top default", "top", 520, {laptop}, 0, std::nullopt, {451, 37, 538, 82}},
      // min(700, 500 - 24) = 476 high, centre 53 right of the left edge.
      {"upright short area", "left", 682, {{0, 0, 1000, 500}}, 0, std::nullopt, {12, 12, 82, 476}},
      {"right default", "right", 300, {laptop}, 0, std::nullopt, {1346, 303.5, 82, 318}},
      {"shortest request", "bottom", 280, {laptop}, 0, std::nullopt, {571, 806, 298, 82}},
      {"length clamped up", "bottom", 100, {laptop}, 0, std::nullopt, {571, 806, 298, 82}},
      {"length clamped down", "bottom", 900, {laptop}, 0, std::nullopt, {370, 806, 700, 82}},
      {"unknown word is flat", "sideways", 520, {laptop}, 0, std::nullopt, {451, 806, 538, 82}},
      // A narrow area keeps the thickness as the shortest length; the left edge wins.
      {"area smaller than bar", "bottom", 682, {{10, 0, 60, 50}}, 0, std::nullopt, {10, 0, 82, 82}},
      {"centre kept", "bottom", 520, {laptop}, 0, Point{500, 400}, {231, 359, 538, 82}},
      // A saved centre off every display lands on the nearest one, clamped inside it.
      {"centre off screen", "bottom", 520, {laptop, {1440, 0, 1920, 1080}}, 0, Point{5000, -300},
       {2822, 0, 538, 82}},
      {"primary second", "bottom", 520, {{-800, 0, 800, 600}, laptop}, 1, std::nullopt,
       {451, 806, 538, 82}},
      // A primary index off the list, or an empty primary: the display nearest (0, 0).
      {"primary off list", "bottom", 520, {{2000, 0, 800, 600}, laptop}, 7, std::nullopt,
       {451, 806, 538, 82}},
      {"primary empty", "bottom", 520, {laptop, {0, 0, 0, 0}}, 1, std::nullopt, {451, 806, 538, 82}},
  };
  for (const auto& c : cases) {
    auto got = plan_placement(c.dock, c.length, c.monitors, c.primary, c.centre);
    // Stops the test before got is read as a placement, which an error result does not hold.
    ASSERT_TRUE(got.ok()) << c.name << ": " << got.error();
    EXPECT_DOUBLE_EQ(got->left, c.want.left) << c.name;
    EXPECT_DOUBLE_EQ(got->top, c.want.top) << c.name;
    EXPECT_DOUBLE_EQ(got->width, c.want.width) << c.name;
    EXPECT_DOUBLE_EQ(got->height, c.want.height) << c.name;
  }
}

TEST(PlanPlacement, DefaultCentreSits53AboveTheBottom) {
  auto got = plan_placement("bottom", 520, {{0, 25, 1440, 875}}, 0, std::nullopt);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(got->centre(), (Point{720, 847}));
}

// A display with zero width or zero height counts as no display, and a saved centre does not
// rescue the call.
TEST(PlanPlacement, NoScreen) {
  for (const auto& monitors : {std::vector<MonitorRect>{}, {{0, 0, 0, 900}, {0, 0, 1440, 0}}}) {
    auto got = plan_placement("bottom", 520, monitors, 0, std::nullopt);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "no screen");
    EXPECT_FALSE(plan_placement("left", 520, monitors, 0, Point{3, 4}).ok());
  }
}

TEST(NearestMonitor, DistancesAndTies) {
  // Index 0 is empty and must be skipped without shifting the indexes of the others.
  std::vector<MonitorRect> list{{0, 0, 0, 0}, {0, 0, 100, 100}, {200, 0, 100, 100}};
  EXPECT_EQ(nearest_monitor(list, {50, 50}), 1u);    // inside
  EXPECT_EQ(nearest_monitor(list, {260, 500}), 2u);  // below the second
  EXPECT_EQ(nearest_monitor(list, {150, 50}), 1u);   // equally far: the earlier wins
  // 51 from the first display's right edge at 100, but 49 from the second's left edge at 200.
  EXPECT_EQ(nearest_monitor(list, {151, 50}), 2u);
  // The point lies on the corner of the empty display, which still does not count.
  EXPECT_EQ(nearest_monitor({{0, 0, 0, 0}}, {0, 0}), std::nullopt);
}

TEST(OwnMove, ToleranceOfTwoEachAxis) {
  Point applied{100, 200};
  EXPECT_TRUE(is_own_move(applied, {101.5, 198.5}));
  EXPECT_TRUE(is_own_move(applied, {102, 198}));  // inclusive
  EXPECT_FALSE(is_own_move(applied, {103, 200}));
  EXPECT_FALSE(is_own_move(applied, {100, 197}));
  // With no applied position there is nothing to match.
  EXPECT_FALSE(is_own_move(std::nullopt, {100, 200}));
}

TEST(Scale, OnlyFinitePositiveScalesDivide) {
  EXPECT_EQ(usable_scale(2), 2);
  // Infinity passes a plain test for greater than zero, so it needs a case of its own beside zero
  // and the negative value.
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_EQ(usable_scale(bad), 1) << bad;
}

TEST(Dock, UprightWords) {
  EXPECT_TRUE(is_upright("left"));
  EXPECT_TRUE(is_upright("right"));
  EXPECT_FALSE(is_upright("top"));
  // The match is case-sensitive, and an unmatched word counts as flat.
  EXPECT_FALSE(is_upright("Left"));
}

}  // namespace
}  // namespace wob::bar
