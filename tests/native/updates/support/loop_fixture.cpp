/*
 * Runs an update loop without real waiting, by handing it lambdas over the fixture's own clocks,
 * idle time and counters. Tests publish a release with offer() or plant a state with
 * seed_pending(), build the loop with make_loop(), then read back the state file, the program file
 * and the recorded sleeps. The lambdas capture the fixture, so a loop must not outlive it.
 */
#include "loop_fixture.h"

#include <fstream>
#include <sstream>

namespace wob::updates::testing {
namespace fs = std::filesystem;

void LoopFixture::SetUp() {
  char pattern[] = "/tmp/wob-loop-XXXXXX";
  dir_ = mkdtemp(pattern);
  // Only the path is set here; the folder does not exist until write_state(), seed_pending() or
  // the code under test creates it.
  data_ = dir_ / "data" / "app.wobblin.desktop";
  program_file_ = dir_ / "wobblin";
  std::ofstream(program_file_) << "program 0.7.25";
}

void LoopFixture::TearDown() {
  service_.stop();
  fs::remove_all(dir_);
}

UpdateLoop LoopFixture::make_loop() {
  UpdateEnv env;
  env.files = &files_;
  env.unix_now = [this] { return unix_; };
  env.monotonic_now = [this] { return mono_; };
  // Returns at once, but records the duration and moves both clocks. The Unix clock counts whole
  // seconds: a sleep of 1500 ms moves mono_ by 1.5 s and unix_ by 1.
  env.sleep = [this](std::chrono::milliseconds d) {
    sleeps_.push_back(d);
    mono_ += d;
    unix_ += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(d).count());
  };
  env.idle_ms = [this] { return idle_; };
  env.draw_bucket = [] { return uint8_t{42}; };
  env.data_dir = [this]() -> Result<fs::path> { return data_; };
  env.relaunch = [this] { ++relaunches_; };
  return UpdateLoop(test_config(service_, program_file_), std::move(env));
}

std::string LoopFixture::offer(const std::string& version) {
  // Same form as the text SetUp() writes, so program() shows which version is in place.
  const std::string bytes = "program " + version;
  service_.offer(version, bytes, release_key().sign(bytes_of(bytes), version));
  return bytes;
}

void LoopFixture::seed_pending(const std::string& version, uint32_t tries, const std::string& url) {
  const std::string bytes = "program " + version;
  const std::string signature = release_key().sign(bytes_of(bytes), version);
  nlohmann::json manifest = {{"version", version},
                             {"url", url.empty() ? "https://dl.wobblin.app/pkg/wobblin-" + version : url},
                             {"signature", signature}};
  fs::create_directories(data_);
  // Starts from an existing state file so that its other members survive; only pending is
  // replaced.
  nlohmann::json state = fs::exists(data_ / "updates.json") ? read_state() : nlohmann::json::object();
  state["pending"] = {{"version", version}, {"json", manifest}, {"tries", tries}};
  write_state(state);
  std::ofstream(data_ / "update.pkg", std::ios::binary) << bytes;
}

void LoopFixture::write_state(const nlohmann::json& state) {
  fs::create_directories(data_);
  std::ofstream(data_ / "updates.json") << state.dump();
}

nlohmann::json LoopFixture::read_state() const {
  std::ifstream in(data_ / "updates.json");
  // With exceptions turned off, a missing or malformed file gives a discarded JSON value instead
  // of a throw.
  return nlohmann::json::parse(in, nullptr, false);
}

std::string LoopFixture::program() const {
  std::ostringstream out;
  out << std::ifstream(program_file_, std::ios::binary).rdbuf();
  return out.str();
}

size_t LoopFixture::sleeps_of(std::chrono::milliseconds d) const {
  return static_cast<size_t>(std::count(sleeps_.begin(), sleeps_.end(), d));
}

}  // namespace wob::updates::testing
