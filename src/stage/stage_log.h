// The stage log: the pages' log lines, one per accepted "log" message, in "stage.log" in the log
// folder; a file over 2 MiB is first renamed to "stage.old.log". Never reports an error: a line
// that cannot be written is dropped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace wob::stage {

inline constexpr std::uintmax_t kStageLogLimit = 2097152;
inline constexpr std::size_t kStageLogLineBytes = 400;

// Every character below U+0020 and from U+007F to U+009F becomes a blank.
std::string clean_log_text(std::string_view text);
// The largest character boundary of a UTF-8 text at or below n bytes.
std::size_t utf8_boundary_at_most(std::string_view text, std::size_t n);
// Cuts the text to n bytes; n must lie on a character boundary.
std::string truncate_utf8(std::string_view text, std::size_t n);
// What a "log" message writes: cleaned, then cut to at most 400 bytes on a character boundary.
std::string stage_log_line(std::string_view text);

// Appends text and "\n" to stage.log in the log folder (rotating first when it is over the limit).
void write_stage_log(std::string_view text);
void write_stage_log_in(const std::filesystem::path& folder, std::string_view text);

}  // namespace wob::stage
