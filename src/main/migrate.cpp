/*
 * Copies each old data folder into a staging folder under the same root, then renames that to the
 * current name. carry_old_data_folders picks the roots and carry_folder handles one of them: it
 * returns early when the marker exists, the old folder is missing or the current folder already
 * holds files. Otherwise it runs copy_tree, remove_empty_tree where needed, and the rename, in
 * that order. The marker is written only after the rename succeeds. Errors travel up as Status and
 * end as a line on standard error, so start-up goes on.
 */
#include "main/migrate.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "common/files.h"
#include "common/paths.h"
#include "common/utf8.h"
#include "main/entry_points.h"

namespace wob {
namespace {

constexpr int64_t kStaleSeconds = 3600;

std::atomic<uint64_t> MigrationCounter{0};

std::string text(const fs::path& p) { return utf8::lossy(p.native()); }

void log_not_carried(const fs::path& old_folder, const std::string& why) {
  std::fprintf(stderr, "not carried over from %s: %s\n", text(old_folder).c_str(), why.c_str());
}

bool is_directory_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

// A dangling link counts as existing, while a lookup that fails for another reason, such as a
// denied parent folder, counts as absent.
bool exists_no_follow(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

void remove_quietly(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

Status copy_file_with_mode(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  // copy_file can return false with ec clear, so io_error stands in to keep the message from
  // reporting success.
  if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) || ec)
    return error(file_error("cannot copy", from, ec ? ec : std::make_error_code(std::errc::io_error)));
  fs::permissions(to, fs::status(from, ec).permissions(), ec);
  if (ec) return error(file_error("cannot set the permissions of", to, ec));
  return {};
}

// Staging folders of a crashed copy, an hour old or more; newer ones and future times stay.
void clear_stale_staging(const fs::path& root) {
  const std::string prefix = std::string(paths::kIdentifier) + ".copying";
  std::error_code ec;
  fs::directory_iterator it(root, ec);
  if (ec) return;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const fs::path& entry = it->path();
    if (!utf8::lossy(entry.filename().native()).starts_with(prefix)) continue;
    struct stat st {};
    if (::lstat(entry.c_str(), &st) != 0) continue;
    // Tested before the subtraction below, so a folder dated ahead of the clock is kept. An age of
    // exactly 3600 seconds is already stale.
    if (st.st_mtim.tv_sec > now.tv_sec) continue;
    if (now.tv_sec - st.st_mtim.tv_sec >= kStaleSeconds) remove_quietly(entry);
  }
}

}  // namespace

bool tree_has_files(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // An unreadable folder must count as holding files: carry_folder replaces the current folder
  // only when this returns false.
  if (ec) return true;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return true;
    fs::file_type type = it->symlink_status(ec).type();
    if (ec || type != fs::file_type::directory) return true;
    if (tree_has_files(it->path())) return true;
  }
  // A failed increment turns the iterator into the end iterator, so the loop stops with ec still
  // set, and that too has to count as holding files.
  return ec.operator bool();
}

Status copy_tree(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (ec) return error(file_error("cannot create", target, ec));
  fs::directory_iterator it(source, ec);
  if (ec) return error(file_error("cannot read", source, ec));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return error(file_error("cannot read", source, ec));
    fs::file_type type = it->symlink_status(ec).type();
    if (ec) return error(file_error("cannot read", it->path(), ec));
    fs::path to = target / it->path().filename();
    // Stays a default, successful Status for links, sockets and devices, so the check below passes
    // over them.
    Status copied;
    if (type == fs::file_type::directory) copied = copy_tree(it->path(), to);
    else if (type == fs::file_type::regular) copied = copy_file_with_mode(it->path(), to);
    if (!copied) return copied;
  }
  return {};
}

// Subfolders go first because fs::remove takes only an empty directory. On failure, the subfolders
// already removed stay removed.
Status remove_empty_tree(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return error(file_error("cannot read", folder, ec));
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return error(file_error("cannot read", folder, ec));
    if (it->symlink_status(ec).type() == fs::file_type::directory)
      if (Status removed = remove_empty_tree(it->path()); !removed) return removed;
  }
  if (!fs::remove(folder, ec) || ec) return error(file_error("cannot remove", folder, ec));
  return {};
}

void carry_folder(const fs::path& root) {
  const std::string id(paths::kIdentifier);
  const fs::path marker = root / (id + ".carried");
  const fs::path old_folder = root / std::string(paths::kOldIdentifier);
  const fs::path new_folder = root / id;

  if (exists_no_follow(marker)) return;
  if (!is_directory_no_follow(old_folder)) return;
  clear_stale_staging(root);
  if (exists_no_follow(new_folder) && tree_has_files(new_folder)) return;

  // The process id separates running copies and the counter separates calls within one: process
  // 4211 uses names ending in .copying-4211-0, then .copying-4211-1.
  const uint64_t n = MigrationCounter.fetch_add(1);
  const fs::path staging = root / (id + ".copying-" + std::to_string(::getpid()) + "-" + std::to_string(n));
  // Process ids are reused, so a leftover of the same name could otherwise mix its files into this
  // copy.
  remove_quietly(staging);
  if (Status copied = copy_tree(old_folder, staging); !copied) {
    remove_quietly(staging);
    log_not_carried(old_folder, copied.error());
    return;
  }
  // A rename can replace an empty directory but not one with subfolders, so a current folder made
  // only of empty folders is cleared first. A failure here shows up in the rename.
  if (exists_no_follow(new_folder) && !tree_has_files(new_folder)) (void)remove_empty_tree(new_folder);

  std::error_code ec;
  fs::rename(staging, new_folder, ec);
  if (!ec) {
    std::ofstream(marker, std::ios::binary);  // empty; a failure only means copying again later
    return;
  }
  remove_quietly(staging);
  // If the current folder exists after all, for instance because another copy put it there first,
  // nothing is logged.
  if (!exists_no_follow(new_folder)) log_not_carried(old_folder, file_error("cannot rename", staging, ec));
}

void carry_old_data_folders() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return;
  for (Result<fs::path> root : {paths::data_home(), paths::webkit_home()})
    if (root) carry_folder(root.value());
}

}  // namespace wob
