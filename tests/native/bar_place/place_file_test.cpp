/*
 * Checks how the bar's saved centre travels to disk and back: format_place and parse_place convert
 * between a point and JSON text, save_place and load_place do so with a file, and bar_place_path
 * says where that file lives. Bad input reads as no point, while saving and finding the path
 * report errors. The disk tests share one scratch folder, removed before and after each test.
 */
#include "bar_place/place_file.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace wob::bar {
namespace {
namespace fs = std::filesystem;

// Both coordinates must be finite JSON numbers: 1e999 is beyond the range of a double, so it reads
// as none. Key order and extra keys do not matter.
TEST(PlaceFile, Parse) {
  struct Case {
    const char* text;
    std::optional<Point> want;
  };
  const Case cases[] = {
      {R"({"x":640.0,"y":1006.0})", Point{640, 1006}},
      {R"({"y":-3,"x":12.5,"extra":true})", Point{12.5, -3}},
      {R"({"x":"10","y":20})", std::nullopt},
      {R"({"x":10})", std::nullopt},
      {R"({"x":null,"y":1})", std::nullopt},
      {R"({"x":1e999,"y":1})", std::nullopt},
      {R"([640,1006])", std::nullopt},
      {"not json", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_place(c.text), c.want) << c.text;
}

TEST(PlaceFile, WrittenCompactXFirst) {
  EXPECT_EQ(format_place({640, 1006}), R"({"x":640.0,"y":1006.0})");
  EXPECT_EQ(format_place({12.5, -3}), R"({"x":12.5,"y":-3.0})");
}

class PlaceFileDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart. The removal clears what an earlier run with the
    // same id left, and a missing folder is no error.
    dir_ = fs::temp_directory_path() / ("bar-place-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PlaceFileDisk, SavesThroughATemporaryFileAndCreatesTheFolder) {
  fs::path file = dir_ / "a" / "b" / "bar-place.json";
  ASSERT_TRUE(save_place(file, {10, 20}).ok());
  EXPECT_EQ(load_place(file), (Point{10, 20}));
  EXPECT_FALSE(fs::exists(dir_ / "a" / "b" / "bar-place.json.tmp"));
  ASSERT_TRUE(save_place(file, {30, 40}).ok());
  EXPECT_EQ(load_place(file), (Point{30, 40}));
}

TEST_F(PlaceFileDisk, MissingOrDamagedReadsAsNone) {
  EXPECT_EQ(load_place(dir_ / "bar-place.json"), std::nullopt);
  fs::create_directories(dir_);
  // The unnamed stream closes at the end of the statement, so the damaged text is on disk before
  // the load.
  std::ofstream(dir_ / "bar-place.json") << R"({"x":1,)";
  EXPECT_EQ(load_place(dir_ / "bar-place.json"), std::nullopt);
}

TEST_F(PlaceFileDisk, UnwritableFolderIsAnError) {
  fs::create_directories(dir_);
  // A plain file in the folder's place makes the save fail even for root, which permission bits
  // would not.
  std::ofstream(dir_ / "blocker") << "a file where the folder should be";
  EXPECT_FALSE(save_place(dir_ / "blocker" / "bar-place.json", {1, 2}).ok());
}

TEST_F(PlaceFileDisk, PathIsInTheDataFolder) {
  ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  auto path = bar_place_path();
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(path.value(), dir_ / "app.wobblin.desktop" / "bar-place.json");
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  EXPECT_FALSE(bar_place_path().ok());
}

}  // namespace
}  // namespace wob::bar
