// Fetching, storing and installing against the loopback update service.
#include <gtest/gtest.h>

#include <fstream>

#include "loop_fixture.h"

namespace wob::updates {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;
using testing::bytes_of;
using testing::LoopFixture;
namespace fs = std::filesystem;

class UpdateFlow : public LoopFixture {
 protected:
  // One start and one round: the first check, and the download when there is a release.
  void first_round() {
    // The loop dies when this helper returns, so a loop made later in the test knows only what is
    // on disk, as after a restart of the program. A failed ASSERT here leaves just the helper, and
    // the calling test goes on.
    UpdateLoop loop = make_loop();
    ASSERT_TRUE(loop.start());
    loop.tick();
  }
};

TEST_F(UpdateFlow, AVerifiedReleaseIsStoredAsThePendingUpdate) {
  const std::string package = offer("0.7.26");
  first_round();
  const Json state = read_state();
  ASSERT_TRUE(state.contains("pending"));
  // The whole manifest is kept beside the version, which lets a later start check and install the
  // package with the service offline. The count of tries starts at 0 and grows with each failed
  // install.
  EXPECT_EQ(state["pending"], (Json{{"version", "0.7.26"}, {"json", service_.manifest()}, {"tries", 0}}));
  std::ifstream in(data_ / "update.pkg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), package);
  // The package is written under the .tmp name and then renamed, so a finished store leaves no
  // temporary.
  EXPECT_FALSE(fs::exists(data_ / "update.pkg.tmp"));
  EXPECT_EQ(relaunches_, 0);  // nothing is installed while the user is busy
}

TEST_F(UpdateFlow, TheSameReleaseIsDownloadedOnce) {
  offer("0.7.26");
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();
  // Six hours in seconds, enough for the next tick to ask the service again. That second check
  // finds the offered version already pending and fetches no package.
  unix_ += 21'600;
  loop.tick();
  EXPECT_EQ(service_.checks().size(), 2u);
  EXPECT_EQ(service_.hits("/pkg/wobblin-0.7.26"), 1u);
}

// The name also becomes the test's name, so it must be unique in the table and hold only letters,
// digits and underscores.
struct BadRelease {
  const char* name;
  std::function<void(testing::TestService&)> offer;
};
void PrintTo(const BadRelease& c, std::ostream* os) { *os << c.name; }

class RefusedRelease : public LoopFixture, public ::testing::WithParamInterface<BadRelease> {};

TEST_P(RefusedRelease, IsNeitherStoredNorInstalled) {
  GetParam().offer(service_);
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();
  EXPECT_FALSE(read_state().contains("pending"));
  EXPECT_FALSE(package_exists());
  // The time of the check is saved even though the release is refused. The first check of a new
  // loop falls 75 seconds after kStart.
  EXPECT_EQ(read_state()["last_check"], kStart + 75);  // the check itself succeeded
}

const std::string kPackage = "program 0.7.26";

// Offers 0.7.26 with a correct signature that `damage` then changes.
void offer_damaged(testing::TestService& service, std::function<void(testing::SignatureParts&)> damage) {
  // The parts are signed first and changed afterwards, so the damaged piece no longer fits what
  // was signed.
  auto parts = testing::release_key().sign_parts(bytes_of(kPackage), "timestamp:1\tversion:0.7.26");
  damage(parts);
  service.offer("0.7.26", kPackage, parts.file_text());
}

// Each row breaks one condition and leaves the rest correct, so a failing row points at the one
// rule that is no longer kept. A new rule needs a row of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRelease,
    ::testing::Values(
        BadRelease{"unknown_key",
                   [](auto& s) { s.offer("0.7.26", kPackage, testing::foreign_key().sign(bytes_of(kPackage), "0.7.26")); }},
        BadRelease{"signature_of_73_bytes",
                   [](auto& s) { offer_damaged(s, [](auto& parts) { parts.signature.pop_back(); }); }},
        BadRelease{"tag_Ee", [](auto& s) { offer_damaged(s, [](auto& parts) { parts.algorithm = "Ee"; }); }},
        BadRelease{"signed_for_another_version",
                   [](auto& s) { s.offer("0.7.26", kPackage, testing::release_key().sign(bytes_of(kPackage), "0.7.27")); }},
        BadRelease{"no_version_in_the_comment",
                   [](auto& s) {
                     // The signature itself is good, but the signed comment names a file and no
                     // version, so nothing ties the package to 0.7.26.
                     s.offer("0.7.26", kPackage,
                             testing::release_key().sign_parts(bytes_of(kPackage), "timestamp:1\tfile:wobblin").file_text());
                   }},
        BadRelease{"tampered_package",
                   [](auto& s) {
                     // The signature covers kPackage while the service delivers one byte more.
                     s.offer("0.7.26", kPackage + "!", testing::release_key().sign(bytes_of(kPackage), "0.7.26"));
                   }},
        BadRelease{"tampered_trusted_comment",
                   [](auto& s) { offer_damaged(s, [](auto& parts) { parts.trusted_comment = "timestamp:2\tversion:0.7.26"; }); }},
        BadRelease{"plain_http_download",
                   [](auto& s) {
                     // The redirect row uses the same host over https, so here only the scheme can
                     // cause the refusal.
                     s.offer("0.7.26", kPackage, testing::release_key().sign(bytes_of(kPackage), "0.7.26"),
                             "http://dl.wobblin.app/pkg/wobblin-0.7.26");
                   }},
        BadRelease{"foreign_download_host",
                   [](auto& s) {
                     s.offer("0.7.26", kPackage, testing::release_key().sign(bytes_of(kPackage), "0.7.26"),
                             "https://elsewhere.example/pkg/wobblin-0.7.26");
                   }},
        BadRelease{"download_redirected_away",
                   [](auto& s) {
                     s.offer("0.7.26", kPackage, testing::release_key().sign(bytes_of(kPackage), "0.7.26"),
                             "https://dl.wobblin.app/moved");
                     // The address in the manifest is on the expected host, so a check of the
                     // manifest alone would let this one through; the target of the redirect
                     // matters too.
                     s.route("/moved", testing::Reply::redirect("https://elsewhere.example/pkg/wobblin-0.7.26"));
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateFlow, AReleaseSignedWithTheStandbyKeyIsAccepted) {
  service_.offer("0.7.26", kPackage, testing::standby_key().sign(bytes_of(kPackage), "0.7.26"));
  first_round();
  EXPECT_EQ(read_state()["pending"]["version"], "0.7.26");
}

TEST_F(UpdateFlow, NoUpdateOnTheServiceDropsThePendingOne) {
  offer("0.7.26");
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();
  // Makes sure a package was there, so that its absence below is the work of the 204 reply.
  ASSERT_TRUE(package_exists());
  service_.set_check_reply({204, "", {}, {}});
  unix_ += 21'600;
  loop.tick();
  EXPECT_FALSE(read_state().contains("pending"));
  EXPECT_FALSE(package_exists());
}

struct GiveUpCase {
  const char* name;
  uint64_t since_given_up;
  bool downloads;
};
void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << c.name; }

class GivenUp : public LoopFixture, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(GivenUp, IsSkippedForThreeDays) {
  offer("0.7.26");
  const uint64_t check_at = kStart + 75;
  // The age counts back from the moment of the check, not from kStart. Taken from kStart, the row
  // with 259'199 seconds would be 259'274 seconds old at the check and already past the limit.
  write_state({{"gave_up", {{"version", "0.7.26"}, {"at", check_at - GetParam().since_given_up}}}});
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  loop.tick();
  EXPECT_EQ(service_.hits("/pkg/wobblin-0.7.26"), GetParam().downloads ? 1u : 0u);
  EXPECT_EQ(read_state().contains("pending"), GetParam().downloads);
}

// Three days are 3 * 86'400 = 259'200 seconds. The last two rows sit on either side of that limit,
// and an age of exactly three days already allows the download.
INSTANTIATE_TEST_SUITE_P(Cases, GivenUp,
                         ::testing::Values(GiveUpCase{"two_days_ago", 2 * 86'400, false},
                                           GiveUpCase{"just_now", 0, false},
                                           GiveUpCase{"under_three_days", 259'199, false},
                                           GiveUpCase{"three_days_ago", 259'200, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateFlow, AnotherVersionThanTheGivenUpOneIsDownloaded) {
  offer("0.7.27");
  // This record is only 75 seconds old at the check and would still block 0.7.26; it holds back
  // the version it names and no other.
  write_state({{"gave_up", {{"version", "0.7.26"}, {"at", kStart}}}});
  first_round();
  EXPECT_EQ(read_state()["pending"]["version"], "0.7.27");
}

TEST_F(UpdateFlow, APendingUpdateIsInstalledAtStartWithoutTheServiceAndOnlyOnce) {
  const std::string package = offer("0.7.26");
  first_round();
  service_.stop();  // offline from here on
  UpdateLoop second = make_loop();
  ASSERT_TRUE(second.start());
  EXPECT_EQ(relaunches_, 1);
  EXPECT_TRUE(second.relaunch_asked());
  EXPECT_EQ(program(), package);
  // An ordinary start pauses once for 1500 ms when it installs; the start after a bad one, tested
  // further down, skips that pause.
  EXPECT_EQ(sleeps_of(1500ms), 1u);
  // Installed and done with: a later offline start has nothing to put over the program.
  EXPECT_FALSE(read_state().contains("pending"));
  EXPECT_FALSE(package_exists());
  EXPECT_EQ(read_state()["boot_starts"], 0);  // lowered so the relaunch does not count as an early end

  // The text differs from the package, so a second install would show in program() as well as in
  // the count of relaunches.
  std::ofstream(program_file_) << "program 0.7.26, running";
  UpdateLoop third = make_loop();
  ASSERT_TRUE(third.start());
  EXPECT_EQ(relaunches_, 1);
  EXPECT_EQ(program(), "program 0.7.26, running");
}

TEST_F(UpdateFlow, TheInstallCheckDecidesWhatHappensToThePendingUpdate) {
  struct Case {
    const char* name;
    testing::Reply reply;
    bool installs;
  };
  // Only a clear answer from the service stops the install: no update, or a different version. A
  // server error says nothing about the stored package, so it is installed as it stands.
  const std::vector<Case> cases = {
      {"same_version", {}, true},
      {"no_update", {204, "", {}, {}}, false},
      {"server_error", {500, "", {}, {}}, true},
      {"another_version", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the state on disk, the relaunch count and the program file
    // are put back before each of them.
    fs::remove_all(data_);
    relaunches_ = 0;
    std::ofstream(program_file_) << "program 0.7.25";
    seed_pending("0.7.26");
    // The two rows with an empty reply go through offer instead, and their reply field is not
    // used. The last row can pass only if offer replaces the 500 set by the row before, since a
    // 500 would lead to an install.
    if (std::string(c.name) == "same_version") offer("0.7.26");
    else if (std::string(c.name) == "another_version") offer("0.7.27");
    else service_.set_check_reply(c.reply);
    UpdateLoop loop = make_loop();
    ASSERT_TRUE(loop.start());
    EXPECT_EQ(relaunches_, c.installs ? 1 : 0);
    EXPECT_EQ(program(), c.installs ? "program 0.7.26" : "program 0.7.25");
    EXPECT_FALSE(read_state().contains("pending"));  // installed, or dropped
    EXPECT_FALSE(package_exists());
  }
}

TEST_F(UpdateFlow, AfterABadStartTheInstallCheckIsMarkedAndThereIsNoPause) {
  offer("0.7.26");
  // The recorded version is that of the running program and two starts already stand against it,
  // which makes this start count as one after a bad start. seed_pending comes second and has to
  // add to this state, not replace it.
  write_state({{"boot_version", "0.7.25"}, {"boot_starts", 2}});
  seed_pending("0.7.26");
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  ASSERT_EQ(service_.checks().size(), 1u);
  EXPECT_TRUE(service_.checks()[0].ends_with("&bad=1"));
  EXPECT_EQ(sleeps_of(1500ms), 0u);
  EXPECT_EQ(relaunches_, 1);
}

TEST_F(UpdateFlow, ThreeFailedInstallsGiveTheVersionUp) {
  service_.stop();
  // The parent directory does not exist, so the new program cannot be written there.
  program_file_ = dir_ / "missing" / "wobblin";  // every install fails
  seed_pending("0.7.26");
  for (uint32_t tries = 1; tries <= 3; ++tries) {
    // A new loop each time, because the install is tried in start(). The count therefore has to
    // survive on disk from one loop to the next.
    UpdateLoop loop = make_loop();
    ASSERT_TRUE(loop.start());
    EXPECT_EQ(read_state()["pending"]["tries"], tries);
    EXPECT_TRUE(package_exists());
  }
  // The third failure still keeps the update; it is the fourth start, finding three tries on
  // record, that gives up. Moving the clock shows that "at" holds the time of that start.
  unix_ = kStart + 1'000;
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  EXPECT_FALSE(read_state().contains("pending"));
  EXPECT_FALSE(package_exists());
  EXPECT_EQ(read_state()["gave_up"], (Json{{"version", "0.7.26"}, {"at", kStart + 1'000}}));
  EXPECT_EQ(relaunches_, 0);
}

TEST_F(UpdateFlow, AStoredUpdateThatNoLongerHoldsIsDropped) {
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  // An intact pending update would be installed with the service offline, so each drop below comes
  // from the stored data alone.
  service_.stop();
  const std::vector<Case> cases = {
      {"not_newer_than_the_program", [this] { seed_pending("0.7.25"); }},
      {"older_than_the_program", [this] { seed_pending("0.7.1"); }},
      {"manifest_points_elsewhere", [this] { seed_pending("0.7.26", 0, "https://elsewhere.example/pkg"); }},
      {"package_changed_on_disk",
       [this] {
         seed_pending("0.7.26");
         std::ofstream(data_ / "update.pkg", std::ios::app) << "!";
       }},
      {"package_missing",
       [this] {
         seed_pending("0.7.26");
         fs::remove(data_ / "update.pkg");
       }},
      {"manifest_damaged",
       [this] {
         seed_pending("0.7.26");
         Json s = read_state();
         // The package on disk is still intact here, but without the signature in the stored
         // manifest it cannot be verified.
         s["pending"]["json"].erase("signature");
         write_state(s);
       }},
      {"record_names_another_version",
       [this] {
         seed_pending("0.7.26");
         Json s = read_state();
         // Both versions are newer than the program; the record is dropped because it disagrees
         // with its own manifest, which says 0.7.26.
         s["pending"]["version"] = "0.7.99";
         write_state(s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data_);
    c.damage();
    UpdateLoop loop = make_loop();
    ASSERT_TRUE(loop.start());
    EXPECT_EQ(relaunches_, 0);
    EXPECT_EQ(program(), "program 0.7.25");
    EXPECT_FALSE(read_state().contains("pending"));
    EXPECT_FALSE(package_exists());
  }
}

TEST_F(UpdateFlow, PackageTemporariesAreNotLeftBehind) {
  fs::create_directories(data_);
  std::ofstream(data_ / "update.pkg.tmp") << "cut short by a crash";
  offer("0.7.26");
  // A file cannot be renamed over a directory, and the entry inside keeps a plain remove from
  // clearing the path. The store thus fails at its last step, after the temporary has been
  // written.
  fs::create_directories(data_ / "update.pkg" / "in-the-way");  // the rename over it fails
  UpdateLoop loop = make_loop();
  ASSERT_TRUE(loop.start());
  // Checked between start() and tick(), so the clean-up at start is told apart from the one after
  // the failed store.
  EXPECT_FALSE(fs::exists(data_ / "update.pkg.tmp"));  // the leftover is gone at start
  loop.tick();
  EXPECT_FALSE(read_state().contains("pending"));
  EXPECT_FALSE(fs::exists(data_ / "update.pkg.tmp"));  // and so is the failed store's
}

}  // namespace
}  // namespace wob::updates
