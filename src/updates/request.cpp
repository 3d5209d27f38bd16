/*
 * Builds the update request and decides which addresses and keys an update may use.
 * update_request_address writes the endpoint, make_updater turns it and one key into an Updater,
 * and verify_update picks the key for a release already received. is_trusted_update_url is the
 * common gate: redirects pass through it by way of update_redirect_policy, and verify_update
 * applies it to download addresses.
 */
#include "updates/request.h"

#include <algorithm>
#include <memory>

#include <curl/curl.h>

namespace wob::updates {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Owns a string that curl allocated. curl_free accepts null, so a part that was never filled is
// fine.
struct UrlPart {
  char* text = nullptr;
  ~UrlPart() { curl_free(text); }
};

// CURLUE_OK with the part, or a "no such part" code.
CURLUcode url_part(CURLU* url, CURLUPart what, UrlPart& out, unsigned flags = 0) {
  return curl_url_get(url, what, &out.text, flags);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::string update_request_address(const UpdateConfig& config, uint8_t bucket, bool bad) {
  // The double-brace names stay in the text on purpose: Updater::request_url fills them for each
  // request. The remainder keeps the bucket within 0..99, so 142 is sent as 42.
  std::string url = config.service + "?c=" + std::string(kChannel) +
                    "&t={{target}}&a={{arch}}&v={{current_version}}&b=" + std::to_string(bucket % 100);
  if (bad) url += "&bad=1";
  return url;
}

bool is_trusted_update_url(const UpdateConfig& config, std::string_view text) {
  std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
  if (!url) return false;
  // curl needs a null-terminated string, which a string_view does not promise.
  const std::string copy(text);
  // Absolute addresses only: no guessed scheme, and the scheme must be one curl knows.
  if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) return false;

  UrlPart scheme, port, user, password, host;
  if (url_part(url.get(), CURLUPART_SCHEME, scheme) != CURLUE_OK || std::string_view(scheme.text) != "https") return false;
  // With this flag curl reports the scheme's default port as absent, so an explicit ":443" passes
  // while ":8443" is refused.
  if (url_part(url.get(), CURLUPART_PORT, port, CURLU_NO_DEFAULT_PORT) != CURLUE_NO_PORT) return false;
  if (url_part(url.get(), CURLUPART_USER, user) != CURLUE_NO_USER) return false;
  if (url_part(url.get(), CURLUPART_PASSWORD, password) != CURLUE_NO_PASSWORD) return false;
  if (url_part(url.get(), CURLUPART_HOST, host) != CURLUE_OK) return false;
  // The whole host must match an entry: listing "example.org" does not admit "cdn.example.org". An
  // empty list refuses every address.
  return std::any_of(config.hosts.begin(), config.hosts.end(),
                     [&](const std::string& trusted) { return equal_ignoring_ascii_case(host.text, trusted); });
}

bool update_redirect_policy(const UpdateConfig& config, size_t visited, std::string_view next) {
  // visited includes the first address, and a count equal to the limit still passes.
  if (visited > kMostAddressesVisited) return false;
  return is_trusted_update_url(config, next);
}

live::ClientConfig update_client_config(const UpdateConfig& config) {
  live::ClientConfig client;
  client.request_timeout = kClientRequestTimeout;
  client.connect_timeout = kClientConnectTimeout;
  // The configuration is captured by value, so the policy stays valid after the caller's object is
  // gone.
  client.redirect_policy = [config](size_t visited, const std::string& next) {
    return update_redirect_policy(config, visited, next);
  };
  return client;
}

Result<live::Updater> make_updater(const UpdateConfig& config, const std::string& public_key, uint8_t bucket,
                                   bool bad, std::chrono::milliseconds timeout) {
  live::Settings settings;
  settings.endpoint = update_request_address(config, bucket, bad);
  {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, settings.endpoint.c_str(), 0) != CURLUE_OK)
      return error("the update address does not parse");
  }
  settings.public_key = public_key;
  settings.current_version = config.version;
  settings.target = config.target;
  settings.arch = config.arch;
  settings.timeout = timeout;
  settings.client = update_client_config(config);
  settings.require_signed_version = true;
  settings.install_path = config.program_file;
  return live::Updater::create(std::move(settings), config.transport);
}

// Binds a release to the configured key whose id its signature names, and returns it with an
// Updater built on that key. The id only selects the key and proves nothing: the package bytes are
// not seen here, so they still have to go through Updater::verify.
Result<BoundRelease> verify_update(const UpdateConfig& config, const live::Release& release, uint8_t bucket) {
  if (!is_trusted_update_url(config, release.url)) return error("the download address is not trusted");
  auto line = live::minisign_payload_line(release.signature);
  if (!line) return error(line.error());
  auto signed_by = live::decode_minisign_blob(line.value(), live::kSignatureBlobSize, {"ED", "Ed"});
  if (!signed_by) return error(signed_by.error());
  for (const std::string& key : config.keys) {
    auto key_line = live::minisign_payload_line(key);
    // A configured key that cannot be read fails the whole call and is not passed over.
    if (!key_line) return error(key_line.error());
    auto key_id = live::decode_minisign_blob(key_line.value(), live::kPublicKeyBlobSize, {"Ed"});
    if (!key_id) return error(key_id.error());
    if (key_id.value() != signed_by.value()) continue;
    auto updater = make_updater(config, key, bucket, false, std::chrono::seconds(300));
    if (!updater) return error(updater.error());
    // Reads the release again from its manifest, so the result does not depend on the separate
    // fields of the argument, and repeats the test that it is newer than the running version.
    auto rebuilt = updater->release_from_manifest(release.manifest);
    if (!rebuilt) return error(rebuilt.error());
    // The rebuilt address comes from the manifest and may differ from the one checked at the top,
    // so it has to pass the same test.
    if (!is_trusted_update_url(config, rebuilt->url)) return error("the download address is not trusted");
    return BoundRelease{std::move(updater.value()), std::move(rebuilt.value())};
  }
  return error("the release is signed with a key that is not built in");
}

}  // namespace wob::updates
