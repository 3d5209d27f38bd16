// The stage page's content-security policy rewrite, and the directive splitter the arena's
// rewrite shares.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/shell.h"

namespace wob::mac {

using CspDirective = std::pair<std::string, std::vector<std::string>>;

// Split at ";", then at white space; the name in ASCII lower case, the sources as written;
// empty pieces skipped; text order kept.
std::vector<CspDirective> split_csp_directives(std::string_view policy);
std::string join_csp_directives(const std::vector<CspDirective>& directives);

// script-src gains 'wasm-unsafe-eval', connect-src and img-src gain blob: (from default-src when
// missing; 'none' removed). Nothing when the policy holds other than tab and printable ASCII.
std::optional<std::string> rewrite_stage_csp(std::string_view policy);

// The stage window's header hook: rewrites the Content-Security-Policy header in place.
void stage_csp_hook(const std::string& path, shell::Headers& headers);

}  // namespace wob::mac
