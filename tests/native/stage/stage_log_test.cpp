/*
 * Checks the stage log from the text of one line up to the files on disk. Plain tests cover the
 * replacing of control characters and the cut to 400 bytes; the `StageLog` tests write into a
 * temporary folder of their own and read the files back to check appending, rotation, the log's
 * place and a folder that cannot be made.
 */
#include "stage/stage_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace wob::stage;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StageLog : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("stage-log-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST(StageLogLine, CleansControlCharactersToBlanks) {
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the "d"
  // would become part of the escape.
  EXPECT_EQ(clean_log_text("a\tb\nc\x7f" "d"), "a b c d");
  // The two bytes of NEL become one blank, not two.
  EXPECT_EQ(clean_log_text("x\xc2\x85y\xc2\xa0z"), "x y\xc2\xa0z");  // C1 NEL goes, NBSP stays
  EXPECT_EQ(clean_log_text("korrin: 1.20 jump \xe2\x9c\x93"), "korrin: 1.20 jump \xe2\x9c\x93");
}

TEST(StageLogLine, CutsAt400BytesOnACharacterBoundary) {
  // A two-byte character starting at byte 399 does not fit: the line keeps 399 bytes.
  std::string text = std::string(399, 'a') + "\xc3\xa9" + std::string(599, 'b');
  ASSERT_EQ(text.size(), 1000u);
  EXPECT_EQ(stage_log_line(text), std::string(399, 'a'));
  // 398 bytes and a two-byte character make exactly 400, so the character stays and only "bbb" is
  // cut.
  std::string exact = std::string(398, 'a') + "\xc3\xa9" + "bbb";
  EXPECT_EQ(stage_log_line(exact), std::string(398, 'a') + "\xc3\xa9");
  EXPECT_EQ(stage_log_line("short"), "short");
}

TEST_F(StageLog, AppendsOneLinePerCallCreatingTheFolder) {
  write_stage_log_in(dir_ / "deep", "one");
  write_stage_log_in(dir_ / "deep", "two");
  EXPECT_EQ(read(dir_ / "deep" / "stage.log"), "one\ntwo\n");
}

TEST_F(StageLog, RotatesOnlyOverTwoMebibytes) {
  fs::create_directories(dir_);
  {
    // The temporary stream is closed at the end of this statement, so the full size is on disk
    // before the next write looks at it.
    std::ofstream(dir_ / "stage.log", std::ios::binary) << std::string(kStageLogLimit, 'x');
  }
  write_stage_log_in(dir_, "at the limit");  // exactly 2 MiB: appended to
  EXPECT_FALSE(fs::exists(dir_ / "stage.old.log"));
  // "at the limit" is 12 bytes, plus the newline.
  EXPECT_EQ(fs::file_size(dir_ / "stage.log"), kStageLogLimit + 13);
  {
    std::ofstream(dir_ / "stage.old.log") << "older";
  }
  write_stage_log_in(dir_, "fresh");  // now over: renamed first, replacing the older file
  EXPECT_EQ(fs::file_size(dir_ / "stage.old.log"), kStageLogLimit + 13);
  EXPECT_EQ(read(dir_ / "stage.log"), "fresh\n");
}

TEST_F(StageLog, GoesToTheLogFolderOfTheXdgStateHome) {
  setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  write_stage_log("hello");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(read(dir_ / "app.wobblin.desktop" / "stage.log"), "hello\n");
}

TEST_F(StageLog, AnUnwritableFolderDropsTheLine) {
  fs::create_directories(dir_);
  // A plain file where the folder should be makes the write fail for every user, even one whom
  // permission bits would not stop.
  std::ofstream(dir_ / "file") << "not a folder";
  write_stage_log_in(dir_ / "file", "lost");  // must neither throw nor create anything
  EXPECT_TRUE(fs::is_regular_file(dir_ / "file"));
}

}  // namespace
