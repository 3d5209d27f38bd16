// Whether this run may replace its own program file: only from a folder the user owns and may
// write, never from a build folder or a system location (a package manager owns those).
#pragma once

#include <filesystem>

#include "common/result.h"

namespace wob::updates {

// The running executable's path, read at start (later it may name a replaced file).
Result<std::filesystem::path> running_executable();

// Success, or why updates are off for this run.
Status check_program_location(const std::filesystem::path& program_file);

}  // namespace wob::updates
