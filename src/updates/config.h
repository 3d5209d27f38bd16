// What the update flow is built with: the running version, the update service, the trusted
// download hosts and the two public keys releases may be signed with.
//
// The shipped values are `builtin_update_config()`. Tests build their own (their own keys, and a
// transport that reaches a loopback server); nothing here is read from the environment.
#pragma once

#include <array>
#include <filesystem>
#include <string>

#include "updates/live/https.h"

namespace wob::updates {

struct UpdateConfig {
  std::string version;  // the running program's version
  // The update service: an https address with the path "/api/update".
  std::string service;
  // Roles, in this order: [0] the release key, the one the updater is configured with;
  // [1] the standby key, accepted when a signature names it (a key change without a gap).
  std::array<std::string, 2> keys;
  // The maker's main web host, the same with "www.", and its download host.
  std::array<std::string, 3> hosts;
  // What fills the request's {{target}} and {{arch}}: this build's operating system and
  // processor ("darwin" would be the macOS build's target).
  std::string target = "linux";
  std::string arch = "x86_64";
  // The program file an update replaces: the executable path taken when the program started.
  std::filesystem::path program_file;
  live::Transport transport;  // empty in the shipped program
};

const UpdateConfig& builtin_update_config();

}  // namespace wob::updates
