/*
 * Runs X11Desktop against an X session with the openbox window manager: XSession opens windows and
 * sends requests, and the desktop object reports the outcome. The server and the manager act
 * asynchronously, so a test sends a request, polls with wait_for until the effect shows, and then
 * checks exact values. Callbacks from GTK and from desktop changes need one more step: the test
 * iterates the GLib main context itself, since no main loop runs here. The fixture gives each test
 * its own XSession.
 */
#include "desktop/x11/x11_desktop.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "x_session.h"

namespace {

using namespace wob::desktop;
using wob::test::XSession;

class X11DesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    auto d = x11::X11Desktop::open(x.display().c_str());
    ASSERT_TRUE(d) << d.error();
    desk = std::move(d.value());
  }
  // The result points into the given list, so the list must stay alive while it is used; null
  // means that the window is not listed.
  const WindowInfo* find(const std::vector<WindowInfo>& list, Window w) {
    for (const auto& i : list) {
      if (i.id == w) return &i;
    }
    return nullptr;
  }
  std::vector<WindowInfo> list() {
    auto l = desk->windows();
    // A fatal assert cannot be used in a function that returns a value, so a failure is recorded
    // and an empty list lets the caller go on.
    EXPECT_TRUE(l) << l.error();
    return l ? l.value() : std::vector<WindowInfo>{};
  }

  // Declared before desk, so it is built first and destroyed after the desktop that uses its
  // display.
  XSession x;
  std::unique_ptr<x11::X11Desktop> desk;
};

TEST_F(X11DesktopTest, WindowsFrontToBackWithTheirFrames) {
  Window a = x.open_window(100, 120, 400, 300, 4242, "Editor");
  Window b = x.open_window(300, 250, 500, 200, 4243, "Terminal");
  XSession::wait_for([&] { auto l = list(); return l.size() == 2 && l[0].id == b; });
  auto l = list();
  std::vector<uint64_t> ids;
  for (const auto& i : l) ids.push_back(i.id);
  ASSERT_EQ(ids, (std::vector<uint64_t>{b, a}));  // the later one is in front
  const WindowInfo* ia = find(l, a);
  auto frame = x.property(a, "_NET_FRAME_EXTENTS", XA_CARDINAL);  // left, right, top, bottom
  ASSERT_EQ(frame.size(), 4u);
  Window child;
  int cx, cy;
  // Maps the client area's own (0, 0) to root coordinates. The listed bounds include the frame:
  // extents of 1, 1, 20 and 5 would move the origin 1 left and 20 up, and turn 400 by 300 into 402
  // by 325.
  XTranslateCoordinates(x.dpy(), a, DefaultRootWindow(x.dpy()), 0, 0, &cx, &cy, &child);
  EXPECT_DOUBLE_EQ(ia->bounds.x, cx - frame[0]);
  EXPECT_DOUBLE_EQ(ia->bounds.y, cy - frame[2]);
  EXPECT_DOUBLE_EQ(ia->bounds.width, 400 + frame[0] + frame[1]);
  EXPECT_DOUBLE_EQ(ia->bounds.height, 300 + frame[2] + frame[3]);
  EXPECT_GT(frame[2], 0);  // openbox draws a title bar
  // The number is the one given to open_window, not the test's own process id.
  EXPECT_EQ(ia->pid, 4242);
  EXPECT_EQ(ia->owner_name, "Editor");
  EXPECT_EQ(ia->layer, 0);
  EXPECT_DOUBLE_EQ(ia->alpha, 1.0);
}

TEST_F(X11DesktopTest, OnlyWindowsOnScreenAreListed) {
  Window shown = x.open_window(50, 50, 300, 200, 1, "Shown");
  Window minimised = x.open_window(60, 60, 300, 200, 1, "Min");
  Window elsewhere = x.open_window(70, 70, 300, 200, 1, "Elsewhere");
  Window sticky = x.open_window(80, 80, 300, 200, 1, "Sticky");
  // Created but not mapped, so it must stay out of the list.
  Window unmapped = XCreateSimpleWindow(x.dpy(), DefaultRootWindow(x.dpy()), 0, 0, 200, 200, 0, 0, 0);
  XIconifyWindow(x.dpy(), minimised, DefaultScreen(x.dpy()));
  // Desktops are numbered from 0, so 1 is the second. The trailing 2 marks the request as coming
  // from a pager.
  x.client_message(elsewhere, "_NET_WM_DESKTOP", {1, 2});
  // All 32 bits set stands for every desktop in the window manager convention.
  x.client_message(sticky, "_NET_WM_DESKTOP", {0xFFFFFFFF, 2});
  XSync(x.dpy(), False);
  ASSERT_TRUE(XSession::wait_for([&] {
    auto d = x.property(sticky, "_NET_WM_DESKTOP", XA_CARDINAL);
    auto e = x.property(elsewhere, "_NET_WM_DESKTOP", XA_CARDINAL);
    // A 32-bit property arrives in longs, where all ones can be sign-extended to 64 bits; the cast
    // compares the low 32 only.
    return !d.empty() && static_cast<uint32_t>(d[0]) == 0xFFFFFFFFu && !e.empty() && e[0] == 1;
  }));
  // Minimising is a request of its own with its own delay, so the wait above does not cover it.
  ASSERT_TRUE(XSession::wait_for([&] {
    auto l = list();
    return find(l, shown) && !find(l, minimised);
  }));
  auto l = list();
  EXPECT_TRUE(find(l, sticky));
  EXPECT_FALSE(find(l, elsewhere));
  EXPECT_FALSE(find(l, unmapped));
}

TEST_F(X11DesktopTest, DocksAndWindowsKeptAboveAreOffLayerZero) {
  Atom type = XInternAtom(x.dpy(), "_NET_WM_WINDOW_TYPE", False);
  Atom dock_type = XInternAtom(x.dpy(), "_NET_WM_WINDOW_TYPE_DOCK", False);
  Window dock = x.open_window(0, 860, 1440, 40, 1, "Panel", [&](Window w) {
    // Format 32 wants its data in longs, which an Atom matches in size.
    XChangeProperty(x.dpy(), w, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dock_type), 1);
  });
  Window above = x.open_window(200, 200, 300, 300, 1, "Clock");
  Atom state_above = XInternAtom(x.dpy(), "_NET_WM_STATE_ABOVE", False);
  // The 1 adds a state, the next two values are the states to change, with 0 for no second one,
  // and the 2 again names a pager as the source.
  x.client_message(above, "_NET_WM_STATE", {1, static_cast<long>(state_above), 0, 2});
  ASSERT_TRUE(XSession::wait_for([&] {
    auto l = list();
    auto* a = find(l, above);
    return a && a->layer != 0;
  }));
  // The wait ends at any layer other than 0, so the exact levels are checked on a fresh list.
  auto l = list();
  EXPECT_EQ(find(l, above)->layer, x11::kFloatingLevel);
  ASSERT_TRUE(find(l, dock));
  EXPECT_EQ(find(l, dock)->layer, x11::kDockLevel);
}

TEST_F(X11DesktopTest, OwnerPathComesFromTheProcess) {
  // The window claims the test's own process, whose executable path can be read independently for
  // comparison.
  Window w = x.open_window(100, 100, 300, 300, getpid(), "Tests");
  auto l = list();
  auto* info = find(l, w);
  ASSERT_TRUE(info);
  char self[4096];
  // readlink writes no terminating zero, so the string below is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self);
  ASSERT_GT(n, 0);
  EXPECT_EQ(info->owner_path.value_or(""), std::string(self, n));
}

TEST_F(X11DesktopTest, ActiveApplicationAndHandingTheFocusBack) {
  Window a = x.open_window(100, 100, 300, 300, 111, "A");
  Window b = x.open_window(500, 100, 300, 300, 222, "B");
  ASSERT_TRUE(XSession::wait_for([&] { return desk->frontmost_pid() == 222; }));
  // The manager carries out the focus change later, so success here is followed by a wait.
  ASSERT_TRUE(desk->activate_pid(111));
  EXPECT_TRUE(XSession::wait_for([&] { return desk->frontmost_pid() == 111; }));
  auto active = x.root_property("_NET_ACTIVE_WINDOW", XA_WINDOW);
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(static_cast<Window>(active[0]), a);
  // No window was opened with this process id, so there is nothing to activate.
  EXPECT_FALSE(desk->activate_pid(999));
  (void)b;
}

TEST_F(X11DesktopTest, ButtonsAndIdleTimes) {
  EXPECT_FALSE(desk->button_down(Button::left));
  ASSERT_EQ(XSession::run({"xdotool", "mousemove", "700", "450", "mousedown", "1"}), 0);
  EXPECT_TRUE(XSession::wait_for([&] { return desk->button_down(Button::left); }));
  EXPECT_FALSE(desk->button_down(Button::right));
  // The last input comes after this stamp: however slow the machine, its idle time is bounded
  // by the time since the stamp, not by a fixed figure.
  const auto before_up = std::chrono::steady_clock::now();
  ASSERT_EQ(XSession::run({"xdotool", "mouseup", "1"}), 0);
  EXPECT_TRUE(XSession::wait_for([&] { return !desk->button_down(Button::left); }));

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_GE(desk->seconds_since_key(), 0.3);
  // The server measures the idle time when it answers: stamp after that answer, so the round
  // trip never counts against the bound.
  const double idle = desk->seconds_since_input();
  const double since_up =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - before_up).count();
  // The bound is below the 300 ms pause, which leaves 50 ms of slack.
  EXPECT_GE(idle, 0.25);  // the button went up before the pause
  EXPECT_LE(idle, since_up + 0.002);  // and no earlier than the stamp (the server counts in ms)
  // A modifier pressed alone is enough to count as a key.
  ASSERT_EQ(XSession::run({"xdotool", "key", "shift"}), 0);
  EXPECT_TRUE(XSession::wait_for([&] { return desk->seconds_since_key() < 0.2; }));
  EXPECT_GE(desk->seconds_since_input(), 0.0);
}

TEST_F(X11DesktopTest, DisplaysAndLevels) {
  auto d = desk->displays();
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(d[0].main);
  // Compared with the whole X screen, which fits as long as the first display covers all of it.
  EXPECT_DOUBLE_EQ(d[0].bounds.width, DisplayWidth(x.dpy(), 0));
  EXPECT_DOUBLE_EQ(d[0].bounds.height, DisplayHeight(x.dpy(), 0));
  EXPECT_DOUBLE_EQ(d[0].scale, 1);
  EXPECT_LT(desk->window_level(WindowLevelKey::desktop), desk->window_level(WindowLevelKey::desktop_icon));
  // Ordinary windows are on layer 0, so both levels lie below them, with the icons above the
  // background.
  EXPECT_LT(desk->window_level(WindowLevelKey::desktop_icon), 0);
}

TEST_F(X11DesktopTest, SwitchingDesktopsCallsTheWatcherOnTheMainLoop) {
  int changes = 0;
  desk->watch_desktop_changes([&] { ++changes; });
  x.client_message(DefaultRootWindow(x.dpy()), "_NET_CURRENT_DESKTOP", {1, CurrentTime});
  auto pump = [&](int want) {
    return XSession::wait_for([&] {
      // Dispatches what is pending without blocking, so that wait_for keeps control of its time
      // limit.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      return changes == want;
    });
  };
  EXPECT_TRUE(pump(1));
  x.client_message(DefaultRootWindow(x.dpy()), "_NET_CURRENT_DESKTOP", {0, CurrentTime});
  // The count is not reset, so the switch back brings it to 2.
  EXPECT_TRUE(pump(2));
}

TEST_F(X11DesktopTest, TheStagePanelIsStickyAboveAndNeverFocused) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(w), 400, 300);
  // Showing realizes the widget, which gives it the X window whose id is read below.
  gtk_widget_show_all(w);
  ASSERT_TRUE(desk->make_panel(w));
  int presses = 0, releases = 0;
  ASSERT_TRUE(desk->watch_panel_clicks(w, [&](bool down) { ++(down ? presses : releases); }));
  Window xid = gdk_x11_window_get_xid(gtk_widget_get_window(w));
  auto has_states = [&] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    auto states = x.property(xid, "_NET_WM_STATE", XA_ATOM);
    int found = 0;
    for (const char* s : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                          "_NET_WM_STATE_ABOVE"}) {
      Atom a = XInternAtom(x.dpy(), s, False);
      // Each state adds at most 1, even if it is listed twice, so a total of 3 means that all
      // three are present.
      found += std::count(states.begin(), states.end(), static_cast<long>(a)) > 0;
    }
    // On every desktop: openbox shows stickiness as the desktop "all", not as a state.
    auto desktop = x.property(xid, "_NET_WM_DESKTOP", XA_CARDINAL);
    return found == 3 && desktop.size() == 1 && static_cast<uint32_t>(desktop[0]) == 0xFFFFFFFFu;
  };
  EXPECT_TRUE(XSession::wait_for(has_states));
  XWMHints* hints = XGetWMHints(x.dpy(), xid);
  ASSERT_TRUE(hints);
  // The input field has meaning only when its flag is set, so both are checked.
  EXPECT_TRUE((hints->flags & InputHint) && !hints->input);
  XFree(hints);

  // The manager places the window after it is mapped: click its middle until a click lands.
  auto pumped_clicks = [&] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return presses > 0;
  };
  // A counted press ends the loop at once, because the test later expects exactly one; 20 tries
  // bound it if no click lands.
  for (int attempt = 0; attempt < 20 && !presses; ++attempt) {
    int wx, wy;
    Window child;
    // The position is asked for anew on each try, as the manager may have moved the window since.
    // The offset (200, 150) is the middle of 400 by 300.
    XTranslateCoordinates(x.dpy(), xid, DefaultRootWindow(x.dpy()), 0, 0, &wx, &wy, &child);
    ASSERT_EQ(XSession::run({"xdotool", "mousemove", std::to_string(wx + 200),
                                std::to_string(wy + 150), "click", "1"}),
              0);
    XSession::wait_for(pumped_clicks, 250);
  }
  // The release can arrive after the press that ended the loop, so it gets a wait of its own.
  EXPECT_TRUE(XSession::wait_for([&] { return pumped_clicks() && releases == presses; }));
  EXPECT_EQ(presses, 1);  // the event bubbling from child to window is counted once
  gtk_widget_destroy(w);
}

}  // namespace
