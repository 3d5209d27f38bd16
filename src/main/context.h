// The application context: the built-in configuration, the permission sets and the embedded page
// table, built once per process on a thread with an 8 MiB stack before anything else runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "common/result.h"
#include "config/builtin.h"
#include "shell/pages.h"

namespace wob {

struct AppContext {
  config::BuiltinConfig config;
  config::Permissions permissions;
  const shell::PageTable* pages = nullptr;
};

// Parses and checks the compiled-in configuration against this program (its identifier).
Result<AppContext> build_context(const shell::PageTable& pages);

// The updater plug-in's configuration record for the given public key.
shell::Json updater_record(const std::string& pubkey);
// Puts the record under "updater" in the context's plug-in configuration, replacing any entry.
void insert_updater_record(AppContext& context, const std::string& pubkey);

// Runs fn on a new thread with the given stack size and waits for it to end; false when the
// thread cannot be started (fn then never runs).
bool run_joined_with_stack(size_t stack_bytes, const std::function<void()>& fn);

}  // namespace wob
