// A tray host for end-to-end tests: owns org.kde.StatusNotifierWatcher on the session bus, takes
// the items that register, and activates a menu item the way a panel does, through the item's
// exported com.canonical.dbusmenu menu.
//
// Prints "ready" once the name is owned and "item <bus name> <path>" for each registration.
// Reads commands on standard input, one per line, and answers each with one line:
//   click <label>   -> "clicked <id>", or "missing <label>" when no registered menu has it
// Ends at the end of its input.
#include <gio/gio.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* kWatcherXml = R"(
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>)";

struct Item {
  std::string bus;
  std::string path;
};

std::vector<Item> items;  // main loop thread only
GDBusConnection* bus = nullptr;

void say(const std::string& line) {
  std::cout << line << std::endl;
}

void on_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
             GVariant* params, GDBusMethodInvocation* invocation, gpointer) {
  if (g_strcmp0(method, "RegisterStatusNotifierItem") == 0) {
    const gchar* arg = nullptr;
    g_variant_get(params, "(&s)", &arg);
    // Items register either a bus name or an object path on their own connection.
    Item item = arg[0] == '/' ? Item{sender, arg} : Item{arg, "/StatusNotifierItem"};
    items.push_back(item);
    say("item " + item.bus + " " + item.path);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                 GError**, gpointer) {
  if (g_strcmp0(name, "RegisteredStatusNotifierItems") == 0) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    for (const auto& i : items) g_variant_builder_add(&b, "s", (i.bus + i.path).c_str());
    return g_variant_builder_end(&b);
  }
  if (g_strcmp0(name, "IsStatusNotifierHostRegistered") == 0) return g_variant_new_boolean(TRUE);
  return g_variant_new_int32(0);
}

GVariant* call(const std::string& dest, const std::string& path, const char* iface, const char* method,
               GVariant* args, const char* reply_type) {
  GError* err = nullptr;
  GVariant* r = g_dbus_connection_call_sync(bus, dest.c_str(), path.c_str(), iface, method, args,
                                            reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
                                            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &err);
  if (err) g_error_free(err);
  return r;
}

// Depth-first search of a dbusmenu layout (ia{sv}av) for the item with this label.
std::optional<int32_t> find_label(GVariant* node, const std::string& label) {
  int32_t id = 0;
  GVariant* props = nullptr;
  GVariant* children = nullptr;
  g_variant_get(node, "(i@a{sv}@av)", &id, &props, &children);
  std::optional<int32_t> found;
  const gchar* text = nullptr;
  if (g_variant_lookup(props, "label", "&s", &text) && label == text) found = id;
  GVariantIter it;
  g_variant_iter_init(&it, children);
  GVariant* child = nullptr;
  while (!found && g_variant_iter_next(&it, "v", &child)) {
    found = find_label(child, label);
    g_variant_unref(child);
  }
  g_variant_unref(props);
  g_variant_unref(children);
  return found;
}

std::string click(const std::string& label) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    GVariant* menu = call(it->bus, it->path, "org.freedesktop.DBus.Properties", "Get",
                          g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu"), "(v)");
    if (!menu) continue;
    GVariant* inner = nullptr;
    g_variant_get(menu, "(v)", &inner);
    std::string menu_path = g_variant_get_string(inner, nullptr);
    g_variant_unref(inner);
    g_variant_unref(menu);
    GVariant* layout = call(it->bus, menu_path, "com.canonical.dbusmenu", "GetLayout",
                            g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)), "(u(ia{sv}av))");
    if (!layout) continue;
    GVariant* root = g_variant_get_child_value(layout, 1);
    auto id = find_label(root, label);
    g_variant_unref(root);
    g_variant_unref(layout);
    if (!id) continue;
    // A panel opens the menu, then sends the click.
    if (GVariant* r = call(it->bus, menu_path, "com.canonical.dbusmenu", "AboutToShow",
                           g_variant_new("(i)", 0), nullptr)) g_variant_unref(r);
    GVariant* r = call(it->bus, menu_path, "com.canonical.dbusmenu", "Event",
                       g_variant_new("(isvu)", *id, "clicked", g_variant_new_int32(0), 0u), nullptr);
    if (!r) continue;
    g_variant_unref(r);
    return "clicked " + std::to_string(*id);
  }
  return "missing " + label;
}

struct Command {
  std::string line;
};

gboolean run_command(gpointer data) {
  auto* cmd = static_cast<Command*>(data);
  if (cmd->line.rfind("click ", 0) == 0) say(click(cmd->line.substr(6)));
  else say("unknown " + cmd->line);
  delete cmd;
  return G_SOURCE_REMOVE;
}

}  // namespace

int main() {
  GError* err = nullptr;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &err);
  if (!bus) {
    std::cerr << "no session bus: " << (err ? err->message : "?") << "\n";
    return 1;
  }
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kWatcherXml, nullptr);
  static const GDBusInterfaceVTable vtable = {on_call, on_get, nullptr, {}};
  g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable,
                                    nullptr, nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_bus_own_name_on_connection(
      bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, gpointer) { say("ready"); },
      [](GDBusConnection*, const gchar*, gpointer) {
        std::cerr << "org.kde.StatusNotifierWatcher is owned elsewhere\n";
        std::exit(1);
      },
      nullptr, nullptr);
  std::thread input([loop] {
    std::string line;
    while (std::getline(std::cin, line)) g_idle_add(run_command, new Command{line});
    g_main_loop_quit(loop);
  });
  g_main_loop_run(loop);
  input.join();
  return 0;
}
