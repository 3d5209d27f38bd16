#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "test_service.h"
#include "updates/live/updater.h"

namespace wob::updates::live {
namespace {

namespace fs = std::filesystem;

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wob-install-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir_); }
  Updater updater(fs::path program) {
    Settings s;
    s.endpoint = "https://wobblin.app/api/update";
    s.public_key = testing::release_key().public_key_text();
    s.current_version = "0.7.25";
    s.install_path = std::move(program);
    return Updater::create(std::move(s)).value();
  }
  static std::string read(const fs::path& p) {
    std::ostringstream out;
    out << std::ifstream(p, std::ios::binary).rdbuf();
    return out.str();
  }
  fs::path dir_;
};

TEST_F(Install, ReplacesTheProgramFileWithAnExecutableCopy) {
  const fs::path program = dir_ / "wobblin";
  std::ofstream(program) << "old program";
  fs::permissions(program, fs::perms::owner_all);
  std::ifstream held(program);  // a running program keeps its file open
  const std::string package = std::string("new\0program", 11);
  ASSERT_TRUE(updater(program).install(testing::bytes_of(package)).ok());
  EXPECT_EQ(read(program), package);
  struct stat info {};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_FALSE(fs::exists(dir_ / "wobblin.tmp"));
  std::string old;
  std::getline(held, old);
  EXPECT_EQ(old, "old program");  // the old file lives on for whoever still has it open
}

TEST_F(Install, AFailureLeavesTheProgramAndNoTemporary) {
  const fs::path program = dir_ / "wobblin";
  std::ofstream(program) << "old program";
  fs::create_directory(dir_ / "wobblin.tmp");  // the temporary name is taken
  EXPECT_FALSE(updater(program).install(testing::bytes_of("new")).ok());
  EXPECT_EQ(read(program), "old program");

  EXPECT_FALSE(updater(dir_ / "missing" / "wobblin").install(testing::bytes_of("new")).ok());
  EXPECT_FALSE(updater({}).install(testing::bytes_of("new")).ok());
}

}  // namespace
}  // namespace wob::updates::live
