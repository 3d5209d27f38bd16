// The update configuration of the program's test build, linked in place of the shipped one: the
// test keys, and the update hosts reached on loopback with the test authority. Both come from
// files next to the executable, written by the end-to-end test: "update-test-ca.pem" and
// "update-test-port" (the loopback port of its HTTPS server).
#include <fstream>
#include <string>

#include "config/builtin.h"
#include "signing.h"
#include "updates/config.h"
#include "updates/location.h"

namespace wob::updates {

const UpdateConfig& builtin_update_config() {
  static const UpdateConfig config = [] {
    UpdateConfig c;
    const std::string version = WOB_TEST_BUILD_VERSION;
    auto builtin = config::builtin_config();
    c.version = !version.empty() ? version : builtin ? builtin.value().version : std::string();
    c.service = "https://wobblin.app/api/update";
    c.hosts = {"wobblin.app", "www.wobblin.app", "dl.wobblin.app"};
    c.keys = {testing::TestKey(1).public_key_text(), testing::TestKey(2).public_key_text()};
    if (auto exe = running_executable(); exe) {
      const auto dir = exe.value().parent_path();
      c.transport.ca_file = (dir / "update-test-ca.pem").string();
      std::string port;
      std::ifstream(dir / "update-test-port") >> port;
      if (!port.empty())
        for (const auto& host : c.hosts) c.transport.connect_to.push_back(host + ":443:127.0.0.1:" + port);
    }
    return c;
  }();
  return config;
}

}  // namespace wob::updates
