// The application's built-in configuration (config/app.json) and permission sets
// (config/permissions.json), compiled in and parsed once when the context is built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "shell/shell.h"

namespace wob::config {

struct BuiltinConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string csp;        // the Content-Security-Policy of every embedded HTML page
  std::string page_root;  // where the page table came from at build time, relative to config/
  std::vector<std::string> bundle_icons;  // relative to config/
  std::string minimum_system_version;
  shell::Json plugins;  // plug-in configuration by name
};

struct Permissions {
  shell::Grants grants;  // by window label
  shell::CommandSignatures commands;
};

Result<BuiltinConfig> parse_config(std::string_view json_text);
// Resolves every window's permission sets into its grant; unknown sets, unknown shell
// permissions, commands without a signature and malformed types are errors.
Result<Permissions> parse_permissions(std::string_view json_text);

// The compiled-in files.
Result<BuiltinConfig> builtin_config();
Result<Permissions> builtin_permissions();

}  // namespace wob::config
