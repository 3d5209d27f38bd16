/*
 * Checks the one-time copy of a data folder from the old application id to the new one, with real
 * files in a temporary home. The tests lay out both folders under one root, run the copy, and look
 * at what is on disk. Three things matter there: the new folder, an empty marker beside it, and
 * staging folders with ".copying" in their names. A copy must be complete or absent, the marker
 * comes only with a finished copy, and files already in the new folder win over old ones.
 */
#include "main/migrate.h"

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include "common/files.h"
#include "main/entry_points.h"
#include "temp_home.h"

namespace wob {
namespace {

const std::string kOld = "app.nubbleton.desktop";
const std::string kNew = "app.wobblin.desktop";

// Creates the parents first, as ofstream makes no folders. The temporary stream closes at the end
// of its statement, so the text is written before the next step.
void put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Sets access and modification time to `seconds` ago; a negative number gives a time in the
// future. Call it after filling a folder, since a new entry sets the folder's modification time
// back to now.
void age(const fs::path& p, int seconds) {
  timeval times[2];
  ::gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ::lutimes(p.c_str(), times);
}

class Migrate : public ::testing::Test {
 protected:
  fs::path root() const { return home.path() / "root"; }
  fs::path old_folder() const { return root() / kOld; }
  fs::path new_folder() const { return root() / kNew; }
  // Lies beside the new folder, not in it, so it survives when that folder is deleted.
  fs::path marker() const { return root() / (kNew + ".carried"); }
  std::string stderr_of_carry() {
    ::testing::internal::CaptureStderr();
    carry_folder(root());
    return ::testing::internal::GetCapturedStderr();
  }
  testing::TempHome home;
};

TEST_F(Migrate, CopiesOnceAndWritesTheMarker) {
  put(old_folder() / "updates.json", "{\"a\":1}");
  put(old_folder() / "deep/er/page.db", "storage");
  fs::create_directories(old_folder() / "empty");
  ::chmod((old_folder() / "updates.json").c_str(), 0640);
  EXPECT_EQ(stderr_of_carry(), "");
  EXPECT_EQ(read_file(new_folder() / "updates.json").value(), "{\"a\":1}");
  EXPECT_EQ(read_file(new_folder() / "deep/er/page.db").value(), "storage");
  EXPECT_TRUE(fs::is_directory(new_folder() / "empty"));
  EXPECT_EQ(fs::status(new_folder() / "updates.json").permissions(), fs::perms(0640));
  EXPECT_TRUE(fs::is_regular_file(marker()));
  EXPECT_EQ(fs::file_size(marker()), 0u);
  EXPECT_EQ(read_file(old_folder() / "deep/er/page.db").value(), "storage");  // old left alone
  // The marker stops any later copy, even of a changed old folder.
  fs::remove_all(new_folder());
  carry_folder(root());
  EXPECT_FALSE(fs::exists(new_folder()));
}

TEST_F(Migrate, NoOldFolderNoTrace) {
  fs::create_directories(root());
  carry_folder(root());
  EXPECT_TRUE(fs::is_empty(root()));
}

TEST_F(Migrate, AFileAnywhereInTheNewFolderBlocksTheCopy) {
  put(old_folder() / "a.txt", "old");
  // Buried three folders deep, so a look at the top level alone would miss it.
  put(new_folder() / "x/y/z/b.txt", "new");
  EXPECT_EQ(stderr_of_carry(), "");
  EXPECT_FALSE(fs::exists(new_folder() / "a.txt"));
  // Nothing was copied, so no marker is left that would stop a later run.
  EXPECT_FALSE(fs::exists(marker()));
  for (const auto& e : fs::directory_iterator(root())) EXPECT_EQ(e.path().filename().string().find(".copying"), std::string::npos);
}

TEST_F(Migrate, ALinkInTheNewFolderCountsAsAFile) {
  put(old_folder() / "a.txt", "old");
  fs::create_directories(new_folder() / "sub");
  // The link is the only entry here besides folders. If it did not count, the new folder would
  // pass for empty and be replaced.
  fs::create_directory_symlink(old_folder(), new_folder() / "sub/link");
  carry_folder(root());
  EXPECT_FALSE(fs::exists(new_folder() / "a.txt"));
  EXPECT_FALSE(fs::exists(marker()));
}

TEST_F(Migrate, ANewFolderOfEmptyFoldersIsReplaced) {
  put(old_folder() / "a.txt", "old");
  fs::create_directories(new_folder() / "one/two");
  carry_folder(root());
  EXPECT_EQ(read_file(new_folder() / "a.txt").value(), "old");
  // The old empty folders are gone, so the copy takes the place of the new folder and is not
  // merged into it.
  EXPECT_FALSE(fs::exists(new_folder() / "one"));
  EXPECT_TRUE(fs::exists(marker()));
}

TEST_F(Migrate, LinksAndOtherEntriesAreNotCopied) {
  put(old_folder() / "a.txt", "old");
  put(home.path() / "outside/secret", "secret");
  fs::create_symlink(home.path() / "outside/secret", old_folder() / "file-link");
  fs::create_directory_symlink(home.path() / "outside", old_folder() / "dir-link");
  ::mkfifo((old_folder() / "pipe").c_str(), 0600);
  carry_folder(root());
  EXPECT_TRUE(fs::exists(new_folder() / "a.txt"));
  // symlink_status looks at the entry itself. A plain exists would follow a link and report one
  // with no target as absent, hiding that it had been copied.
  for (const char* name : {"file-link", "dir-link", "pipe"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(new_folder() / name))) << name;
}

TEST_F(Migrate, StaleStagingIsRemovedAndFreshStagingKept) {
  put(old_folder() / "a.txt", "old");
  const fs::path stale = root() / (kNew + ".copying-99999-0");
  const fs::path fresh = root() / (kNew + ".copying-99998-3");
  const fs::path future = root() / (kNew + ".copying-99997-1");
  const fs::path other = root() / "unrelated.copying-1-1";
  for (const fs::path& p : {stale, fresh, future, other}) put(p / "half", "x");
  // The ages come after the files, whose creation renews the folder times. Two hours counts as
  // stale and ten minutes does not, so the limit lies between them; a time in the future also
  // counts as fresh. The last folder is as old as the stale one but lacks the new id at the start
  // of its name, so it stays.
  age(stale, 2 * 3600);
  age(fresh, 10 * 60);
  age(future, -3600);
  age(other, 2 * 3600);
  carry_folder(root());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(future));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(marker()));
}

// Runs carry_folder where an unreadable file cannot be read: as root (CI) in a child that drops to
// an unprivileged user, else in this process. Returns what it wrote on the standard error stream.
std::string carry_without_privileges(const fs::path& root) {
  if (::geteuid() != 0) {
    ::testing::internal::CaptureStderr();
    carry_folder(root);
    return ::testing::internal::GetCapturedStderr();
  }
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "(no pipe)";
  pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], 2);
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    carry_folder(root);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[512];
  // read reports the end only when every write end is closed, which is why the parent has just
  // closed its own. Reading before waitpid also keeps the child from blocking on a full pipe.
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(child failed)";
  return out;
}

TEST_F(Migrate, AnUnreadableFileLeavesNoHalfCopy) {
  put(old_folder() / "a/first.txt", "one");
  put(old_folder() / "b/locked.txt", "two");
  ::chmod((old_folder() / "b/locked.txt").c_str(), 0);
  // The child may run as another user, who needs to pass through these folders and write in the
  // root. With them open, locked.txt is the one thing left that can fail.
  for (const fs::path& p : {home.path(), root(), old_folder(), old_folder() / "a", old_folder() / "b"})
    ::chmod(p.c_str(), 0777);
  ::chmod((old_folder() / "a/first.txt").c_str(), 0644);
  std::string log = carry_without_privileges(root());
  // rfind from position 0 can match only at the start, so 0 means that the log begins with this
  // text.
  EXPECT_EQ(log.rfind("not carried over from " + old_folder().string() + ": ", 0), 0u) << log;
  EXPECT_NE(log.find("Permission denied"), std::string::npos) << log;
  // One line for the whole failed copy, not one for each file.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
  EXPECT_FALSE(fs::exists(new_folder()));
  EXPECT_FALSE(fs::exists(marker()));
  for (const auto& e : fs::directory_iterator(root()))
    EXPECT_EQ(e.path().filename().string().find(".copying"), std::string::npos) << e.path();
}

// The data folder and the webkit folder in it are separate roots, each with its own copy and
// marker.
TEST_F(Migrate, BothRootsUnderTheXdgDataFolder) {
  const fs::path data = home.path() / ".local/share";
  put(data / kOld / "updates.json", "u");
  put(data / "webkit" / kOld / "localstorage/x.db", "s");
  carry_old_data_folders();
  EXPECT_EQ(read_file(data / kNew / "updates.json").value(), "u");
  EXPECT_EQ(read_file(data / "webkit" / kNew / "localstorage/x.db").value(), "s");
  EXPECT_TRUE(fs::exists(data / (kNew + ".carried")));
  EXPECT_TRUE(fs::exists(data / "webkit" / (kNew + ".carried")));
}

TEST_F(Migrate, NothingWithoutHome) {
  const fs::path data = home.path() / "xdg";
  put(data / kOld / "updates.json", "u");
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  ::unsetenv("HOME");
  // XDG_DATA_HOME still names a folder with old data, yet the missing HOME alone is enough to stop
  // the copy.
  carry_old_data_folders();
  EXPECT_FALSE(fs::exists(data / kNew));
}

TEST(TreeHasFiles, Table) {
  testing::TempHome home;
  const fs::path t = home.path();
  fs::create_directories(t / "dirs/a/b");
  // An empty file still counts: what matters is that it exists, not what it holds.
  put(t / "file/a/f", "");
  fs::create_directories(t / "link");
  // Following this link leads nowhere, so it counts only because the entry itself is looked at.
  fs::create_symlink(t / "nowhere", t / "link/dangling");
  EXPECT_FALSE(tree_has_files(t / "dirs"));
  EXPECT_TRUE(tree_has_files(t / "file"));
  EXPECT_TRUE(tree_has_files(t / "link"));
  // In doubt the answer is "has files", so a tree that cannot be read is not taken for an empty
  // one.
  EXPECT_TRUE(tree_has_files(t / "missing"));  // cannot be read
  EXPECT_TRUE(remove_empty_tree(t / "dirs"));
  EXPECT_FALSE(fs::exists(t / "dirs"));
  // One file is enough for a refusal, and it is still there afterwards.
  EXPECT_FALSE(remove_empty_tree(t / "file"));
  EXPECT_TRUE(fs::exists(t / "file/a/f"));
}

}  // namespace
}  // namespace wob
