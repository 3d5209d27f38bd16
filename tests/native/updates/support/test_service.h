// The update service as the tests need it, on the loopback HTTPS server: the check endpoint
// answers what the test set, "/hop/N" redirects N more times before answering 204, and packages
// are served from "/pkg/<name>" on the download host.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "signing.h"
#include "tls_server.h"
#include "updates/config.h"

namespace wob::updates::testing {

inline constexpr const char* kCurrentVersion = "0.7.25";

class TestService {
 public:
  TestService();

  void set_check_reply(Reply reply);
  // A release of `version` whose package `bytes` is served at `url` (a path on the download host
  // by default); `signature` is the signature file text of the manifest.
  void offer(const std::string& version, const std::string& bytes, const std::string& signature,
             const std::string& url = "");
  // The manifest the last offer() answered with.
  nlohmann::json manifest() const;
  void route(const std::string& path, Reply reply);

  // Requests of the check endpoint, and of one served path.
  std::vector<std::string> checks() const;
  size_t hits(const std::string& path) const;
  void stop() { server_.stop(); }
  live::Transport transport() const { return server_.transport(); }

 private:
  Reply answer(const Request& request);

  mutable std::mutex mutex_;
  Reply check_reply_{204, "", {}, {}};
  nlohmann::json manifest_;
  std::map<std::string, Reply> routes_;
  TlsServer server_;
};

// The two test keys, in the order of the built-in keys, and one that is not built in.
const TestKey& release_key();
const TestKey& standby_key();
const TestKey& foreign_key();

// The shipped configuration with the test keys in place of the built-in ones.
UpdateConfig test_keys_config();
// The same, with the loopback transport and a program file.
UpdateConfig test_config(const TestService& service, const std::filesystem::path& program_file = {});

}  // namespace wob::updates::testing
