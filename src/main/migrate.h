// Carrying the older identifier's data folders over to the current ones, once, before any web
// view exists. Each copy is made under a staging name and moved into place with one rename, so a
// half-finished copy never shows under the current name. The old folders are left untouched.
//
// Threads: main thread, at start, before the shell is built.
#pragma once

#include <filesystem>

#include "common/result.h"

namespace wob {

namespace fs = std::filesystem;

// True when the folder or anything below it cannot be read or typed, or holds anything that is
// not a directory (links count as files and are not followed).
bool tree_has_files(const fs::path& folder);

// Creates the target, then copies directories by recursion and regular files with their
// permission bits; links, sockets and devices are skipped. The first error ends the copy.
Status copy_tree(const fs::path& source, const fs::path& target);

// Removes a tree's directories bottom-up; fails when something else is left in it.
Status remove_empty_tree(const fs::path& folder);

// One root: carries root/<older identifier> to root/<identifier>, writing the marker
// "<identifier>.carried" on success and clearing staging folders an hour old. Logs its failures.
void carry_folder(const fs::path& root);

// Declared in main/entry_points.h: carry_old_data_folders() runs carry_folder over the data
// root ($XDG_DATA_HOME) and the web views' root ($XDG_DATA_HOME/webkit) when HOME is set.

}  // namespace wob
