// The stage window's panel behaviour, through GTK on the main thread.
#include <gtk/gtk.h>

#include <memory>

#include "desktop/x11/x11_desktop.h"

namespace wob::desktop::x11 {
namespace {

struct ClickWatch {
  std::function<void(bool)> on_left;
  guint32 last_time = 0;
  GdkEventType last_type = GDK_NOTHING;
};

gboolean on_button(GtkWidget*, GdkEventButton* ev, gpointer data) {
  auto* watch = static_cast<ClickWatch*>(data);
  if (ev->button != 1 || (ev->type != GDK_BUTTON_PRESS && ev->type != GDK_BUTTON_RELEASE)) {
    return FALSE;
  }
  // The same event bubbles from the web view up to the window: count it once.
  if (ev->time == watch->last_time && ev->type == watch->last_type) return FALSE;
  watch->last_time = ev->time;
  watch->last_type = ev->type;
  watch->on_left(ev->type == GDK_BUTTON_PRESS);
  return FALSE;  // the page still gets the click
}

void connect_all(GtkWidget* widget, ClickWatch* watch) {
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(on_button), watch);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(on_button), watch);
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget), [](GtkWidget* child, gpointer w) { connect_all(child, static_cast<ClickWatch*>(w)); },
        watch);
  }
}

}  // namespace

Status X11Desktop::make_panel(void* native_window) {
  if (!native_window || !GTK_IS_WINDOW(native_window)) return error("not a window");
  GtkWindow* w = GTK_WINDOW(native_window);
  gtk_window_set_accept_focus(w, FALSE);
  gtk_window_set_focus_on_map(w, FALSE);
  gtk_window_set_skip_taskbar_hint(w, TRUE);
  gtk_window_set_skip_pager_hint(w, TRUE);
  gtk_window_set_keep_above(w, TRUE);
  gtk_window_stick(w);
  return {};
}

Status X11Desktop::watch_panel_clicks(void* native_window, std::function<void(bool)> on_left) {
  if (!native_window || !GTK_IS_WINDOW(native_window)) return error("not a window");
  auto* watch = new ClickWatch{std::move(on_left)};
  // The watch lives as long as the window.
  g_object_set_data_full(G_OBJECT(native_window), "wob-click-watch", watch,
                         [](gpointer p) { delete static_cast<ClickWatch*>(p); });
  connect_all(GTK_WIDGET(native_window), watch);
  return {};
}

}  // namespace wob::desktop::x11
