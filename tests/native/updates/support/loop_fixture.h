// An update loop on a temporary data folder, a fake clock and the loopback update service.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <vector>

#include "test_service.h"
#include "updates/loop.h"

namespace wob::updates::testing {

class LoopFixture : public ::testing::Test {
 protected:
  static constexpr uint64_t kStart = 1'767'225'600;  // 2026-01-01

  void SetUp() override;
  void TearDown() override;

  UpdateLoop make_loop();
  // Offers a correctly signed release; returns its package bytes.
  std::string offer(const std::string& version = "0.7.26");
  // Writes a pending record and its package, as an earlier run would have left them.
  void seed_pending(const std::string& version, uint32_t tries = 0, const std::string& url = "");
  void write_state(const nlohmann::json& state);
  nlohmann::json read_state() const;
  std::string program() const;
  bool package_exists() const { return std::filesystem::exists(data_ / "update.pkg"); }
  size_t sleeps_of(std::chrono::milliseconds d) const;

  std::filesystem::path dir_, data_, program_file_;
  TestService service_;
  DiskFiles files_;
  uint64_t unix_ = kStart;
  std::chrono::steady_clock::time_point mono_{};
  std::vector<std::chrono::milliseconds> sleeps_;
  std::optional<uint32_t> idle_;
  int relaunches_ = 0;
};

}  // namespace wob::updates::testing
