// The updater component against a real HTTPS server on loopback.
#include <gtest/gtest.h>

#include "test_service.h"
#include "updates/request.h"

namespace wob::updates {
namespace {

using namespace std::chrono_literals;
using testing::Reply;
using testing::TestService;

class UpdaterOverHttps : public ::testing::Test {
 protected:
  live::Updater updater(std::chrono::milliseconds timeout = 300s, bool bad = false) {
    auto u = make_updater(config_, config_.keys[0], 7, bad, timeout);
    EXPECT_TRUE(u.ok()) << u.error();
    return std::move(u.value());
  }
  std::string offer(const std::string& version) {
    const std::string bytes = "package " + version;
    service_.offer(version, bytes, testing::release_key().sign(testing::bytes_of(bytes), version));
    return bytes;
  }
  TestService service_;
  UpdateConfig config_ = testing::test_config(service_);
};

TEST_F(UpdaterOverHttps, NoUpdateIsNone) {
  auto found = updater().check();
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_FALSE(found->has_value());
  ASSERT_EQ(service_.checks().size(), 1u);
  EXPECT_EQ(service_.checks()[0], "/api/update?c=stable&t=linux&a=x86_64&v=0.7.25&b=7");
}

TEST_F(UpdaterOverHttps, TheBadMarkReachesTheService) {
  ASSERT_TRUE(updater(300s, true).check().ok());
  EXPECT_EQ(service_.checks().at(0), "/api/update?c=stable&t=linux&a=x86_64&v=0.7.25&b=7&bad=1");
}

TEST_F(UpdaterOverHttps, ANewerReleaseIsFoundAndDownloaded) {
  const std::string bytes = offer("0.7.26");
  auto found = updater().check();
  ASSERT_TRUE(found.ok()) << found.error();
  ASSERT_TRUE(found->has_value());
  const live::Release& release = found.value().value();
  EXPECT_EQ(release.version, "0.7.26");
  EXPECT_EQ(release.url, "https://dl.wobblin.app/pkg/wobblin-0.7.26");
  EXPECT_EQ(release.manifest, service_.manifest());  // verbatim, members not read included
  auto got = updater().download(release);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(std::string(got->begin(), got->end()), bytes);
  EXPECT_TRUE(updater().verify(release, got.value()).ok());
}

TEST_F(UpdaterOverHttps, OffersNothingThatIsNotNewer) {
  for (const char* version : {"0.7.25", "0.7.24", "0.7.25-rc.1"}) {
    offer(version);
    auto found = updater().check();
    ASSERT_TRUE(found.ok()) << version << ": " << found.error();
    EXPECT_FALSE(found->has_value()) << version;
  }
}

TEST_F(UpdaterOverHttps, ServerErrorsAndBadManifestsFailTheCheck) {
  for (const Reply& reply : {Reply{500, "oops", {}, {}}, Reply{404, "", {}, {}}, Reply{200, "not json", {}, {}},
                             Reply{200, R"({"version":"0.8.0","url":"https://dl.wobblin.app/p"})", {}, {}},
                             Reply{200, R"({"version":"eight","url":"u","signature":"s"})", {}, {}}}) {
    service_.set_check_reply(reply);
    EXPECT_FALSE(updater().check().ok()) << reply.status << " " << reply.body;
  }
}

TEST_F(UpdaterOverHttps, FollowsFourRedirectsAndRefusesTheFifth) {
  service_.set_check_reply(Reply::redirect("https://www.wobblin.app/hop/3"));  // 1 + 3 redirects
  auto four = updater().check();
  EXPECT_TRUE(four.ok()) << four.error();
  EXPECT_EQ(service_.hits("/hop/0"), 1u);

  service_.set_check_reply(Reply::redirect("https://www.wobblin.app/hop/4"));  // 1 + 4 redirects
  auto five = updater().check();
  ASSERT_FALSE(five.ok());
  EXPECT_NE(five.error().find("redirect refused"), std::string::npos) << five.error();
  EXPECT_EQ(service_.hits("/hop/0"), 1u);  // the fifth hop was not taken
}

TEST_F(UpdaterOverHttps, RefusesRedirectsOffTheTrustedAddresses) {
  for (const char* to : {"http://wobblin.app/hop/0", "https://wobblin.app:8443/hop/0", "https://user@wobblin.app/hop/0",
                         "https://user:secret@wobblin.app/hop/0", "https://elsewhere.example/hop/0"}) {
    service_.set_check_reply(Reply::redirect(to, 307));
    auto found = updater().check();
    ASSERT_FALSE(found.ok()) << to;
    EXPECT_NE(found.error().find("redirect refused"), std::string::npos) << to << ": " << found.error();
  }
  EXPECT_EQ(service_.hits("/hop/0"), 0u);
}

TEST_F(UpdaterOverHttps, ASlowServerHitsTheTimeOut) {
  service_.set_check_reply(Reply{204, "", {}, 30s});
  const auto start = std::chrono::steady_clock::now();
  auto found = updater(300ms).check();
  ASSERT_FALSE(found.ok());
  EXPECT_NE(found.error().find("timed out"), std::string::npos) << found.error();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);  // the server's delay was not waited out
}

TEST_F(UpdaterOverHttps, DownloadsAreCappedInSize) {
  const std::string bytes(4096, 'p');
  service_.offer("0.7.26", bytes, testing::release_key().sign(testing::bytes_of(bytes), "0.7.26"));
  live::Settings settings = updater().settings();
  settings.max_package_bytes = 4095;
  auto capped = live::Updater::create(settings, config_.transport);
  ASSERT_TRUE(capped.ok());
  auto release = capped->release_from_manifest(service_.manifest());
  ASSERT_TRUE(release.ok()) << release.error();
  auto got = capped->download(release.value());
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "https: answer too large");
  settings.max_package_bytes = 4096;
  EXPECT_TRUE(live::Updater::create(settings, config_.transport)->download(release.value()).ok());
}

TEST_F(UpdaterOverHttps, RefusesAServerTheTestAuthorityDidNotSign) {
  config_.transport.ca_file = "/etc/ssl/certs/ca-certificates.crt";
  EXPECT_FALSE(updater().check().ok());
  EXPECT_TRUE(service_.checks().empty());
}

}  // namespace
}  // namespace wob::updates
