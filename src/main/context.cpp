/*
 * Assembles the context from the compiled-in configuration and permissions, stopping at the first
 * error. A separate helper runs a function to its end on a thread with a chosen stack size.
 */
#include "main/context.h"

#include <pthread.h>

#include <exception>
#include <iostream>

#include "common/paths.h"

namespace wob {

Result<AppContext> build_context(const shell::PageTable& pages) {
  auto config = config::builtin_config();
  if (!config) return error(config.error());
  if (config->identifier != paths::kIdentifier) {
    return error("configuration: identifier " + config->identifier + " is not this program's");
  }
  auto permissions = config::builtin_permissions();
  if (!permissions) return error(permissions.error());
  // The page table is kept by pointer, so it must outlive the context.
  return AppContext{std::move(config.value()), std::move(permissions.value()), &pages};
}

shell::Json updater_record(const std::string& pubkey) {
  return {{"pubkey", pubkey}, {"requireSignedVersion", true}, {"windows", {{"installMode", "quiet"}}}};
}

void insert_updater_record(AppContext& context, const std::string& pubkey) {
  context.config.plugins["updater"] = updater_record(pubkey);
}

bool run_joined_with_stack(size_t stack_bytes, const std::function<void()>& fn) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attr, stack_bytes) == 0;
  pthread_t thread;
  // An exception leaving a thread's start function would end the process, so it is logged here;
  // the caller still gets true, which means that fn ran, not that it succeeded.
  auto body = [](void* f) -> void* {
    try {
      (*static_cast<const std::function<void()>*>(f))();
    } catch (const std::exception& e) {
      std::cerr << "context thread failed: " << e.what() << "\n";
    }
    return nullptr;
  };
  // Passing the address of fn is sound because the join below keeps the caller waiting until the
  // thread is done with it.
  ok = ok && pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn)) == 0;
  pthread_attr_destroy(&attr);
  if (!ok) return false;
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace wob
