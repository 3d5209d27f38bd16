// A certificate authority and a server certificate for the update hosts, made with the openssl
// tool in a temporary folder the first time a test asks (one set per test process).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace wob::updates::testing {

struct TestPki {
  std::filesystem::path ca_file;
  std::filesystem::path cert_file;
  std::filesystem::path key_file;
};

// The certificate names every host in `test_host_names()`.
const TestPki& test_pki();

// The three trusted hosts of the shipped configuration and one foreign host, so that a refused
// redirect to the foreign host is refused by the rule and not by a failed connection.
const std::vector<std::string>& test_host_names();
inline constexpr const char* kForeignHost = "elsewhere.example";

}  // namespace wob::updates::testing
