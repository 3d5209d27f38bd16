#include "desktop/x11/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/scrnsaver.h>
#include <glib-unix.h>
#include <xcb/xcb.h>
#undef Status  // Xlib's macro; the program's Status is wob::Status

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "main/entry_points.h"

namespace wob::desktop::x11 {
namespace {

// GDK on X11 scales by GDK_SCALE (a whole number); the window list is in root pixels.
double gdk_scale() {
  const char* v = std::getenv("GDK_SCALE");
  int s = v ? std::atoi(v) : 1;
  return s >= 1 ? s : 1;
}

std::optional<std::vector<long>> root_cardinals(::Display* dpy, const char* name, long length) {
  Atom a = XInternAtom(dpy, name, True);
  if (a == None) return std::nullopt;
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), a, 0, length, False, XA_CARDINAL, &type,
                         &format, &n, &after, &data) != Success || !data) {
    return std::nullopt;
  }
  std::vector<long> out;
  if (format == 32) {
    auto* v = reinterpret_cast<long*>(data);  // Xlib hands 32-bit items as longs
    out.assign(v, v + n);
  }
  XFree(data);
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<uint32_t> current_desktop(::Display* dpy) {
  auto v = root_cardinals(dpy, "_NET_CURRENT_DESKTOP", 1);
  if (!v) return std::nullopt;
  return static_cast<uint32_t>((*v)[0]);
}

gboolean on_watch_readable(gint, GIOCondition, gpointer self) {
  static_cast<X11Desktop*>(self)->pump();
  return G_SOURCE_CONTINUE;
}

}  // namespace

Result<std::unique_ptr<X11Desktop>> X11Desktop::open(const char* display_name) {
  ::Display* dpy = XOpenDisplay(display_name);
  ::Display* events = dpy ? XOpenDisplay(display_name) : nullptr;
  int screen = 0;
  xcb_connection_t* c = events ? xcb_connect(display_name, &screen) : nullptr;
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    if (events) XCloseDisplay(events);
    if (dpy) XCloseDisplay(dpy);
    return error("cannot open the X display");
  }
  return std::unique_ptr<X11Desktop>(new X11Desktop(dpy, events, std::make_unique<WindowScan>(c, screen)));
}

X11Desktop::X11Desktop(::Display* dpy, ::Display* events, std::unique_ptr<WindowScan> scan)
    : dpy_(dpy), events_(events), opened_(std::chrono::steady_clock::now()), scan_(std::move(scan)) {
  int event, err;
  has_screensaver_ = XScreenSaverQueryExtension(dpy_, &event, &err);
  int major = 2, minor = 0;
  if (XQueryExtension(events_, "XInputExtension", &xi_opcode_, &event, &err) &&
      XIQueryVersion(events_, &major, &minor) == Success) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(events_, DefaultRootWindow(events_), &mask, 1);
  } else {
    xi_opcode_ = -1;
  }
  XSelectInput(events_, DefaultRootWindow(events_), PropertyChangeMask);
  last_desktop_ = current_desktop(events_);
  XFlush(events_);
}

X11Desktop::~X11Desktop() {
  if (watch_source_) g_source_remove(watch_source_);
  XCloseDisplay(events_);
  XCloseDisplay(dpy_);
}

double X11Desktop::scale() const { return gdk_scale(); }

Result<std::vector<WindowInfo>> X11Desktop::windows() {
  std::lock_guard lock(scan_mutex_);
  return scan_->windows(scale());
}

bool X11Desktop::button_down(Button button) {
  std::lock_guard lock(x_mutex_);
  Window root, child;
  int rx, ry, wx, wy;
  unsigned int mask = 0;
  if (!XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
    return false;
  }
  return mask & (button == Button::left ? Button1Mask : Button3Mask);
}

double X11Desktop::seconds_since_input() {
  std::lock_guard lock(x_mutex_);
  if (!has_screensaver_) return -1;  // unknown: nothing is sent
  XScreenSaverInfo info{};
  if (!XScreenSaverQueryInfo(dpy_, DefaultRootWindow(dpy_), &info)) return -1;
  return info.idle / 1000.0;
}

double X11Desktop::seconds_since_key() {
  pump();
  std::chrono::steady_clock::time_point since;
  bool seen;
  {
    std::lock_guard lock(events_mutex_);
    if (xi_opcode_ < 0) return -1;
    seen = last_key_.has_value();
    since = last_key_.value_or(opened_);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
  // Before the first key seen here the last one is at least as old as the last input of any kind.
  if (!seen) seconds = std::max(seconds, seconds_since_input());
  return seconds;
}

void X11Desktop::pump() {
  bool changed = false;
  {
    std::lock_guard lock(events_mutex_);
    while (XPending(events_) > 0) {
      XEvent ev;
      XNextEvent(events_, &ev);
      if (ev.type == GenericEvent && ev.xcookie.extension == xi_opcode_ &&
          ev.xcookie.evtype == XI_RawKeyPress) {
        last_key_ = std::chrono::steady_clock::now();
      } else if (ev.type == PropertyNotify) {
        auto now = current_desktop(events_);
        if (now && now != last_desktop_) {
          changed = last_desktop_.has_value();
          last_desktop_ = now;
        }
      }
    }
  }
  if (changed) announce_desktop_change();
}

void X11Desktop::announce_desktop_change() {
  // On the main thread: inline when the caller owns the default context, queued otherwise.
  g_main_context_invoke(
      nullptr,
      [](gpointer self) -> gboolean {
        auto* d = static_cast<X11Desktop*>(self);
        std::vector<std::function<void()>> watchers;
        {
          std::lock_guard lock(d->watch_mutex_);
          watchers = d->watchers_;
        }
        for (auto& w : watchers) w();
        return G_SOURCE_REMOVE;
      },
      this);
}

void X11Desktop::watch_desktop_changes(std::function<void()> on_change) {
  std::lock_guard lock(watch_mutex_);
  watchers_.push_back(std::move(on_change));
  if (!watch_source_) {
    watch_source_ = g_unix_fd_add(ConnectionNumber(events_), G_IO_IN, on_watch_readable, this);
  }
}

std::vector<desktop::Display> X11Desktop::displays() {
  std::lock_guard lock(x_mutex_);
  const double s = scale();
  Window root = DefaultRootWindow(dpy_);
  // The work area of the current desktop (the root less panels), clipped to each monitor.
  std::optional<Bounds> work;
  if (auto current = current_desktop(dpy_)) {
    if (auto area = root_cardinals(dpy_, "_NET_WORKAREA", 4 * (*current + 1));
        area && area->size() >= 4 * (*current + 1)) {
      const long* a = area->data() + 4 * *current;
      work = Bounds{double(a[0]), double(a[1]), double(a[2]), double(a[3])};
    }
  }
  std::vector<desktop::Display> out;
  int n = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(dpy_, root, True, &n);
  auto add = [&](double x, double y, double w, double h, bool primary) {
    desktop::Display d;
    d.bounds = {x / s, y / s, w / s, h / s};
    Bounds wa{x, y, w, h};
    if (work) {
      double x0 = std::max(x, work->x), y0 = std::max(y, work->y);
      double x1 = std::min(x + w, work->x + work->width), y1 = std::min(y + h, work->y + work->height);
      if (x1 > x0 && y1 > y0) wa = {x0, y0, x1 - x0, y1 - y0};
    }
    d.work_area = {wa.x / s, wa.y / s, wa.width / s, wa.height / s};
    d.scale = s;
    d.main = primary;
    out.push_back(d);
  };
  for (int i = 0; i < n; ++i) {
    const auto& m = monitors[i];
    add(m.x, m.y, m.width, m.height, m.primary);
  }
  if (monitors) XRRFreeMonitors(monitors);
  if (out.empty()) {
    add(0, 0, DisplayWidth(dpy_, DefaultScreen(dpy_)), DisplayHeight(dpy_, DefaultScreen(dpy_)), true);
  }
  if (std::none_of(out.begin(), out.end(), [](const auto& d) { return d.main; })) out[0].main = true;
  return out;
}

std::optional<int32_t> X11Desktop::frontmost_pid() {
  std::lock_guard lock(scan_mutex_);
  return scan_->active_pid();
}

int32_t X11Desktop::window_level(WindowLevelKey key) {
  return key == WindowLevelKey::desktop ? kDesktopLevel : kDesktopIconLevel;
}

bool X11Desktop::dark_mode() {
  // The session's theme choice as GTK reads it from the environment; the stage page itself
  // follows its window's theme through the shell.
  const char* theme = std::getenv("GTK_THEME");
  return theme && std::strstr(theme, ":dark");
}

Status X11Desktop::activate_pid(int32_t pid) {
  std::optional<uint32_t> window;
  {
    std::lock_guard lock(scan_mutex_);
    window = scan_->window_of_pid(pid);
  }
  if (!window) return error("no window of that application");
  std::lock_guard lock(x_mutex_);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = *window;
  ev.xclient.message_type = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = 2;  // from a pager-like tool: managers honour it
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, DefaultRootWindow(dpy_), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &ev);
  XFlush(dpy_);
  return {};
}

}  // namespace wob::desktop::x11

namespace wob {

std::unique_ptr<desktop::Desktop> open_system_desktop() {
  auto d = desktop::x11::X11Desktop::open();
  if (!d) return nullptr;
  return std::move(d.value());
}

}  // namespace wob
