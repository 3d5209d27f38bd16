// The update request, the download guard and the key choice: every updater the flow uses is made
// here, and every release is checked here before anything is downloaded or installed.
//
// Thread contract: pure functions and updaters built per call; used on the update thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"
#include "updates/config.h"
#include "updates/live/updater.h"

namespace wob::updates {

inline constexpr std::string_view kChannel = "stable";
inline constexpr size_t kMostAddressesVisited = 4;  // so at most 4 redirects are followed
inline constexpr std::chrono::seconds kClientRequestTimeout{60};
inline constexpr std::chrono::seconds kClientConnectTimeout{30};

// service + "?c=stable&t={{target}}&a={{arch}}&v={{current_version}}&b=<bucket % 100>" [+ "&bad=1"]
std::string update_request_address(const UpdateConfig& config, uint8_t bucket, bool bad);

// https, no explicit port (":443" counts as none), no user or password, one of the trusted hosts
// (ASCII case ignored).
bool is_trusted_update_url(const UpdateConfig& config, std::string_view url);

// Follow a redirect to `next` only while no more than 4 addresses were visited and `next` is trusted.
bool update_redirect_policy(const UpdateConfig& config, size_t visited, std::string_view next);

live::ClientConfig update_client_config(const UpdateConfig& config);

// An updater for the request address, the given key and the time-out.
Result<live::Updater> make_updater(const UpdateConfig& config, const std::string& public_key, uint8_t bucket,
                                   bool bad, std::chrono::milliseconds timeout);

// A release together with the updater bound to the built-in key its signature names.
struct BoundRelease {
  live::Updater updater;
  live::Release release;
};

// Trusted download address, a well-formed signature naming a built-in key, and the release
// re-created from its manifest by an updater with that key.
Result<BoundRelease> verify_update(const UpdateConfig& config, const live::Release& release, uint8_t bucket);

}  // namespace wob::updates
