// The stage's two entry points: the stage thread, and the stage page's stage_post.
#include <pthread.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <thread>

#include "main/entry_points.h"
#include "main/process_state.h"
#include "stage/cast_state.h"
#include "stage/stage_log.h"
#include "stage/stage_menu.h"
#include "stage/stage_post.h"
#include "stage/stage_thread.h"

namespace wob {
namespace {

// Gives stage_post its access to the menu: classify sorts an id into foreign, stage-wide or pet
// item, and run carries it out. run keeps a reference to app, so app must outlive the returned
// object.
stage::PetMenuAccess pet_menu(shell::App& app) {
  stage::PetMenuAccess access;
  access.classify = [](const std::string& id) {
    auto action = parse_stage_menu_id(id);
    if (!action) return stage::PetMenuAccess::Kind::not_a_stage_item;
    if (action->kind == StageAction::Kind::away || action->kind == StageAction::Kind::out) {
      return stage::PetMenuAccess::Kind::not_a_pet_item;
    }
    return stage::PetMenuAccess::Kind::pet_item;
  };
  access.run = [&app](const std::string& id) {
    // An id that does not parse is dropped silently.
    if (auto action = parse_stage_menu_id(id)) run_stage_action(app, *action);
  };
  return access;
}

// A detached thread with a 2 MiB stack (the program's thread size); false when it cannot start.
bool spawn_detached(std::function<void()> body) {
  // On the heap because the new thread may still need the body after this function has returned.
  auto* task = new std::function<void()>(std::move(body));
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setstacksize(&attr, 2 * 1024 * 1024);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        // The thread takes ownership here, and the body is freed once it has run.
        std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(p));
        (*f)();
        return nullptr;
      },
      task);
  pthread_attr_destroy(&attr);
  // No thread started, so ownership never passed on and the body is freed here.
  if (rc != 0) delete task;
  return rc == 0;
}

}  // namespace

// Fills the loop's environment with the real clock, sleep, process id and cast state, then starts
// the thread. A thread that cannot start aborts the process, so a returned Status is always
// success.
Status start_stage_thread(shell::App& app, desktop::Desktop& desktop) {
  stage::StageLoopEnv env(app, desktop);
  env.sleep = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  env.now = stage::now_ms;
  env.wanted = wanted_characters;
  env.shown = [] { return CompanionsShown.load() != 0; };
  env.self_pid = static_cast<int32_t>(getpid());
  env.report = [](const std::string& line) { std::cerr << line << "\n"; };
  // Shared ownership keeps the loop alive after this function returns, and makes the lambda
  // copyable, as std::function requires.
  auto loop = std::make_shared<stage::StageLoop>(std::move(env));
  // Nobody waits for the stage thread; it runs until the process ends or a tick fails.
  if (!spawn_detached([loop] {
        stage::run_stage_loop(*loop, [](const std::string& line) { std::cerr << line << "\n"; });
      })) {
    std::cerr << "failed to spawn thread\n";
    std::abort();
  }
  return {};
}

// Unpacks a page's call for stage_post. The window label comes from the call itself, not from the
// page's arguments.
Result<nlohmann::json> handle_stage_post(shell::App& app, const shell::CommandCall& call) {
  const auto& args = call.args;
  // A missing or non-string name becomes an empty string; checking the type first keeps get from
  // throwing.
  const std::string name = args.is_object() && args.contains("name") && args["name"].is_string()
                               ? args["name"].get<std::string>()
                               : std::string();
  // An absent v is passed on as JSON null, so stage_post sees no difference between the two.
  const nlohmann::json v = args.is_object() && args.contains("v") ? args["v"] : nlohmann::json();
  stage::StagePostContext context;
  context.write_log = [](const std::string& line) { stage::write_stage_log(line); };
  context.menu = pet_menu(app);
  return stage::stage_post(call.window, name, v, context);
}

}  // namespace wob
