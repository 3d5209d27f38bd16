// What the graphics stack draws with, asked once through a throw-away GL context (main thread).
#pragma once

#include <string>

namespace wob::shell::gtk {

// The GL_RENDERER string of a context on the default display, or "" when none can be made.
std::string probe_gl_renderer();

}  // namespace wob::shell::gtk
