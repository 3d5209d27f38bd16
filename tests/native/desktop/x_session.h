// The X display of one test case (with-xvfb.sh gives every case its own, with openbox), and
// helpers to open and inspect client windows on it.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../support/wait_until.h"

namespace wob::test {

// Owns one Xlib connection from constructor to destructor, hence the deleted copies: a second
// owner would close the same connection again. The window manager is another process that acts on
// requests in its own time, so the methods send, call XSync, and then poll for the effect.
class XSession {
 public:
  XSession() {
    const char* name = std::getenv("DISPLAY");
    if (!name) throw std::runtime_error("no DISPLAY: run under tests/native/support/with-xvfb.sh");
    display_ = name;
    dpy_ = XOpenDisplay(display_.c_str());
    if (!dpy_) throw std::runtime_error("no display");
    // The manager may still be starting: map a probe until it is managed (a request that came
    // too early is never answered).
    Window probe = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 10, 10, 0, 0, 0);
    bool managed = false;
    // Each round maps the probe and polls 250 ms for it in the client list, so 20 rounds take
    // about five seconds at most. Unmapping after a miss matters: mapping a window that is already
    // mapped does nothing, so no new request would reach the manager.
    for (int attempt = 0; attempt < 20 && !managed; ++attempt) {
      XMapWindow(dpy_, probe);
      XSync(dpy_, False);
      managed = wait_for([&] { return listed(probe); }, 250);
      if (!managed) {
        XUnmapWindow(dpy_, probe);
        XSync(dpy_, False);
      }
    }
    XDestroyWindow(dpy_, probe);
    XSync(dpy_, False);
    // The manager drops the probe from its list some time after the destroy; waiting here keeps it
    // out of what a test sees.
    wait_for([&] { return !listed(probe); });
  }
  ~XSession() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  ::Display* dpy() { return dpy_; }
  const std::string& display() const { return display_; }

  // Polls the condition, pumping nothing else (by default for a busy machine's generous time).
  static bool wait_for(const std::function<bool()>& ok, int ms = 30000) {
    return wob::testing::wait_until(ok, std::chrono::milliseconds(ms));
  }

  // A root property that does not exist yet reads as an empty list, so before the manager has
  // started the answer is simply false.
  bool listed(Window w) {
    for (long c : root_property("_NET_CLIENT_LIST_STACKING", XA_WINDOW)) {
      if (static_cast<Window>(c) == w) return true;
    }
    return false;
  }

  // Reads at most 1024 32-bit units. An absent property, another type or a format other than 32
  // all give an empty vector.
  std::vector<long> property(Window w, const char* name, Atom type) {
    Atom a = XInternAtom(dpy_, name, False), got;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(dpy_, w, a, 0, 1024, False, type, &got, &format, &n, &after, &data) ==
            Success &&
        data) {
      // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so the cast must be
      // to long; n counts items, not bytes.
      if (format == 32) out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
      XFree(data);
    }
    return out;
  }
  std::vector<long> root_property(const char* name, Atom type) {
    return property(DefaultRootWindow(dpy_), name, type);
  }

  // An ordinary client window at the given client geometry, mapped and managed.
  Window open_window(int x, int y, int w, int h, long pid, const char* wm_class,
                     const std::function<void(Window)>& before_map = {}) {
    Window win = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), x, y, w, h, 0, 0, 0xffffff);
    XSizeHints hints{};
    // Without the position flags a manager is free to choose its own place for the window, and x
    // and y would be lost.
    hints.flags = USPosition | USSize | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(dpy_, win, &hints);
    XClassHint cls{const_cast<char*>("test"), const_cast<char*>(wm_class)};
    XSetClassHint(dpy_, win, &cls);
    if (pid) {
      // Format 32 data is passed in as longs too, so the address of pid fits as it is. A pid of 0
      // leaves the property off.
      XChangeProperty(dpy_, win, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    }
    // Last chance to set properties that the manager reads when it takes on the window.
    if (before_map) before_map(win);
    XMapWindow(dpy_, win);
    XSync(dpy_, False);
    // XSync only shows that the server has handled the map request, which the manager intercepts.
    // Frame extents, list entry and viewable state are therefore awaited one after the other.
    wait_for([&] { return !property(win, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty(); });
    wait_for([&] { return listed(win); });
    wait_for([&] {
      XWindowAttributes a;
      return XGetWindowAttributes(dpy_, win, &a) && a.map_state == IsViewable;
    });
    return win;
  }

  // Goes to the root window with the substructure masks, which is how a client asks the manager to
  // act on w. The event holds five longs: further ones are dropped, and those not given stay zero.
  void client_message(Window w, const char* type, std::vector<long> data) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy_, type, False);
    ev.xclient.format = 32;
    for (std::size_t i = 0; i < data.size() && i < 5; ++i) ev.xclient.data.l[i] = data[i];
    XSendEvent(dpy_, DefaultRootWindow(dpy_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(dpy_, False);
  }

  // Runs a tool against this display and waits for it.
  static int run(const std::vector<std::string>& argv) {
    pid_t p = fork();
    if (p == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      // _exit skips the exit handlers and stream buffers that the child copied from the test
      // process.
      _exit(127);
    }
    int status = 0;
    waitpid(p, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::string display_;
  ::Display* dpy_ = nullptr;
};

}  // namespace wob::test
