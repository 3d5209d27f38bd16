// The update thread of the running program: the loop on the real clock, files and desktop.
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <system_error>
#include <thread>

#include <pthread.h>

#include "common/paths.h"
#include "main/entry_points.h"
#include "main/relaunch.h"
#include "updates/location.h"
#include "updates/loop.h"

namespace wob {

std::string first_update_key() { return updates::builtin_update_config().keys[0]; }

// A program location that is refused counts as success: the reason is printed, no thread starts
// and the program runs on. An error comes back only when the thread itself cannot be created. The
// detached thread keeps references to `app` and `desktop`, so both must live as long as it runs.
Status start_update_thread(shell::App& app, desktop::Desktop& desktop) {
  using namespace updates;
  UpdateConfig config = builtin_update_config();
  auto program = running_executable();
  Status where = program ? check_program_location(program.value()) : Status(error(program.error()));
  if (!where) {
    std::fprintf(stderr, "updates are off for this run: %s\n", where.error().c_str());
    return {};
  }
  config.program_file = program.value();
  // A copy of its own, since `config` is moved into the loop below while the relaunch callback
  // still needs the path.
  const std::filesystem::path program_file = program.value();

  // The environment holds only a raw pointer to the files; the thread's closure shares ownership,
  // which keeps them alive after this function returns.
  auto files = std::make_shared<DiskFiles>();
  UpdateEnv env;
  env.files = files.get();
  env.unix_now = unix_now;
  env.monotonic_now = [] { return std::chrono::steady_clock::now(); };
  env.sleep = [](milliseconds pause) { std::this_thread::sleep_for(pause); };
  env.idle_ms = [&desktop] { return idle_ms_from_seconds(desktop.seconds_since_input()); };
  // The distribution draws an int because the standard does not define it for 8-bit types; 0 to 99
  // fits the cast.
  env.draw_bucket = [] {
    std::random_device device;
    return static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 99)(device));
  };
  env.data_dir = [] { return paths::data_dir(); };
  // The path taken at start: once the update is renamed over it, the running process's own link
  // names the replaced file.
  env.relaunch = [&app, program_file] { relaunch_executable(app, program_file); };

  try {
    std::thread thread([files, loop = UpdateLoop(std::move(config), std::move(env))]() mutable {
      pthread_setname_np(pthread_self(), "update");
      // An exception that left the thread function would terminate the whole program, so it ends
      // only the updates.
      try {
        loop.run();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "update thread stopped: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "update thread stopped\n");
      }
    });
    thread.detach();
  } catch (const std::system_error& e) {
    return error(std::string("update thread not started: ") + e.what());
  }
  return {};
}

}  // namespace wob
