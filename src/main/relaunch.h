// Starting a fresh copy of the program, and the test of whether an address is one of the
// program's own pages.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/result.h"
#include "shell/shell.h"

namespace wob {

// Starts the running executable again with the relaunch marker (kRelaunchMarker, not waited for), then asks the
// shell to exit with 0. A copy that cannot be started is reported on the standard error stream.
// Any thread.
void relaunch_app(shell::App& app);
// The same with the executable given (or the error of finding it).
void relaunch_executable(shell::App& app, const Result<std::filesystem::path>& executable);

// Whether a URL belongs to the program's own origin: wobblin://localhost/..., or http(s) on the
// shell's local host name wobblin.localhost with no port other than the scheme's default.
bool is_app_url(std::string_view url);

}  // namespace wob
