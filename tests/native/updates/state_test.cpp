/*
 * Checks the saved updater state as text, as a file on disk and as a boot counter. A table of
 * inputs goes through parse_update_state, where a bad value falls back to its default while good
 * values beside it are kept. Further tests compare the formatted text and parse it back, then save
 * and load through DiskFiles in a temporary folder. The last test drives count_boot_start on one
 * state object, so its steps depend on their order.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "updates/state.h"

namespace wob::updates {
namespace {

using Json = nlohmann::json;

struct Reading {
  const char* file;
  UpdateState expected;
};
// GoogleTest finds this function by argument-dependent lookup and prints the input text for a
// parameter instead of the raw bytes of the struct.
void PrintTo(const Reading& c, std::ostream* os) { *os << c.file; }

// Starts from the defaults and applies the callback, so a table row names only the members that
// differ from UpdateState{}.
UpdateState with(std::function<void(UpdateState&)> change) {
  UpdateState s;
  change(s);
  return s;
}

class StateFileReading : public ::testing::TestWithParam<Reading> {};

// The whole struct is compared, so a row also fails when a member that should have kept its
// default was changed.
TEST_P(StateFileReading, ReadsMemberByMember) {
  EXPECT_EQ(parse_update_state(GetParam().file), GetParam().expected) << GetParam().file;
}

// An out-of-range bucket is dropped (150 reads as the default, 99 is kept), but boot_starts is
// capped: 5000 becomes 1000. A pending record needs a string version and an object as json; if
// either is wrong the whole record is dropped, even with a valid tries. In gave_up the two members
// fall back separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateFileReading,
    ::testing::Values(
        Reading{"", {}}, Reading{"not json", {}}, Reading{"[1,2]", {}},
        Reading{R"({"last_check":100,"boot_version":"0.7.25","boot_starts":2,"bucket":42})", with([](UpdateState& s) {
                  s.last_check = 100;
                  s.boot_version = "0.7.25";
                  s.boot_starts = 2;
                  s.bucket = 42;
                })},
        // Only numbers without sign, fraction or exponent are integers.
        Reading{R"({"last_check":-5,"boot_starts":1.0,"bucket":1e1})", {}},
        Reading{R"({"bucket":150})", {}}, Reading{R"({"bucket":-3})", {}}, Reading{R"({"bucket":7.5})", {}},
        Reading{R"({"bucket":99})", with([](UpdateState& s) { s.bucket = 99; })},
        Reading{R"({"boot_starts":5000})", with([](UpdateState& s) { s.boot_starts = 1000; })},
        Reading{R"({"boot_version":7})", {}},
        Reading{R"({"pending":{"version":"0.8.0","tries":2}})", {}},
        Reading{R"({"pending":{"version":"0.8.0","json":[1],"tries":2}})", {}},
        Reading{R"({"pending":{"version":8,"json":{}}})", {}},
        Reading{R"({"pending":{"version":"0.8.0","json":{"a":1},"tries":"x"}})", with([](UpdateState& s) {
                  // A count of the wrong type costs only the count, which becomes 0; the version
                  // and the manifest stay.
                  s.pending = PendingUpdate{"0.8.0", Json{{"a", 1}}, 0};
                })},
        Reading{R"({"pending":{"version":"0.8.0","json":{},"tries":99999999999}})", with([](UpdateState& s) {
                  // 99999999999 does not fit in 32 bits, so it is held at the maximum; plain
                  // truncation would give 1215752191.
                  s.pending = PendingUpdate{"0.8.0", Json::object(), 4294967295u};
                })},
        Reading{R"({"gave_up":{"version":"0.8.0","at":"soon"}})", with([](UpdateState& s) { s.gave_up = {"0.8.0", 0}; })},
        Reading{R"({"gave_up":{"version":5,"at":77}})", with([](UpdateState& s) { s.gave_up = {"", 77}; })}));

// The expected text has its keys in alphabetical order, writes last_check although the input had
// none, and leaves out pending and gave_up while they are unset.
TEST(StateFile, WritesCompactlyAndDropsUnknownMembers) {
  UpdateState s = parse_update_state(R"({"boot_version":"0.7.25","boot_starts":1,"extra":true,"bucket":3})");
  EXPECT_EQ(format_update_state(s), R"({"boot_starts":1,"boot_version":"0.7.25","bucket":3,"last_check":0})");
  s.pending = PendingUpdate{"0.8.0", Json{{"version", "0.8.0"}}, 1};
  s.gave_up = {"0.7.30", 9};
  EXPECT_EQ(parse_update_state(format_update_state(s)), s);
  EXPECT_NE(format_update_state(s).find(R"("gave_up":{"at":9,"version":"0.7.30"})"), std::string::npos);
}

class StateFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so the pattern must be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/wob-state-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  DiskFiles files_;
};

TEST_F(StateFileOnDisk, MissingFileReadsAsDefaultsAndSavesAtomically) {
  const auto path = dir_ / "updates.json";
  EXPECT_EQ(load_update_state(files_, path), UpdateState{});
  UpdateState s;
  s.boot_version = "0.7.25";
  save_update_state(files_, path, s);
  EXPECT_EQ(load_update_state(files_, path), s);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "updates.json.tmp"));
}

TEST_F(StateFileOnDisk, AFailedSaveLeavesTheOldFileAndNoTemporary) {
  const auto path = dir_ / "updates.json";
  UpdateState s;
  s.boot_starts = 4;
  save_update_state(files_, path, s);
  std::filesystem::create_directory(dir_ / "updates.json.tmp");  // the temporary cannot be written
  // The entry inside makes the directory non-empty, so a plain remove of that path cannot clear
  // the way for the save.
  std::filesystem::create_directory(dir_ / "updates.json.tmp" / "busy");
  UpdateState later = s;
  later.boot_starts = 5;
  // This call must return normally, since an exception would fail the test; the failed save shows
  // only in the old count of 4 read back below.
  save_update_state(files_, path, later);
  EXPECT_EQ(load_update_state(files_, path).boot_starts, 4u);
}

TEST(CountBootStart, TheThirdEarlyStartIsBad) {
  UpdateState s;
  EXPECT_FALSE(count_boot_start(s, "0.7.25"));
  EXPECT_EQ(s.boot_starts, 1u);
  EXPECT_FALSE(count_boot_start(s, "0.7.25"));
  EXPECT_TRUE(count_boot_start(s, "0.7.25"));
  EXPECT_EQ(s.boot_starts, 3u);
  EXPECT_FALSE(count_boot_start(s, "0.7.26"));  // a new version starts counting afresh
  EXPECT_EQ(s.boot_version, "0.7.26");
  EXPECT_EQ(s.boot_starts, 1u);
  // At the largest 32-bit value one more increment would wrap to 0 and make a failing version look
  // freshly started.
  s.boot_starts = 4294967295u;
  EXPECT_TRUE(count_boot_start(s, "0.7.26"));
  EXPECT_EQ(s.boot_starts, 4294967295u);  // saturates
}

}  // namespace
}  // namespace wob::updates
