/*
 * Answers update requests from a check reply and a route table that the test sets. Requests reach
 * answer() on the connection threads of TlsServer while the test thread calls offer(), route() or
 * set_check_reply(), so mutex_ guards what they share. checks() and hits() read the request log of
 * the server, which has its own lock.
 */
#include "test_service.h"

namespace wob::updates::testing {

// The server accepts connections as soon as it is built. server_ must stay the last member, so
// that the fields answer() reads exist before it and outlive its threads.
TestService::TestService() : server_([this](const Request& r) { return answer(r); }) {}

void TestService::set_check_reply(Reply reply) {
  std::lock_guard lock(mutex_);
  check_reply_ = std::move(reply);
}

void TestService::offer(const std::string& version, const std::string& bytes, const std::string& signature,
                        const std::string& url) {
  const std::string path = "/pkg/wobblin-" + version;
  nlohmann::json manifest = {{"version", version},
                             {"url", url.empty() ? "https://dl.wobblin.app" + path : url},
                             {"signature", signature},
                             {"notes", "test release"}};
  // One lock spans the three writes, so no request sees the new manifest without its package.
  std::lock_guard lock(mutex_);
  // The bytes go to this path even when a custom url is given; a url with another path needs its
  // own route().
  routes_[path] = Reply{200, bytes, {}, {}};
  manifest_ = manifest;
  check_reply_ = Reply{200, manifest.dump(), {{"Content-Type", "application/json"}}, {}};
}

nlohmann::json TestService::manifest() const {
  std::lock_guard lock(mutex_);
  return manifest_;
}

void TestService::route(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(reply);
}

std::vector<std::string> TestService::checks() const {
  std::vector<std::string> out;
  // Matches the start of the target, so checks with a query string count too, while hits()
  // compares the whole target.
  for (const auto& r : server_.requests())
    if (r.target.rfind("/api/update", 0) == 0) out.push_back(r.target);
  return out;
}

size_t TestService::hits(const std::string& path) const {
  size_t n = 0;
  for (const auto& r : server_.requests()) n += r.target == path;
  return n;
}

Reply TestService::answer(const Request& request) {
  const std::string& target = request.target;
  // "/hop/2" leads to "/hop/1" and "/hop/0", which answers 204: three requests in all. No shared
  // field is read, so this needs no lock.
  if (target.rfind("/hop/", 0) == 0) {
    const int left = std::stoi(target.substr(5));
    return left > 0 ? Reply::redirect("https://www.wobblin.app/hop/" + std::to_string(left - 1)) : Reply{204, "", {}, {}};
  }
  std::lock_guard lock(mutex_);
  // Tested before routes_, so a route() under this prefix has no effect.
  if (target.rfind("/api/update", 0) == 0) return check_reply_;
  if (auto it = routes_.find(target); it != routes_.end()) return it->second;
  return Reply{404, "", {}, {}};
}

const TestKey& release_key() {
  static const TestKey key(1);
  return key;
}
const TestKey& standby_key() {
  static const TestKey key(2);
  return key;
}
const TestKey& foreign_key() {
  static const TestKey key(3);
  return key;
}

UpdateConfig test_keys_config() {
  UpdateConfig config = builtin_update_config();
  config.version = kCurrentVersion;
  config.keys = {release_key().public_key_text(), standby_key().public_key_text()};
  return config;
}

UpdateConfig test_config(const TestService& service, const std::filesystem::path& program_file) {
  UpdateConfig config = test_keys_config();
  config.transport = service.transport();
  config.program_file = program_file;
  return config;
}

}  // namespace wob::updates::testing
