#!/usr/bin/python3
# A tray host for end-to-end tests, on the session bus of $DBUS_SESSION_BUS_ADDRESS.
#
# It owns org.kde.StatusNotifierWatcher (and says a host is registered), so tray libraries
# register their StatusNotifierItem here instead of falling back to the old XEmbed tray. It then
# reads the item's properties and drives its exported com.canonical.dbusmenu menu.
#
# Protocol: one JSON object a line. Requests on standard input: {"id": n, "op": ...}; answers on
# standard output: {"id": n, "ok": true, "value": ...} or {"id": n, "ok": false, "error": "..."}.
# Events on standard output: {"event": "ready"}, {"event": "registered", "item": "..."},
# {"event": "unregistered", "item": "..."}, {"event": "changed", "signal": "NewIcon"}.
#   {"op": "items"}                 the registered items ("<bus name><object path>")
#   {"op": "properties"}            the first item's org.kde.StatusNotifierItem properties
#   {"op": "menu"}                  its whole menu: {"id", "label", "type", "enabled", "visible", "children"}
#   {"op": "click", "item": n}      sends the "clicked" event to menu item n
#   {"op": "icon"}                  the item's icon file (IconThemePath/IconName.png), base64
# Needs Debian's python3-gi (GLib and Gio introspection); run it with /usr/bin/python3.
import base64
import json
import os
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
MENU = "com.canonical.dbusmenu"
WATCHER_XML = """
<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>
"""


def say(message):
    sys.stdout.write(json.dumps(message) + "\n")
    sys.stdout.flush()


class Host:
    def __init__(self, loop):
        self.loop = loop
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.items = []  # [(bus name, object path)]
        self.watches = {}
        node = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
        self.bus.register_object("/StatusNotifierWatcher", node.interfaces[0], self.on_call, self.on_get, None)
        Gio.bus_own_name_on_connection(
            self.bus, WATCHER, Gio.BusNameOwnerFlags.NONE,
            lambda *_: say({"event": "ready"}),
            lambda *_: (say({"event": "error", "error": "the watcher name is taken"}), loop.quit()))

    # --- the watcher's side
    def on_call(self, conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            service = params.unpack()[0]
            name, obj = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
            self.items.append((name, obj))
            item = name + obj
            conn.emit_signal(None, "/StatusNotifierWatcher", WATCHER, "StatusNotifierItemRegistered",
                             GLib.Variant("(s)", (item,)))
            self.watches[item] = Gio.bus_watch_name_on_connection(
                conn, name, Gio.BusNameWatcherFlags.NONE, None, lambda *_: self.vanished(name, obj))
            conn.signal_subscribe(name, ITEM, None, obj, None, Gio.DBusSignalFlags.NONE,
                                  lambda _c, _s, _p, _i, signal, _a: say({"event": "changed", "signal": signal}))
            say({"event": "registered", "item": item})
        invocation.return_value(None)

    def on_get(self, conn, sender, path, iface, prop):
        if prop == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [n + p for n, p in self.items])
        if prop == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def vanished(self, name, obj):
        if (name, obj) in self.items:
            self.items.remove((name, obj))
            say({"event": "unregistered", "item": name + obj})

    # --- the host's side
    def first(self):
        if not self.items:
            raise RuntimeError("no item registered")
        return self.items[0]

    def call(self, name, obj, iface, method, args, reply_type):
        result = self.bus.call_sync(name, obj, iface, method, args, GLib.VariantType(reply_type),
                                    Gio.DBusCallFlags.NONE, 5000, None)
        return result.unpack()

    def properties(self):
        name, obj = self.first()
        props = self.call(name, obj, "org.freedesktop.DBus.Properties", "GetAll", GLib.Variant("(s)", (ITEM,)),
                          "(a{sv})")[0]
        return {k: v for k, v in props.items() if k != "IconPixmap"}

    def menu(self):
        name, _ = self.first()
        path = self.properties()["Menu"]
        _, layout = self.call(name, path, MENU, "GetLayout", GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")

        def node(entry):
            ident, props, children = entry
            return {
                "id": ident,
                "label": props.get("label", ""),
                "type": props.get("type", "standard"),
                "enabled": props.get("enabled", True),
                "visible": props.get("visible", True),
                "children": [node(c) for c in children],
            }

        return node(layout)

    def click(self, item):
        name, _ = self.first()
        path = self.properties()["Menu"]
        try:
            self.call(name, path, MENU, "Event", GLib.Variant("(isvu)", (item, "clicked", GLib.Variant("i", 0), 0)),
                      "()")
        except GLib.Error as e:
            # An item that ends the program ("quit") may take the answer with it.
            if "NoReply" not in e.message:
                raise
        return None

    def icon(self):
        props = self.properties()
        path = os.path.join(props.get("IconThemePath", ""), props["IconName"] + ".png")
        with open(path, "rb") as f:
            return {"name": props["IconName"], "png": base64.b64encode(f.read()).decode()}

    def request(self, line):
        try:
            req = json.loads(line)
        except ValueError:
            return
        try:
            op = req.get("op")
            if op == "items":
                value = [n + p for n, p in self.items]
            elif op == "properties":
                value = self.properties()
            elif op == "menu":
                value = self.menu()
            elif op == "click":
                value = self.click(int(req["item"]))
            elif op == "icon":
                value = self.icon()
            else:
                raise RuntimeError("unknown op %r" % op)
            say({"id": req.get("id"), "ok": True, "value": value})
        except Exception as e:  # every failure goes back to the test as its answer
            say({"id": req.get("id"), "ok": False, "error": str(e)})


def main():
    loop = GLib.MainLoop()
    host = Host(loop)

    def on_input(channel, condition):
        if condition & (GLib.IO_HUP | GLib.IO_ERR):
            loop.quit()
            return False
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        host.request(line)
        return True

    channel = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(channel, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, on_input)
    loop.run()


if __name__ == "__main__":
    main()
