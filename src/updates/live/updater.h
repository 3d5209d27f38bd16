// The updater component: asks the update service for a release, rebuilds a release from a stored
// manifest, downloads its package, verifies the bytes against the release's minisign signature
// and installs them over the program file.
//
// The service answers GET <endpoint> with 204 (no update) or 200 and a manifest:
//   {"version": "0.7.26", "url": "https://...", "signature": "<base64 of a minisign signature file>"}
// (other members are kept verbatim but not read). The signature's trusted comment carries
// tab-separated "name:value" fields; with `require_signed_version` its "version" field must equal
// the release version exactly, so a signed package cannot be passed off as another version.
//
// Thread contract: an Updater is used by one thread at a time; every call blocks until done.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.h"
#include "updates/live/https.h"
#include "updates/live/minisign.h"

namespace wob::updates::live {

struct Settings {
  // The request address; "{{target}}", "{{arch}}" and "{{current_version}}" are filled per request.
  std::string endpoint;
  std::string public_key;       // base64 of a minisign public-key file
  std::string current_version;  // only newer releases are offered
  std::string target;           // fills {{target}}
  std::string arch;             // fills {{arch}}
  std::chrono::milliseconds timeout{300'000};  // the whole of one check or one download
  ClientConfig client;
  bool require_signed_version = true;
  std::filesystem::path install_path;  // the program file the package replaces
  size_t max_manifest_bytes = 1 << 20;
  size_t max_package_bytes = size_t{512} << 20;
};

struct Release {
  std::string version;
  std::string url;
  std::string signature;
  nlohmann::json manifest;  // verbatim as the service sent it
};

class Updater {
 public:
  // Fails on an endpoint that is not an https address, or a public key that does not parse.
  // `transport` stays empty in the shipped program; tests point it at a loopback server.
  static Result<Updater> create(Settings settings, Transport transport = {});

  // A newer release, none, or the reason the check failed.
  Result<std::optional<Release>> check() const;
  // The release a stored manifest describes; fails unless it is well formed and newer.
  Result<Release> release_from_manifest(const nlohmann::json& manifest) const;
  Result<Bytes> download(const Release& release) const;
  // The package bytes against the release's signature with this updater's key.
  Status verify(const Release& release, std::span<const uint8_t> bytes) const;
  // Writes the bytes next to the program file, makes them executable, flushes and renames them
  // over it.
  Status install(std::span<const uint8_t> bytes) const;

  const Settings& settings() const { return settings_; }

 private:
  Updater(Settings settings, Transport transport, PublicKey key)
      : settings_(std::move(settings)), transport_(std::move(transport)), key_(key) {}
  static Result<Release> read_manifest(const nlohmann::json& manifest);
  std::string request_url() const;
  HttpsRequest request(std::string url, size_t max_body) const;

  Settings settings_;
  Transport transport_;
  PublicKey key_;
};

}  // namespace wob::updates::live
