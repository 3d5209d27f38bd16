// UTF-8 checks for text that comes from outside (sockets, file names, paths).
#pragma once

#include <string>
#include <string_view>

namespace wob::utf8 {

bool valid(std::string_view bytes);
// Invalid sequences replaced by U+FFFD, one per maximal invalid subpart.
std::string lossy(std::string_view bytes);

}  // namespace wob::utf8
