/*
 * Lists the windows of one X screen, with owner, layer, opacity and bounds, by asking the server
 * over xcb. The constructor fills the two atom tables that the other methods look names up in.
 * windows() works in two passes, sending the questions about every window before reading any
 * answer, so the cost is a few round trips rather than several per window. A window may vanish at
 * any moment, so a null reply is an ordinary case throughout.
 */
#include "desktop/x11/window_scan.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace wob::desktop::x11 {
namespace {

// xcb hands out replies allocated with malloc, so they must be released with free and not delete.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> own(T* reply) {
  return Reply<T>(reply, &std::free);
}

// A reply, with any protocol error freed here so none pile up in the event queue (a window may
// be destroyed between the list and the questions about it).
template <class T, class Cookie, class F>
Reply<T> reply_of(xcb_connection_t* c, Cookie cookie, F fetch) {
  xcb_generic_error_t* err = nullptr;
  T* r = fetch(c, cookie, &err);
  // On success err is still null, which free accepts. On failure r is null, and that is what the
  // callers test for.
  std::free(err);
  return own(r);
}

Reply<xcb_get_property_reply_t> property_reply(xcb_connection_t* c, xcb_get_property_cookie_t k) {
  return reply_of<xcb_get_property_reply_t>(c, k, xcb_get_property_reply);
}

std::vector<uint32_t> u32s(const xcb_get_property_reply_t* r) {
  // An absent property has format 0 and ends here. One of a type other than the requested one
  // comes back without a value, so n is 0 and the result is empty as well.
  if (!r || r->format != 32) return {};
  auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
  // The length is in bytes: 12 bytes make 3 values.
  int n = xcb_get_property_value_length(r) / 4;
  return std::vector<uint32_t>(v, v + n);
}

std::optional<uint32_t> u32(const xcb_get_property_reply_t* r) {
  auto v = u32s(r);
  // Keeps an absent property apart from one whose value is 0, such as the first desktop's number.
  if (v.empty()) return std::nullopt;
  return v[0];
}

// WM_CLASS is "instance\0class\0": the class names the application.
std::string window_class(const xcb_get_property_reply_t* r) {
  if (!r || r->format != 8) return "";
  const char* v = static_cast<const char*>(xcb_get_property_value(r));
  int n = xcb_get_property_value_length(r);
  const char* end = v + n;
  // The value need not end in a zero byte, so both searches are bounded by n. For "a\0Bc\0", n is
  // 5, the first zero is at 1 and the name read is "Bc".
  const char* instance_end = static_cast<const char*>(std::memchr(v, 0, n));
  if (!instance_end || instance_end + 1 >= end) return "";
  std::string name(instance_end + 1, strnlen(instance_end + 1, end - instance_end - 1));
  return name.size() < 128 ? name : "";  // a name that does not fit the owner field reads as empty
}

std::string exe_path(int32_t pid) {
  if (pid <= 0) return "";
  char buf[4096];
  std::string link = "/proc/" + std::to_string(pid) + "/exe";
  // readlink adds no terminator, so n is the only length. A result that fills the buffer may be
  // cut short and is refused. A process that has ended, or whose link may not be read, gives an
  // empty path.
  ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return "";
  return std::string(buf, static_cast<std::size_t>(n));
}

bool has(const std::vector<std::string>& v, const char* name) {
  return std::find(v.begin(), v.end(), name) != v.end();
}

}  // namespace

// A type decides before any state does, and unknown types are passed over. An unknown type
// followed by DOCK gives the dock level, while NORMAL followed by DOCK stops at NORMAL, and then
// only the ABOVE state can raise the window from 0.
int32_t layer_of(const ClientFacts& f) {
  // The manager uses the first type it knows; so do we.
  for (const auto& t : f.types) {
    if (t == "_NET_WM_WINDOW_TYPE_DESKTOP") return kDesktopLevel;
    if (t == "_NET_WM_WINDOW_TYPE_DOCK") return kDockLevel;
    if (t == "_NET_WM_WINDOW_TYPE_NOTIFICATION") return kNotificationLevel;
    if (t == "_NET_WM_WINDOW_TYPE_MENU" || t == "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU" ||
        t == "_NET_WM_WINDOW_TYPE_POPUP_MENU" || t == "_NET_WM_WINDOW_TYPE_TOOLTIP" ||
        t == "_NET_WM_WINDOW_TYPE_COMBO" || t == "_NET_WM_WINDOW_TYPE_DND") {
      return kPopUpMenuLevel;
    }
    if (t == "_NET_WM_WINDOW_TYPE_UTILITY" || t == "_NET_WM_WINDOW_TYPE_TOOLBAR" ||
        t == "_NET_WM_WINDOW_TYPE_SPLASH") {
      return kFloatingLevel;
    }
    if (t == "_NET_WM_WINDOW_TYPE_NORMAL" || t == "_NET_WM_WINDOW_TYPE_DIALOG") break;
  }
  if (has(f.states, "_NET_WM_STATE_ABOVE")) return kFloatingLevel;
  return 0;
}

WindowScan::WindowScan(xcb_connection_t* connection, int screen) : c_(connection) {
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
  // xcb offers the screens only as an iterator, so the wanted one is reached by stepping.
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  root_ = it.data->root;
  const char* names[] = {
      "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST", "_NET_CURRENT_DESKTOP", "_NET_WM_DESKTOP",
      "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE", "_NET_WM_WINDOW_TYPE",
      "_NET_FRAME_EXTENTS", "_NET_WM_PID", "_NET_WM_WINDOW_OPACITY", "_NET_ACTIVE_WINDOW",
      "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
      "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
      "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_COMBO",
      "_NET_WM_WINDOW_TYPE_DND", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_TOOLBAR",
      "_NET_WM_WINDOW_TYPE_SPLASH", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG"};
  std::vector<xcb_intern_atom_cookie_t> cookies;
  // All requests go out before the first reply is awaited. The 0 asks the server to create a name
  // it does not know yet, so a later property by that name is recognised.
  for (const char* n : names) cookies.push_back(xcb_intern_atom(c_, 0, std::strlen(n), n));
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    auto r = reply_of<xcb_intern_atom_reply_t>(c_, cookies[i], xcb_intern_atom_reply);
    // A failed request is stored as 0, so atom() still finds the name. It is kept out of names_,
    // where 0 would otherwise pass for a real atom.
    uint32_t a = r ? r->atom : 0;
    atoms_[names[i]] = a;
    if (a) names_[a] = names[i];
  }
}

// The scan owns the connection it was given, so nobody may use or close it afterwards.
WindowScan::~WindowScan() { xcb_disconnect(c_); }

// at() throws for a name missing from the constructor's list, so a newly used property must be
// added there first.
uint32_t WindowScan::atom(const char* name) { return atoms_.at(name); }

std::string WindowScan::atom_name(uint32_t a) {
  auto it = names_.find(a);
  // An atom outside the constructor's list reads as "", which matches none of the names compared
  // here.
  return it == names_.end() ? "" : it->second;
}

std::vector<uint32_t> WindowScan::root_windows(uint32_t property) {
  // The length is counted in 32-bit units, so this reads at most 4096 window ids.
  auto r = property_reply(c_, xcb_get_property(c_, 0, root_, property, XCB_ATOM_WINDOW, 0, 4096));
  return u32s(r.get());
}

Result<std::vector<WindowInfo>> WindowScan::windows(double scale) {
  // On a broken connection each reply would be null and the result would look like an empty
  // desktop, so this is reported as an error instead.
  if (xcb_connection_has_error(c_)) return error("the display connection is broken");
  // 0, a negative number and NaN all fail the comparison and count as 1.
  const double s = scale > 0 ? scale : 1.0;
  auto stacking = root_windows(atom("_NET_CLIENT_LIST_STACKING"));
  // The plain client list is in mapping order, not stacking order, so with this fallback the
  // result runs from newest to oldest window.
  if (stacking.empty()) stacking = root_windows(atom("_NET_CLIENT_LIST"));
  std::reverse(stacking.begin(), stacking.end());  // the list is bottom to top
  // Stays empty when the window manager publishes no current desktop, and then no window is
  // filtered by desktop.
  auto current = u32(property_reply(
      c_, xcb_get_property(c_, 0, root_, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1)).get());

  struct Pending {
    uint32_t w;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    // These cookies share one type and are filled by position below, so a changed order would
    // still compile and swap the answers.
    xcb_get_property_cookie_t state, desktop, type, extents, pid, wm_class, opacity;
  };
  std::vector<Pending> pending;
  pending.reserve(stacking.size());
  auto prop = [&](uint32_t w, const char* name, uint32_t type, uint32_t len) {
    return xcb_get_property(c_, 0, w, atom(name), type, 0, len);
  };
  for (uint32_t w : stacking) {
    pending.push_back({w, xcb_get_window_attributes(c_, w), xcb_get_geometry(c_, w),
                       xcb_translate_coordinates(c_, w, root_, 0, 0),
                       prop(w, "_NET_WM_STATE", XCB_ATOM_ATOM, 32),
                       prop(w, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, 1),
                       prop(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32),
                       prop(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4),
                       prop(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1),
                       xcb_get_property(c_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                       prop(w, "_NET_WM_WINDOW_OPACITY", XCB_ATOM_CARDINAL, 1)});
  }
  std::map<int32_t, std::string> paths;  // each owner's path read once per scan
  std::vector<WindowInfo> out;
  for (auto& p : pending) {
    // Every reply is collected before the first continue. A cookie left unread would keep its
    // reply in memory, or let its error into the event queue.
    auto attributes = reply_of<xcb_get_window_attributes_reply_t>(c_, p.attributes,
                                                                  xcb_get_window_attributes_reply);
    auto geometry = reply_of<xcb_get_geometry_reply_t>(c_, p.geometry, xcb_get_geometry_reply);
    auto position = reply_of<xcb_translate_coordinates_reply_t>(c_, p.position,
                                                                xcb_translate_coordinates_reply);
    auto state = property_reply(c_, p.state);
    auto desktop = property_reply(c_, p.desktop);
    auto type = property_reply(c_, p.type);
    auto extents = property_reply(c_, p.extents);
    auto pid = property_reply(c_, p.pid);
    auto wm_class = property_reply(c_, p.wm_class);
    auto opacity = property_reply(c_, p.opacity);
    if (!attributes || !geometry || !position) continue;  // gone meanwhile
    // Viewable means that the window and all its ancestors are mapped.
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    ClientFacts facts;
    for (uint32_t a : u32s(state.get())) facts.states.push_back(atom_name(a));
    for (uint32_t a : u32s(type.get())) facts.types.push_back(atom_name(a));
    if (has(facts.states, "_NET_WM_STATE_HIDDEN")) continue;  // minimised
    auto on_desktop = u32(desktop.get());
    // A window is dropped only when both desktops are known and differ. 0xFFFFFFFF is the EWMH
    // value for a window shown on all desktops.
    if (current && on_desktop && *on_desktop != 0xFFFFFFFFu && *on_desktop != *current) continue;

    WindowInfo info;
    info.id = p.w;
    info.layer = layer_of(facts);
    if (auto v = u32(pid.get())) info.pid = static_cast<int32_t>(*v);
    info.owner_name = window_class(wm_class.get());
    if (info.pid > 0) {
      // A path that could not be read is remembered as empty, so it is not tried again for the
      // owner's other windows, and owner_path stays unset.
      auto [it, fresh] = paths.try_emplace(info.pid);
      if (fresh) it->second = exe_path(info.pid);
      if (!it->second.empty()) info.owner_path = it->second;
    }
    // The property runs from 0 to the largest 32-bit value, so 2147483648 gives about 0.5. Without
    // it alpha keeps its default of 1.
    if (auto v = u32(opacity.get())) info.alpha = *v / 4294967295.0;
    auto frame = u32s(extents.get());  // left, right, top, bottom
    // A window without frame extents gets four zeros, and its bounds are then those of the client
    // area.
    frame.resize(4, 0);
    // The position comes from the translated coordinates, since the geometry's own x and y are
    // relative to the parent, often the manager's frame. The casts keep unsigned arithmetic from
    // wrapping below 0. A client of 800 x 600 at 110, 130 with extents 10, 10, 30, 10 gives 100,
    // 100, 820 x 640, and at scale 2 the bounds are 50, 50, 410 x 320.
    const double x = position->dst_x - static_cast<double>(frame[0]);
    const double y = position->dst_y - static_cast<double>(frame[2]);
    const double w = geometry->width + static_cast<double>(frame[0]) + frame[1];
    const double h = geometry->height + static_cast<double>(frame[2]) + frame[3];
    info.bounds = {x / s, y / s, w / s, h / s};
    out.push_back(std::move(info));
  }
  return out;
}

std::optional<int32_t> WindowScan::active_pid() {
  auto active = u32(property_reply(
      c_, xcb_get_property(c_, 0, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1)).get());
  // The property can exist with the value 0, which means that no window is active.
  if (!active || *active == 0) return std::nullopt;
  auto pid = u32(property_reply(
      c_, xcb_get_property(c_, 0, *active, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1)).get());
  if (!pid) return std::nullopt;
  return static_cast<int32_t>(*pid);
}

std::optional<uint32_t> WindowScan::window_of_pid(int32_t pid) {
  auto stacking = root_windows(atom("_NET_CLIENT_LIST_STACKING"));
  std::vector<xcb_get_property_cookie_t> cookies;
  for (uint32_t w : stacking) {
    cookies.push_back(xcb_get_property(c_, 0, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1));
  }
  std::optional<uint32_t> found;
  // The loop runs on after a match, both to collect each reply and because the list is not
  // reversed here, so a later match lies higher. No match leaves the result empty.
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    auto v = u32(property_reply(c_, cookies[i]).get());
    if (v && static_cast<int32_t>(*v) == pid) found = stacking[i];  // the last is the topmost
  }
  return found;
}

}  // namespace wob::desktop::x11
