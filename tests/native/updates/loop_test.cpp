// The update loop's schedule and start counting, round by round on a fake clock.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "loop_fixture.h"

namespace wob::updates {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using testing::LoopFixture;

class UpdateLoopTest : public LoopFixture {};

TEST_F(UpdateLoopTest, FirstStartEverDrawsABucketAndChecksAfter75Seconds) {
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  EXPECT_EQ(read_state(), (Json{{"last_check", 0}, {"boot_version", "0.7.25"}, {"boot_starts", 1}, {"bucket", 42}}));
  EXPECT_TRUE(service_.checks().empty());
  loop.tick();
  EXPECT_EQ(sleeps_, (std::vector<std::chrono::milliseconds>{75s}));
  ASSERT_EQ(service_.checks().size(), 1u);
  EXPECT_EQ(service_.checks()[0], "/api/update?c=stable&t=linux&a=x86_64&v=0.7.25&b=42");
  EXPECT_EQ(read_state()["last_check"], kStart + 75);
  loop.tick();
  EXPECT_EQ(sleeps_.back(), 60s);
  EXPECT_EQ(service_.checks().size(), 1u);  // not due again
}

struct StartCase {
  const char* name;
  Json stored;
  std::chrono::milliseconds first_pause;
  bool bad;
  uint32_t boot_starts_after;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FirstPause : public LoopFixture, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FirstPause, FollowsTheStartCount) {
  const StartCase& c = GetParam();
  if (!c.stored.is_null()) write_state(c.stored);
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  EXPECT_EQ(loop.bad_start(), c.bad);
  EXPECT_EQ(read_state()["boot_starts"], c.boot_starts_after);
  loop.tick();
  EXPECT_EQ(sleeps_.at(0), c.first_pause);
  ASSERT_EQ(service_.checks().size(), 1u);
  EXPECT_EQ(service_.checks()[0].ends_with("&bad=1"), c.bad);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstPause,
    ::testing::Values(StartCase{"first_ever", nullptr, 75s, false, 1},
                      StartCase{"second_early", {{"boot_version", "0.7.25"}, {"boot_starts", 1}}, 75s, false, 2},
                      StartCase{"third_early", {{"boot_version", "0.7.25"}, {"boot_starts", 2}}, 2s, true, 3},
                      StartCase{"after_good_run", {{"boot_version", "0.7.25"}, {"boot_starts", 0}}, 75s, false, 1},
                      StartCase{"new_version", {{"boot_version", "0.7.24"}, {"boot_starts", 5}}, 75s, false, 1},
                      StartCase{"damaged_file", "garbage", 75s, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateLoopTest, TheThirdEarlyStartInARowIsBadAndAGoodRunResetsTheCount) {
  for (bool expected_bad : {false, false, true}) {
    UpdateLoop loop = make_loop();  // each run ends before it lived 60 s
    ASSERT_TRUE(loop.start());
    EXPECT_EQ(loop.bad_start(), expected_bad);
  }
  UpdateLoop lived = make_loop();
  ASSERT_TRUE(lived.start());
  lived.tick();  // 2 s: still an early run
  EXPECT_EQ(read_state()["boot_starts"], 4);
  lived.tick();  // 62 s
  EXPECT_EQ(read_state()["boot_starts"], 0);
  UpdateLoop next = make_loop();
  ASSERT_TRUE(next.start());
  EXPECT_FALSE(next.bad_start());
}

struct DueCase {
  const char* name;
  int64_t since_last_check;  // seconds at the second round's check
  bool checks;
};
void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

class CheckDue : public LoopFixture, public ::testing::WithParamInterface<DueCase> {};

TEST_P(CheckDue, AfterMoreThan21599Seconds) {
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();
  const uint64_t last = read_state()["last_check"];
  unix_ = static_cast<uint64_t>(static_cast<int64_t>(last) + GetParam().since_last_check - 60);  // the round sleeps 60 s
  loop.tick();
  EXPECT_EQ(service_.checks().size(), GetParam().checks ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckDue,
                         ::testing::Values(DueCase{"just_under_6h", 21'599, false}, DueCase{"six_hours", 21'600, true},
                                           DueCase{"an_hour_ahead", -3'600, true}, DueCase{"a_minute", 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateLoopTest, AFailedCheckSetsTheNextAbout30MinutesLater) {
  service_.set_check_reply({500, "", {}, {}});
  unix_ = 100'000 - 75;
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();
  EXPECT_EQ(read_state()["last_check"], 80'200);
  unix_ = 100'000 + 1'799 - 60;
  loop.tick();
  EXPECT_EQ(service_.checks().size(), 1u);
  unix_ = 100'000 + 1'800 - 60;
  loop.tick();
  EXPECT_EQ(service_.checks().size(), 2u);

  unix_ = 5'000;  // early clocks never store 0, which would mean "never checked"
  loop.tick();
  EXPECT_EQ(read_state()["last_check"], 1);
}

struct IdleCase {
  const char* name;
  std::optional<uint32_t> idle;
  bool installs;
};
void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

class IdleInstall : public LoopFixture, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleInstall, OnceTheUserWasIdle20Minutes) {
  const std::string package = offer();
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();  // finds and stores the update
  ASSERT_TRUE(loop.state().pending.has_value());
  idle_ = GetParam().idle;
  loop.tick();
  EXPECT_EQ(relaunches_, GetParam().installs ? 1 : 0);
  EXPECT_EQ(program(), GetParam().installs ? package : "program 0.7.25");
  EXPECT_EQ(sleeps_of(1500ms), GetParam().installs ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleInstall,
                         ::testing::Values(IdleCase{"just_under", 1'199'999, false}, IdleCase{"twenty_minutes", 1'200'000, true},
                                           IdleCase{"unknown", std::nullopt, false}, IdleCase{"busy", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateLoopTest, AnIdleMachineWithNothingPendingDoesNothing) {
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();
  const auto written = std::filesystem::last_write_time(data_ / "updates.json");
  const Json before = read_state();
  idle_ = 4'000'000'000u;
  loop.tick();
  EXPECT_EQ(service_.checks().size(), 1u);
  EXPECT_EQ(read_state(), before);
  EXPECT_EQ(std::filesystem::last_write_time(data_ / "updates.json"), written);
}

TEST_F(UpdateLoopTest, NoDataFolderEndsTheThread) {
  std::ofstream(dir_ / "data") << "a file where the folder should be";
  UpdateLoop loop = make_loop();
  EXPECT_FALSE(loop.start());
  loop.run();  // returns at once
  EXPECT_TRUE(service_.checks().empty());
  EXPECT_TRUE(sleeps_.empty());
}

TEST(IdleMs, FromTheDesktopsSeconds) {
  EXPECT_EQ(idle_ms_from_seconds(1.5), 1500u);
  EXPECT_EQ(idle_ms_from_seconds(1199.9999), 1'199'999u);  // truncated
  EXPECT_EQ(idle_ms_from_seconds(0), 0u);
  EXPECT_EQ(idle_ms_from_seconds(1e12), 4'294'967'295u);
  EXPECT_FALSE(idle_ms_from_seconds(-1).has_value());
  EXPECT_FALSE(idle_ms_from_seconds(std::numeric_limits<double>::quiet_NaN()).has_value());
  EXPECT_FALSE(idle_ms_from_seconds(std::numeric_limits<double>::infinity()).has_value());
}

}  // namespace
}  // namespace wob::updates
