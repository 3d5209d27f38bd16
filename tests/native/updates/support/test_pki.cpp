/*
 * Creates a short-lived certificate authority and a server certificate by running openssl
 * commands. The first test_pki() call runs make_pki() and keeps the resulting paths in a static,
 * so later calls return the same files. A failing command throws, and the folder is deleted when
 * the process exits.
 */
#include "test_pki.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "updates/config.h"

namespace wob::updates::testing {
namespace fs = std::filesystem;

const std::vector<std::string>& test_host_names() {
  static const std::vector<std::string> names = [] {
    const auto& hosts = builtin_update_config().hosts;
    std::vector<std::string> v(hosts.begin(), hosts.end());
    v.push_back(kForeignHost);
    return v;
  }();
  return names;
}

namespace {

void run(const std::string& command) {
  // The output is discarded, so the command in the exception text is what tells which step failed.
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

TestPki make_pki() {
  char pattern[] = "/tmp/wob-update-pki-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
  const fs::path dir = pattern;
  std::string names;
  // Two hosts a and b give "DNS:a,DNS:b", the list form that subjectAltName expects.
  for (const auto& host : test_host_names()) names += (names.empty() ? "DNS:" : ",DNS:") + host;
  // The unnamed stream closes at the end of this statement, so the file is complete before openssl
  // reads it.
  std::ofstream(dir / "server.ext") << "subjectAltName=" << names << "\nbasicConstraints=CA:FALSE\n"
                                    << "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
  const std::string d = dir.string();
  // -nodes leaves the private keys unencrypted, so no command stops to ask for a passphrase.
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  run("openssl req -x509" + ec + " -keyout " + d + "/ca.key -out " + d + "/ca.pem -days 2 -subj /CN=wobblin-test-ca" +
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
  run("openssl req" + ec + " -keyout " + d + "/server.key -out " + d + "/server.csr -subj /CN=wobblin.app");
  run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d + "/ca.key -CAcreateserial -days 2 -out " +
      d + "/server.pem -extfile " + d + "/server.ext");
  return {dir / "ca.pem", dir / "server.pem", dir / "server.key"};
}

}  // namespace

const TestPki& test_pki() {
  static const TestPki pki = make_pki();
  // Statics are destroyed in reverse order, so this one, built after pki, still finds a valid
  // path. The error_code overload reports a failed removal without throwing from the destructor.
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(pki.ca_file.parent_path(), ignored);
    }
  } cleanup;
  return pki;
}

}  // namespace wob::updates::testing
