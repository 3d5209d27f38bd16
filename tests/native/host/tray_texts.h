// The latest text the host gave a tray item on the fake shell.
#pragma once

#include <string>

#include "shell/fake/fake_app.h"

namespace wob::testing {

inline std::string retitled(const shell::fake::FakeApp& app, const std::string& id) {
  if (!app.tray()) return "(no tray)";
  auto it = app.tray()->retitled.find(id);
  return it == app.tray()->retitled.end() ? "(not retitled)" : it->second;
}

}  // namespace wob::testing
