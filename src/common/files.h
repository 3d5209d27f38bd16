// Small file helpers every module shares.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace wob {

// Writes content to "<target>.tmp" next to the target, then renames it over the target, so no
// reader ever sees half a file. On failure the target is unchanged and the temporary file gone.
Status write_file_atomically(const std::filesystem::path& target, std::string_view content);

// The whole file as bytes.
Result<std::string> read_file(const std::filesystem::path& path);

// "<what> <path>: <reason>", the form of every file error text.
std::string file_error(std::string_view what, const std::filesystem::path& path, const std::error_code& ec);

}  // namespace wob
