// The process entry: hands over to run_app and ends the process with its code. Threads that live
// for the whole run (stage, updates, marker endpoint) are still running here, so the process
// ends without running static destructors under them.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "main/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  int code = wob::run_app(args, wob::default_run_steps());
  std::fflush(nullptr);
  std::_Exit(code);
}
