// The tray icon on libayatana-appindicator (a StatusNotifierItem with a D-Bus menu; the library
// falls back to the XEmbed tray where no watcher runs). Main thread only.
#pragma once

#include <map>
#include <string>

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "common/result.h"
#include "shell/shell.h"

namespace wob::shell::gtk {

class Tray {
 public:
  Tray() = default;
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;
  ~Tray();

  Status create(const TrayOptions& options);
  Status set_image(const Image& image);
  Status set_item_text(const std::string& id, const std::string& text);

 private:
  void add_items(GtkWidget* menu, const std::vector<MenuItem>& items);
  Result<std::string> write_icon(const Image& image);  // the icon name, in icon_dir_

  GDBusConnection* bus_ = nullptr;  // the shared session bus, held for the indicator
  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::map<std::string, GtkWidget*> items_;
  std::function<void(const std::string&)> on_menu_;
  std::string tooltip_;
  std::string icon_dir_;
  std::string last_icon_;
  unsigned serial_ = 0;
};

}  // namespace wob::shell::gtk
