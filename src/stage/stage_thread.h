// The stage thread's body: the loop ticked until a tick fails.
#pragma once

#include <functional>
#include <string>

#include "stage/stage_loop.h"

namespace wob::stage {

// Ticks for ever. A tick that throws has already run the panic guard's actions; this writes one
// line through report ("stage thread stopped: <why>") and returns, ending the thread.
void run_stage_loop(StageLoop& loop, const std::function<void(const std::string&)>& report);

}  // namespace wob::stage
