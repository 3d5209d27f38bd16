/*
 * Puts one icon with a menu in the desktop's tray and lets its picture and item labels change
 * later. Pictures travel as files: the pixels become a PNG in a private folder, and the indicator
 * is told the folder and the file's name. create comes first, because set_image needs the
 * indicator and set_item_text finds only widgets recorded while the menu was built. A click runs
 * from the GTK signal through the id stored on the widget to the on_menu callback.
 */
#include "shell/gtk/tray.h"

#include <glib/gstdio.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/paths.h"

namespace wob::shell::gtk {
namespace fs = std::filesystem;

Tray::~Tray() {
  if (indicator_) g_object_unref(indicator_);
  if (bus_) g_object_unref(bus_);
  // The picture goes before its folder, since g_rmdir removes only an empty directory.
  if (!last_icon_.empty()) g_remove((icon_dir_ + "/" + last_icon_ + ".png").c_str());
  if (!icon_dir_.empty()) g_rmdir(icon_dir_.c_str());
}

// Recurses into submenus. Only a childless item with an id is recorded and connected, so
// set_item_text cannot reach a submenu title. If two items share an id, items_ keeps the later
// widget, while both still report clicks.
void Tray::add_items(GtkWidget* menu, const std::vector<MenuItem>& items) {
  for (const auto& item : items) {
    GtkWidget* widget = item.separator ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    if (!item.children.empty()) {
      GtkWidget* sub = gtk_menu_new();
      add_items(sub, item.children);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), sub);
    } else if (!item.separator && !item.id.empty()) {
      items_[item.id] = widget;
      // The widget owns this copy of the id and frees it with itself, so the options passed to
      // create need not outlive the call.
      g_object_set_data_full(G_OBJECT(widget), "wob-id", g_strdup(item.id.c_str()), g_free);
      g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem* w, gpointer self) {
                         auto* tray = static_cast<Tray*>(self);
                         const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(w), "wob-id"));
                         if (tray->on_menu_ && id) tray->on_menu_(id);
                       }),
                       this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
  }
}

Result<std::string> Tray::write_icon(const Image& image) {
  // Widening to size_t first keeps the product out of 32-bit arithmetic; a 32 by 32 image needs
  // exactly 4096 bytes.
  if (image.width == 0 || image.height == 0 || image.rgba.size() != size_t{image.width} * image.height * 4) {
    return error("tray image: the pixels do not match its size");
  }
  if (icon_dir_.empty()) {
    // A private folder of our own: the tray host reads the icon by name from it.
    std::string base = std::string(g_get_user_runtime_dir()) + "/" + std::string(paths::kIdentifier) + "-tray-XXXXXX";
    // g_mkdtemp_full replaces the XXXXXX in place, so base then holds the real path. icon_dir_ is
    // set only on success, and a later call tries again.
    if (!g_mkdtemp_full(base.data(), 0700)) return error("tray image: no folder for the icon");
    icon_dir_ = base;
  }
  std::string name = "wobblin-tray-" + std::to_string(++serial_);
  std::string path = icon_dir_ + "/" + name + ".png";
  // The pixbuf borrows the pixels without copying them (no destroy function), which works because
  // it is released before this function returns.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               static_cast<int>(image.width), static_cast<int>(image.height),
                                               static_cast<int>(image.width * 4), nullptr, nullptr);
  GError* err = nullptr;
  // Saved under another name and then renamed, so the .png name never shows a half-written file.
  std::string tmp = path + ".tmp";
  bool saved = gdk_pixbuf_save(pixbuf, tmp.c_str(), "png", &err, nullptr);
  g_object_unref(pixbuf);
  if (!saved) {
    std::string message = err ? err->message : "unknown error";
    if (err) g_error_free(err);
    return error("tray image not written: " + message);
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) return error("tray image not written: " + ec.message());
  return name;
}

Status Tray::create(const TrayOptions& options) {
  if (indicator_) return error("the tray icon exists");
  on_menu_ = options.on_menu;
  tooltip_ = options.tooltip;
  auto icon = write_icon(options.image);
  // Failing here leaves indicator_ null, so create may be called again.
  if (!icon) return error(icon.error());
  // The indicator's own asynchronous connect to the session bus now and then fails while the
  // machine is busy (as at login), and it never tries again: no tray item, no way to reach the
  // program. A connection made here first is the shared one it then gets.
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  indicator_ = app_indicator_new(options.id.c_str(), icon.value().c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (!indicator_) return error("tray icon not created");
  app_indicator_set_icon_theme_path(indicator_, icon_dir_.c_str());
  app_indicator_set_icon_full(indicator_, icon.value().c_str(), tooltip_.c_str());
  app_indicator_set_title(indicator_, tooltip_.c_str());
  menu_ = gtk_menu_new();
  add_items(menu_, options.menu);
  // GTK 3 widgets start hidden; without this the menu items would not appear.
  gtk_widget_show_all(menu_);
  app_indicator_set_menu(indicator_, GTK_MENU(menu_));
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  last_icon_ = icon.value();
  return {};
}

Status Tray::set_image(const Image& image) {
  if (!indicator_) return error("no tray icon");
  auto icon = write_icon(image);
  if (!icon) return error(icon.error());
  // A new name each time: tray hosts cache icons by name.
  app_indicator_set_icon_full(indicator_, icon.value().c_str(), tooltip_.c_str());
  // The old file goes only after the indicator has the new name: the first set_image writes
  // wobblin-tray-2, switches to it, then deletes wobblin-tray-1.
  if (!last_icon_.empty()) g_remove((icon_dir_ + "/" + last_icon_ + ".png").c_str());
  last_icon_ = icon.value();
  return {};
}

Status Tray::set_item_text(const std::string& id, const std::string& text) {
  auto it = items_.find(id);
  if (it == items_.end()) return error("no menu item " + id);
  gtk_menu_item_set_label(GTK_MENU_ITEM(it->second), text.c_str());
  return {};
}

}  // namespace wob::shell::gtk
