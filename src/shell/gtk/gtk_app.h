// The shell on GTK 3 and WebKitGTK 4.1: one shared web context with a persistent website data
// manager (page storage shared by every window and kept across runs), the wobblin scheme served
// from the page table, a script message handler per web view for the bridge, and the tray on
// libayatana-appindicator.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "shell/shell.h"

namespace wob::shell::gtk {

// Builds the application on the calling thread, which becomes its main thread. Needs a display;
// creates the web views' data folder, so call it only after old data folders were carried over.
Result<std::unique_ptr<App>> build(AppSpec spec);

// True when the GL renderer string names a software rasteriser (no real graphics hardware):
// the web views then draw without hardware acceleration, which costs far less on the processor.
bool is_software_renderer(std::string_view renderer);

// The thread count to hand the software rasteriser through LP_NUM_THREADS, or none: only when
// drawing is in software and the user has not chosen a value (`existing` is null when unset).
std::optional<std::string> software_raster_threads(bool software, const char* existing);

}  // namespace wob::shell::gtk
