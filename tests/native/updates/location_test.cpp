#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "updates/location.h"

namespace wob::updates {
namespace {

namespace fs = std::filesystem;

TEST(ProgramLocation, OnlyAFolderOfOurOwnThatWeMayWrite) {
  char pattern[] = "/tmp/wob-location-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  EXPECT_TRUE(check_program_location(dir / "wobblin").ok());

  fs::create_directory(dir / "build");
  std::ofstream(dir / "build" / "CMakeCache.txt") << "";
  auto build = check_program_location(dir / "build" / "wobblin");
  ASSERT_FALSE(build.ok());
  EXPECT_NE(build.error().find("is a build folder"), std::string::npos);

  for (const char* system : {"/usr/bin/wobblin", "/usr/local/bin/wobblin", "/opt/wobblin/wobblin", "/bin/wobblin"}) {
    auto r = check_program_location(system);
    ASSERT_FALSE(r.ok()) << system;
    EXPECT_NE(r.error().find("is a system location"), std::string::npos) << system;
  }
  EXPECT_FALSE(check_program_location(dir / "absent" / "wobblin").ok());
  if (::geteuid() == 0) {
    fs::create_directory(dir / "theirs");
    ASSERT_EQ(::chown((dir / "theirs").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(check_program_location(dir / "theirs" / "wobblin").ok());
  } else {
    EXPECT_FALSE(check_program_location("/wobblin").ok());
  }
  fs::remove_all(dir);
}

TEST(ProgramLocation, TheRunningExecutableIsKnown) {
  auto exe = running_executable();
  ASSERT_TRUE(exe.ok());
  EXPECT_EQ(exe->filename(), "updates_tests");
  EXPECT_FALSE(check_program_location(exe.value()).ok());  // tests run from the build folder
}

}  // namespace
}  // namespace wob::updates
