/*
 * Asks the GL stack for its renderer name, tells from that name whether drawing is done in
 * software, and derives a limit on rasteriser threads. GtkApp::init() chains the three steps
 * before it makes a web view.
 */
#include "shell/gtk/gl_probe.h"

#include <epoxy/gl.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "shell/gtk/gtk_app.h"

namespace wob::shell::gtk {

std::string probe_gl_renderer() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_widget_realize(window);
  std::string renderer;
  GError* err = nullptr;
  GdkGLContext* context = gdk_window_create_gl_context(gtk_widget_get_window(window), &err);
  if (context && gdk_gl_context_realize(context, &err)) {
    gdk_gl_context_make_current(context);
    // The text belongs to GL, so it is copied into a string while the context is still current.
    if (const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = text;
    gdk_gl_context_clear_current();
  }
  if (err) g_error_free(err);
  if (context) g_object_unref(context);
  gtk_widget_destroy(window);
  return renderer;
}

bool is_software_renderer(std::string_view renderer) {
  std::string lower(renderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.empty()) return true;  // no GL at all: nothing to accelerate with
  for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"}) {
    if (lower.find(soft) != std::string::npos) return true;
  }
  return false;
}

// Only a null pointer counts as unset, so an existing value wins even when it is empty; with a
// hardware renderer there is nothing to set.
std::optional<std::string> software_raster_threads(bool software, const char* existing) {
  if (!software || existing) return std::nullopt;
  return "2";
}

}  // namespace wob::shell::gtk
