#include <gtest/gtest.h>

#include "test_service.h"
#include "updates/request.h"

namespace wob::updates {
namespace {

using testing::bytes_of;

TEST(UpdateRequestAddress, CarriesChannelPlaceholdersBucketAndBadMark) {
  const UpdateConfig& config = builtin_update_config();
  const std::string base = config.service + "?c=stable&t={{target}}&a={{arch}}&v={{current_version}}&b=";
  EXPECT_EQ(update_request_address(config, 7, false), base + "7");
  EXPECT_EQ(update_request_address(config, 7, true), base + "7&bad=1");
  EXPECT_EQ(update_request_address(config, 142, false), base + "42");
}

TEST(IsTrustedUpdateUrl, OnlyHttpsOnTheMakersHostsWithoutPortOrCredentials) {
  const UpdateConfig& config = builtin_update_config();
  struct Case {
    const char* url;
    bool trusted;
  };
  for (const Case& c : {Case{"https://dl.wobblin.app/pkg/1", true}, Case{"https://wobblin.app/", true},
                        Case{"https://www.wobblin.app/x?y=1", true}, Case{"https://DL.WobBlin.APP/pkg", true},
                        Case{"https://dl.wobblin.app:443/pkg", true},  // the default port written out
                        Case{"https://dl.wobblin.app:8443/pkg", false}, Case{"https://user@dl.wobblin.app/pkg", false},
                        Case{"https://user:pw@dl.wobblin.app/pkg", false}, Case{"https://:pw@dl.wobblin.app/pkg", false},
                        Case{"http://dl.wobblin.app/pkg", false}, Case{"ftp://dl.wobblin.app/pkg", false},
                        Case{"https://dl.wobblin.app.evil.example/pkg", false}, Case{"https://evilwobblin.app/", false},
                        Case{"https://127.0.0.1/pkg", false}, Case{"//dl.wobblin.app/pkg", false},
                        Case{"/pkg/1", false}, Case{"dl.wobblin.app/pkg", false}, Case{"", false}})
    EXPECT_EQ(is_trusted_update_url(config, c.url), c.trusted) << c.url;
}

TEST(UpdateRedirectPolicy, FollowsFourRedirectsToTrustedAddresses) {
  const UpdateConfig& config = builtin_update_config();
  for (size_t visited = 1; visited <= 4; ++visited)
    EXPECT_TRUE(update_redirect_policy(config, visited, "https://dl.wobblin.app/next")) << visited;
  EXPECT_FALSE(update_redirect_policy(config, 5, "https://dl.wobblin.app/next"));
  EXPECT_FALSE(update_redirect_policy(config, 1, "http://dl.wobblin.app/next"));
}

TEST(UpdateClientConfig, HasTheClientTimeouts) {
  auto client = update_client_config(builtin_update_config());
  EXPECT_EQ(client.request_timeout, std::chrono::seconds(60));
  EXPECT_EQ(client.connect_timeout, std::chrono::seconds(30));
  ASSERT_TRUE(client.redirect_policy);
  EXPECT_FALSE(client.redirect_policy(1, "https://elsewhere.example/"));
}

TEST(BuiltinKeys, AreMinisignPublicKeyTextsWithDistinctIds) {
  const auto& keys = builtin_update_config().keys;
  std::vector<live::KeyId> ids;
  for (const auto& key : keys) {
    EXPECT_EQ(key.size(), 152u);
    auto parsed = live::parse_public_key(key);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    ids.push_back(parsed->id);
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(builtin_update_config().version, "0.7.25");
}

live::Release release_signed_by(const testing::TestKey& key, const std::string& url = "https://dl.wobblin.app/pkg/w") {
  const std::string signature = key.sign(bytes_of("package"), "0.8.0");
  return {"0.8.0", url, signature, {{"version", "0.8.0"}, {"url", url}, {"signature", signature}}};
}

TEST(VerifyUpdate, BindsTheReleaseToTheKeyItsSignatureNames) {
  const UpdateConfig config = testing::test_keys_config();
  for (const testing::TestKey* key : {&testing::release_key(), &testing::standby_key()}) {
    auto bound = verify_update(config, release_signed_by(*key), 3);
    ASSERT_TRUE(bound.ok()) << bound.error();
    EXPECT_EQ(bound->updater.settings().public_key, key->public_key_text());
    EXPECT_EQ(bound->updater.settings().timeout, std::chrono::seconds(300));
    EXPECT_EQ(bound->updater.settings().endpoint, update_request_address(config, 3, false));
    EXPECT_TRUE(bound->updater.verify(bound->release, bytes_of("package")).ok());
  }
}

TEST(VerifyUpdate, RefusesForeignKeysBadBlobsAndUntrustedAddresses) {
  const UpdateConfig config = testing::test_keys_config();
  EXPECT_FALSE(verify_update(config, release_signed_by(testing::foreign_key()), 0).ok());
  EXPECT_FALSE(verify_update(config, release_signed_by(testing::release_key(), "http://dl.wobblin.app/p"), 0).ok());

  auto short_sig = testing::release_key().sign_parts(bytes_of("package"), "version:0.8.0");
  short_sig.signature.pop_back();
  auto release = release_signed_by(testing::release_key());
  release.signature = short_sig.file_text();
  release.manifest["signature"] = release.signature;
  EXPECT_FALSE(verify_update(config, release, 0).ok());

  // The address that counts is the one the manifest gives, as the release is rebuilt from it.
  auto rebuilt_elsewhere = release_signed_by(testing::release_key());
  rebuilt_elsewhere.manifest["url"] = "https://elsewhere.example/pkg";
  EXPECT_FALSE(verify_update(config, rebuilt_elsewhere, 0).ok());
}

}  // namespace
}  // namespace wob::updates
