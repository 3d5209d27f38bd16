/*
 * Ticks the loop until a tick throws; both handlers are needed because an exception escaping a
 * thread's function would terminate the process.
 */
#include "stage/stage_thread.h"

#include <exception>

namespace wob::stage {

void run_stage_loop(StageLoop& loop, const std::function<void(const std::string&)>& report) {
  try {
    for (;;) loop.tick();
  } catch (const std::exception& e) {
    report(std::string("stage thread stopped: ") + e.what());
  } catch (...) {
    report("stage thread stopped: unknown failure");
  }
}

}  // namespace wob::stage
