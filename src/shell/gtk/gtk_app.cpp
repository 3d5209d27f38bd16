/*
 * Runs the shell on GTK and WebKitGTK. build() starts GTK and reads the bridge script, then init()
 * prepares the web context, settings and user scripts that create_window() shares among the
 * windows. Pages load through a custom URI scheme answered by serve_request(), and their bridge
 * messages arrive in on_script_message(), which queues the command and replies from the main loop.
 * Windows live in one map by label, and destroying a GTK window removes its entry through the
 * destroy signal. GTK works in logical units, so most geometry calls convert to or from device
 * pixels with the scale factor.
 */
#include "shell/gtk/gtk_app.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <array>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <system_error>
#include <thread>

#include "common/paths.h"
#include "shell/app_base.h"
#include "shell/gtk/gl_probe.h"
#include "shell/gtk/gobject_ptr.h"
#include "shell/gtk/tray.h"

namespace wob::shell::gtk {
namespace {

namespace fs = std::filesystem;

// A window the user may not resize keeps the size the program gives it: the window manager is
// told its least and greatest size are that size. (A GTK window made not resizable ignores the
// program's own resizes once its web view has a size.)
void hold_size(GtkWindow* win, int width, int height) {
  // Sizes here are GTK's logical units, not device pixels: 300 by 200 sets both the least and the
  // greatest size to 300 by 200. The flags name the fields that count, and the zeroed rest is
  // ignored.
  GdkGeometry g{};
  g.min_width = g.max_width = width;
  g.min_height = g.max_height = height;
  gtk_window_set_geometry_hints(win, nullptr, &g, static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

// Signal handlers keep a raw pointer to this struct, so it must stay at one address until the GTK
// window is destroyed. The view belongs to its window's container and goes with it; the content
// manager is held by a reference of its own.
struct Window {
  std::string label;
  WindowOptions options;
  GtkWidget* window = nullptr;  // owned by GTK until destroyed
  WebKitWebView* view = nullptr;
  GObjectPtr<WebKitUserContentManager> content;
};

// A queued task and its destroy-notify, for g_idle_add_full.
gboolean run_task(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  // Removing the source makes the task run once; GLib then calls free_task, which deletes the
  // function object.
  return G_SOURCE_REMOVE;
}
void free_task(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// May be called from any thread, as GLib locks its main context while adding a source. Tasks of
// this equal priority run in the order they were queued, and the default priority puts them ahead
// of GTK's idle-level work such as redraws.
void queue_task(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new std::function<void()>(std::move(task)), free_task);
}

// Settings every page shares, whatever its window.
GObjectPtr<WebKitSettings> page_settings() {
  // Each call makes a separate object, which lets init() give opaque and transparent windows
  // different acceleration policies.
  auto settings = adopt(webkit_settings_new());
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  // Page console output goes to stdout only when the variable is exactly "1"; unset, empty or any
  // other text leaves it off.
  if (const char* v = std::getenv("WOBBLIN_PAGE_CONSOLE"); v && std::string_view(v) == "1") {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), TRUE);
  }
  return settings;
}

// Turns on one of WebKit's named features; a WebKit without it keeps its defaults.
void enable_feature(WebKitSettings* settings, std::string_view id) {
  // The list is ours to release, while each feature in it is borrowed and must not be used after
  // the unref below. An id that matches nothing changes nothing.
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0, n = webkit_feature_list_get_length(features); i < n; ++i) {
    WebKitFeature* f = webkit_feature_list_get(features, i);
    if (id == webkit_feature_get_identifier(f)) webkit_settings_set_feature_enabled(settings, f, TRUE);
  }
  webkit_feature_list_unref(features);
}

// For windows without the web view's own context menu. Every frame of such a window gets it from
// the start of its document: WebKit picks the frame for a secondary press's menu by what is drawn
// on top at the point, even a frame the page keeps out of the pointer's way (pointer-events none),
// and a frame without a handler of its own (a page still loading, a missing one) then asks for the
// menu; while it is up, the web view drops the press's release.
constexpr const char* kNoContextMenuScript =
    "addEventListener('contextmenu', function (e) { e.preventDefault(); }, true);";

// The slash after the origin matters: without it, a longer host that merely begins with the same
// letters would match too. A null address, as a view has before its first load, is not ours.
bool our_page(const char* uri) {
  const std::string origin = std::string(kOrigin) + "/";
  return uri && std::string_view(uri).substr(0, origin.size()) == origin;
}

class GtkApp final : public AppBase {
 public:
  // The constructing thread becomes the main thread for good, so the app must be built on the
  // thread that runs GTK. The fallible part of the set-up waits for init(), which can return an
  // error.
  GtkApp(AppSpec spec, std::string bridge_script)
      : AppBase(std::move(spec)), main_(std::this_thread::get_id()), bridge_script_(std::move(bridge_script)) {}

  // Windows must go while the members still exist, because each destroy signal calls
  // forget_listeners() and erases its entry from windows_; that erasure is also what ends the
  // loop. The theme handlers are disconnected first, since the settings object would otherwise
  // keep calling into a dead app.
  ~GtkApp() override {
    if (theme_handlers_[0]) {
      for (gulong id : theme_handlers_) g_signal_handler_disconnect(gtk_settings_get_default(), id);
    }
    while (!windows_.empty()) gtk_widget_destroy(windows_.begin()->second->window);
    if (script_) webkit_user_script_unref(script_);
    if (no_menu_script_) webkit_user_script_unref(no_menu_script_);
  }

  Status init();

  // --- App
  int run() override {
    assert(on_main_thread());
    // The set-up is queued so that it runs inside the main loop: quit() ends a running loop, and a
    // failed set-up calling it before gtk_main() would have no loop to end. The failure then makes
    // run() return 1.
    queue_task([this] {
      if (auto s = run_setup(); !s) {
        std::cerr << s.error() << "\n";
        quit(1);
      }
    });
    gtk_main();
    return exit_code_;
  }

  void set_accessory_policy() override { accessory_ = true; }

  // On the main thread the task has finished when this returns, so it runs ahead of tasks already
  // queued and nested in the caller. From another thread it runs later, and whatever it captures
  // has to live until then.
  void post(std::function<void()> task) override {
    if (on_main_thread()) {
      task();
      return;
    }
    queue_task(std::move(task));
  }

  bool on_main_thread() const override { return std::this_thread::get_id() == main_; }

  // Queued even on the main thread, unlike post(), so a caller inside a window's own signal
  // handler or command can return before quit() destroys that window.
  void exit(int code) override {
    queue_task([this, code] { quit(code); });
  }

  Status create_window(const WindowOptions& options) override;
  bool has_window(const std::string& label) const override { return windows_.count(label) > 0; }
  // The destroy signal erases the map entry and frees the Window, so the pointer found here is
  // dead after the call. An unknown label does nothing.
  void close_window(const std::string& label) override {
    if (auto* w = find(label)) gtk_widget_destroy(w->window);
  }

  Status eval(const std::string& label, const std::string& script) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    // The length is passed, so the script need not be measured by its terminator. With no callback
    // given, success means that the script was handed to WebKit; its result and any exception it
    // throws are not reported.
    webkit_web_view_evaluate_javascript(w->view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    return {};
  }

  Status show(const std::string& label) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    // Shows the children as well as the window, so the web view is visible whichever way the
    // window was created.
    gtk_widget_show_all(w->window);
    return {};
  }

  Status hide(const std::string& label) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    gtk_widget_hide(w->window);
    return {};
  }

  Status focus(const std::string& label) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    gtk_window_present(GTK_WINDOW(w->window));
    return {};
  }

  Status set_position(const std::string& label, int32_t x, int32_t y) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    // The arguments are device pixels and GTK wants logical units. The scale is kept as a double
    // so the division is not cut short: x = 301 at scale 2 gives 150.5, which rounds to 151.
    double s = gtk_widget_get_scale_factor(w->window);
    gtk_window_move(GTK_WINDOW(w->window), static_cast<int>(std::lround(x / s)), static_cast<int>(std::lround(y / s)));
    return {};
  }

  Status set_size(const std::string& label, uint32_t width, uint32_t height) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    double s = gtk_widget_get_scale_factor(w->window);
    // GTK needs a size of at least 1, so a width of 0, or of 1 at scale 3 (0.33, rounded to 0),
    // becomes 1.
    int cw = std::max(1, static_cast<int>(std::lround(width / s)));
    int ch = std::max(1, static_cast<int>(std::lround(height / s)));
    // The new limits come before the resize; with the old ones still in place, the window would be
    // held at its former size.
    if (!w->options.resizable) hold_size(GTK_WINDOW(w->window), cw, ch);
    gtk_window_resize(GTK_WINDOW(w->window), cw, ch);
    return {};
  }

  Status set_always_on_top(const std::string& label, bool on) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    gtk_window_set_keep_above(GTK_WINDOW(w->window), on);
    return {};
  }

  Status set_ignore_cursor_events(const std::string& label, bool ignore) override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    if (ignore) {
      // An empty input region leaves no point of the window that takes the pointer, so clicks
      // reach what lies beneath. Passing null instead, as the other branch does, removes the
      // region and makes the whole window take input again.
      cairo_region_t* none = cairo_region_create();
      gtk_widget_input_shape_combine_region(w->window, none);
      cairo_region_destroy(none);
    } else {
      gtk_widget_input_shape_combine_region(w->window, nullptr);
    }
    return {};
  }

  Result<PixelRect> inner_rect(const std::string& label) const override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    // Measures the client area without the window manager's frame, in device pixels. At scale 2 an
    // origin of (10, 20) and a size of 200 by 100 come back as (20, 40) and 400 by 200.
    GdkWindow* g = gtk_widget_get_window(w->window);
    if (!g) return error("window " + label + " is not realized");
    int x = 0, y = 0;
    gdk_window_get_origin(g, &x, &y);
    int s = gdk_window_get_scale_factor(g);
    return PixelRect{x * s, y * s, static_cast<uint32_t>(gdk_window_get_width(g) * s),
                     static_cast<uint32_t>(gdk_window_get_height(g) * s)};
  }

  Result<PixelRect> outer_rect(const std::string& label) const override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    GdkWindow* g = gtk_widget_get_window(w->window);
    if (!g) return error("window " + label + " is not realized");
    GdkRectangle r;
    // Frame extents take in the title bar and borders that the window manager adds, which
    // inner_rect() leaves out.
    gdk_window_get_frame_extents(g, &r);
    int s = gdk_window_get_scale_factor(g);
    return PixelRect{r.x * s, r.y * s, static_cast<uint32_t>(r.width * s), static_cast<uint32_t>(r.height * s)};
  }

  Result<double> scale_factor(const std::string& label) const override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    return static_cast<double>(gtk_widget_get_scale_factor(w->window));
  }

  // The label is only checked for existence; windows have no theme of their own and report the
  // desktop's.
  Result<Theme> theme(const std::string& label) const override {
    if (!find(label)) return error("no window " + label);
    return desktop_theme();
  }

  Result<Theme> desktop_theme() const override {
    gboolean prefer_dark = FALSE;
    gchar* name = nullptr;
    // The theme name comes back as a copy that has to be freed, and may be null. Either sign is
    // enough for dark: the preference flag, or a name such as "Adwaita-dark". The suffix is
    // matched with its case, so "Adwaita" alone is light.
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &name, nullptr);
    bool dark = prefer_dark || (name && g_str_has_suffix(name, "-dark"));
    g_free(name);
    return dark ? Theme::dark : Theme::light;
  }

  // One watcher at a time: a second call drops the old handlers before connecting new ones, or
  // each change would be reported twice. The callback runs when either setting changes, even if
  // desktop_theme() still gives the same answer, so it has to read the theme itself.
  void watch_desktop_theme(std::function<void()> on_change) override {
    GtkSettings* settings = gtk_settings_get_default();
    if (theme_handlers_[0]) {
      for (gulong id : theme_handlers_) g_signal_handler_disconnect(settings, id);
    }
    theme_watch_ = std::move(on_change);
    auto notify = +[](GtkSettings*, GParamSpec*, gpointer self) {
      auto* app = static_cast<GtkApp*>(self);
      if (app->theme_watch_) app->theme_watch_();
    };
    // The two settings desktop_theme() reads.
    theme_handlers_[0] = g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(notify), this);
    theme_handlers_[1] = g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(notify), this);
  }

  Result<bool> is_visible(const std::string& label) const override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    return static_cast<bool>(gtk_widget_get_visible(w->window));
  }

  Result<bool> is_minimized(const std::string& label) const override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    // A window without a GDK window has no state to ask for and counts as not minimized.
    GdkWindow* g = gtk_widget_get_window(w->window);
    return g && (gdk_window_get_state(g) & GDK_WINDOW_STATE_ICONIFIED);
  }

  Result<bool> is_focused(const std::string& label) const override {
    auto* w = find(label);
    if (!w) return error("no window " + label);
    return static_cast<bool>(gtk_window_is_active(GTK_WINDOW(w->window)));
  }

  // Gives the GtkWidget itself, borrowed: the caller must not unref it or keep it past the
  // window's destruction.
  void* native_window(const std::string& label) const override {
    auto* w = find(label);
    return w ? w->window : nullptr;
  }

  std::vector<Monitor> monitors() const override {
    std::vector<Monitor> out;
    GdkDisplay* display = gdk_display_get_default();
    for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i) {
      out.push_back(monitor(gdk_display_get_monitor(display, i)));
    }
    return out;
  }

  std::optional<Monitor> primary_monitor() const override {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* m = gdk_display_get_primary_monitor(display);
    // Some displays name no primary monitor; the first in GDK's list then stands in, and the
    // result is empty only when there is no monitor.
    if (!m && gdk_display_get_n_monitors(display) > 0) m = gdk_display_get_monitor(display, 0);
    if (!m) return std::nullopt;
    return monitor(m);
  }

  std::optional<std::pair<double, double>> cursor_position() const override {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return std::nullopt;
    double x = 0, y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    // The scale comes from the monitor under the pointer. The fraction is dropped just for this
    // lookup and kept in the result: (100.5, 40) on a monitor of scale 2 gives (201, 80).
    GdkMonitor* m = gdk_display_get_monitor_at_point(display, static_cast<int>(x), static_cast<int>(y));
    double s = m ? gdk_monitor_get_scale_factor(m) : 1;
    return std::pair{x * s, y * s};
  }

  Status create_tray(const TrayOptions& options) override { return tray_.create(options); }
  Status set_tray_image(const Image& image) override { return tray_.set_image(image); }
  Status set_menu_item_text(const std::string& id, const std::string& text) override {
    return tray_.set_item_text(id, text);
  }

 protected:
  std::vector<std::string> window_labels() const override {
    std::vector<std::string> out;
    for (const auto& [label, _] : windows_) out.push_back(label);
    return out;
  }

 private:
  // Converts both the full geometry and the work area, which leaves out panels and docks, to
  // device pixels with the monitor's own scale. A monitor without a model name gets an empty one.
  static Monitor monitor(GdkMonitor* m) {
    GdkRectangle g, a;
    gdk_monitor_get_geometry(m, &g);
    gdk_monitor_get_workarea(m, &a);
    int s = gdk_monitor_get_scale_factor(m);
    auto px = [s](const GdkRectangle& r) {
      return PixelRect{r.x * s, r.y * s, static_cast<uint32_t>(r.width * s), static_cast<uint32_t>(r.height * s)};
    };
    const char* model = gdk_monitor_get_model(m);
    return Monitor{model ? model : "", px(g), px(a), static_cast<double>(s)};
  }

  // The pointer is borrowed from windows_ and lives until that window is destroyed, so it must not
  // be kept across a call that may close the window.
  Window* find(const std::string& label) const {
    auto it = windows_.find(label);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  Window* find_view(WebKitWebView* view) const {
    for (const auto& [_, w] : windows_) {
      if (w->view == view) return w.get();
    }
    return nullptr;
  }

  // The first call sets the exit code and later ones are ignored, so windows are torn down and the
  // loop is ended once. Each destroy removes the first map entry through the destroy signal, which
  // brings the loop to its end.
  void quit(int code) {
    if (quitting_) return;
    quitting_ = true;
    exit_code_ = code;
    // Web views go first, so their page storage reaches the disk before the loop ends.
    while (!windows_.empty()) gtk_widget_destroy(windows_.begin()->second->window);
    gtk_main_quit();
  }

  void serve_request(WebKitURISchemeRequest* request);
  void on_script_message(const std::string& label, WebKitWebView* view, JSCValue* value,
                         WebKitScriptMessageReply* reply);
  void connect_view_signals(Window& w);

  std::thread::id main_;
  std::string bridge_script_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitSettings> settings_;        // opaque windows
  GObjectPtr<WebKitSettings> clear_settings_;  // transparent windows
  WebKitUserScript* script_ = nullptr;  // shared by every content manager; boxed, not a GObject
  WebKitUserScript* no_menu_script_ = nullptr;  // shared by the windows without a context menu
  // Holds each Window through a pointer, so moving it into the map leaves its address unchanged
  // for the signal handlers that refer to it.
  std::map<std::string, std::unique_ptr<Window>> windows_;
  Tray tray_;
  std::function<void()> theme_watch_;
  std::array<gulong, 2> theme_handlers_{};  // on the default GtkSettings, which outlives the app
  // Read when a window is created, so setting it later does not change the taskbar hints of
  // windows that already exist.
  bool accessory_ = false;
  bool quitting_ = false;
  int exit_code_ = 0;
};

// Must succeed once, after GTK has started and before the first create_window(), which uses the
// context, both settings objects and both scripts without checking them.
Status GtkApp::init() {
  auto dir = paths::webkit_data_dir();
  if (!dir) return error(dir.error());
  std::error_code ec;
  // One call creates the data folder and the cache folder inside it; folders that already exist
  // are not an error.
  fs::create_directories(dir.value() / "cache", ec);
  if (ec) return error("web view data folder not created: " + ec.message());
  auto manager = adopt(webkit_website_data_manager_new("base-data-directory", dir.value().c_str(),
                                                       "base-cache-directory", (dir.value() / "cache").c_str(),
                                                       nullptr));
  // The context takes its own reference to the data manager, so the local handle may drop its one
  // when init() returns.
  context_ = adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  // The scheme has to be registered before a web view loads an address that uses it. The app is
  // passed as a raw pointer, so it must outlive the requests this context makes.
  webkit_web_context_register_uri_scheme(
      context_.get(), kScheme,
      +[](WebKitURISchemeRequest* request, gpointer self) { static_cast<GtkApp*>(self)->serve_request(request); },
      this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);

  // Without real graphics hardware, accelerated compositing of a whole window costs several
  // times what drawing without it does; with hardware, keep WebKit's own choice. Transparent
  // windows are composited all the same: WebKit's drawing without compositing blends each update
  // over the window's last picture, so a spot that turns transparent keeps what was painted there
  // (a walking companion leaves a trail of copies). They are told to recomposite only what changed.
  settings_ = page_settings();
  clear_settings_ = page_settings();
  const bool software = is_software_renderer(probe_gl_renderer());
  // llvmpipe's default of a rasteriser thread per core costs far more processor time than it saves
  // on one small stage; set before any web view so every web process inherits it.
  if (auto threads = software_raster_threads(software, std::getenv("LP_NUM_THREADS"))) {
    // The last argument keeps a value that is already in the environment, in line with the check
    // in software_raster_threads().
    g_setenv("LP_NUM_THREADS", threads->c_str(), FALSE);
  }
  if (software) {
    webkit_settings_set_hardware_acceleration_policy(settings_.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_hardware_acceleration_policy(clear_settings_.get(),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
    enable_feature(clear_settings_.get(), "UseDamagingInformationForCompositing");
  }

  // The pattern limits both scripts to pages of our own origin. The list ends with a null, as
  // WebKit expects.
  const std::string allow = std::string(kOrigin) + "/*";
  const char* allow_list[] = {allow.c_str(), nullptr};
  // The bridge goes into the top frame only, so frames embedded in a page do not get it, and it
  // runs at document start so it is there before the page's own scripts.
  script_ = webkit_user_script_new(bridge_script_.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  no_menu_script_ = webkit_user_script_new(kNoContextMenuScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  return {};
}

void GtkApp::serve_request(WebKitURISchemeRequest* request) {
  // A request whose view is not in windows_ is still served, but with an empty header hook. The
  // hook is static, which keeps the reference to it valid.
  Window* w = find_view(webkit_uri_scheme_request_get_web_view(request));
  static const HeaderHook kNone;
  Response r = serve(webkit_uri_scheme_request_get_uri(request), w ? w->options.header_hook : kNone);
  // Copies the body, so the response stream does not depend on r, which ends with this function
  // while WebKit may still be reading.
  GBytes* bytes = g_bytes_new(r.body.data(), r.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(r.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status), r.reason.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : r.headers) {
    // WebKit takes the content type from a field of its own, so this header is handed over there
    // and also stays in the header list. The name is compared with its case.
    if (name == "Content-Type") {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // WebKit holds the references it needs after the finish call; these release the ones made here.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void GtkApp::on_script_message(const std::string& label, WebKitWebView* view, JSCValue* value,
                               WebKitScriptMessageReply* reply) {
  // The label is the one given to this web view; a page that is not ours gets nothing.
  const char* uri = webkit_web_view_get_uri(view);
  // The page's address and the message are judged and copied now, because the view may have moved
  // to another page by the time the queued task runs.
  std::string text;
  bool ok = our_page(uri) && jsc_value_is_string(value);
  if (ok) {
    gchar* s = jsc_value_to_string(value);
    text = s;
    g_free(s);
  }
  // Both references are taken before queueing and given up at the end of the task, on the refused
  // path too.
  g_object_ref(value);  // keeps its JavaScript context for the answer
  webkit_script_message_reply_ref(reply);
  // The command runs outside the WebKit signal, on the main loop's next turn.
  queue_task([this, label, text, ok, value, reply] {
    // Works while the task runs: it captures by reference and uses value and reply, which are
    // released right after. on_page_message() therefore has to call it before returning.
    auto answer = [&](const std::string& json) {
      JSCValue* v = jsc_value_new_string(jsc_value_get_context(value), json.c_str());
      webkit_script_message_reply_return_value(reply, v);
      g_object_unref(v);
    };
    // The window is looked up again because it may have been closed between the signal and this
    // turn of the loop. The page still gets a reply, so its call does not wait for ever.
    if (!ok || !find(label)) {
      answer(to_wire(Json{{"ok", false}, {"error", "not a page of this program"}}));
    } else {
      on_page_message(label, text, answer);
    }
    webkit_script_message_reply_unref(reply);
    g_object_unref(value);
  });
}

// The handlers receive the Window as raw data and reach the app through the "wob-app" entry on the
// GTK window, so create_window() must set that entry before it calls this.
void GtkApp::connect_view_signals(Window& w) {
  // The signal's detail must be the same name under which create_window() registered the message
  // handler, or no message arrives.
  g_signal_connect(w.content.get(), ("script-message-with-reply-received::" + std::string(kBridgeHandlerName)).c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer data) -> gboolean {
                     auto* w = static_cast<Window*>(data);
                     auto* app = static_cast<GtkApp*>(g_object_get_data(G_OBJECT(w->window), "wob-app"));
                     app->on_script_message(w->label, w->view, value, reply);
                     // Tells WebKit that the reply will be given later, through the reference
                     // on_script_message() took.
                     return TRUE;
                   }),
                   &w);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
                     auto* w = static_cast<Window*>(data);
                     auto* app = static_cast<GtkApp*>(g_object_get_data(G_OBJECT(w->window), "wob-app"));
                     // Listeners end when the new document replaces the old one, not when the load
                     // starts, so a navigation that is refused or cancelled before that leaves the
                     // current page's listeners working.
                     if (event == WEBKIT_LOAD_COMMITTED) app->forget_listeners(w->label);
                     // WebKit reports a finish after a failed load as well, so on_loaded does not
                     // prove that the page arrived.
                     if (event == WEBKIT_LOAD_FINISHED && w->options.on_loaded) {
                       const char* uri = webkit_web_view_get_uri(view);
                       w->options.on_loaded(uri ? uri : "");
                     }
                   }),
                   &w);
  if (!w.options.context_menu) {
    // The last word for a frame the script cannot reach (another origin's).
    g_signal_connect(w.view, "context-menu",
                     G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
                                    -> gboolean { return TRUE; }),
                     nullptr);
  }
  g_signal_connect(w.view, "notify::title", G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer data) {
                     auto* w = static_cast<Window*>(data);
                     const char* title = webkit_web_view_get_title(view);
                     if (w->options.on_title) w->options.on_title(title ? title : "");
                   }),
                   &w);
  g_signal_connect(w.view, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) -> gboolean {
                     auto* w = static_cast<Window*>(data);
                     if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
                       webkit_policy_decision_ignore(decision);  // pages never open windows
                       return TRUE;
                     }
                     // Returning FALSE leaves the decision to WebKit, and TRUE says it was made
                     // here. Response decisions, and navigations of a window without on_navigate,
                     // take the default.
                     if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !w->options.on_navigate) return FALSE;
                     auto* action = webkit_navigation_policy_decision_get_navigation_action(
                         WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                     const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
                     // A true answer lets the navigation go on; false cancels it and leaves the
                     // current page in place.
                     if (w->options.on_navigate(uri ? uri : "")) return FALSE;
                     webkit_policy_decision_ignore(decision);
                     return TRUE;
                   }),
                   &w);
  g_signal_connect(w.window, "configure-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
                     auto* w = static_cast<Window*>(data);
                     // Fires on resizes as well as moves, so the same position can be reported
                     // again. It is given in device pixels, as set_position() takes it: 150 at
                     // scale 2 is reported as 300.
                     if (w->options.on_moved) {
                       int x = 0;
                       int y = 0;
                       gtk_window_get_position(GTK_WINDOW(widget), &x, &y);
                       int s = gtk_widget_get_scale_factor(widget);
                       w->options.on_moved(x * s, y * s);
                     }
                     // Returning FALSE lets GTK go on to handle the event itself, which it needs
                     // for its own layout.
                     return FALSE;
                   }),
                   &w);
  g_signal_connect(w.window, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
                     auto* w = static_cast<Window*>(data);
                     auto* app = static_cast<GtkApp*>(g_object_get_data(G_OBJECT(widget), "wob-app"));
                     // The label is copied because the erase below frees the Window that holds it.
                     // Nothing may touch w after that.
                     std::string label = w->label;
                     app->forget_listeners(label);
                     app->windows_.erase(label);  // frees w
                   }),
                   &w);
}

// Bad labels are refused before anything is created, so those errors leave nothing to undo. The
// steps after that follow a fixed order: scripts and visual first, then the map entry and the
// signals, and the page load after them.
Status GtkApp::create_window(const WindowOptions& o) {
  assert(on_main_thread());
  if (o.label.empty()) return error("a window needs a label");
  if (windows_.count(o.label)) return error("a window labelled " + o.label + " exists");
  auto w = std::make_unique<Window>();
  w->label = o.label;
  w->options = o;
  w->content = adopt(webkit_user_content_manager_new());
  // The scripts are added before the page loads, since they are injected at document start and
  // would miss a document that had already begun.
  webkit_user_content_manager_add_script(w->content.get(), script_);
  if (!o.context_menu) webkit_user_content_manager_add_script(w->content.get(), no_menu_script_);
  webkit_user_content_manager_register_script_message_handler_with_reply(w->content.get(), kBridgeHandlerName,
                                                                         nullptr);
  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_set_data(G_OBJECT(w->window), "wob-app", this);
  GtkWindow* win = GTK_WINDOW(w->window);
  gtk_window_set_title(win, o.title.c_str());
  // Unlike set_size(), the options are in logical units and are not divided by the scale: a width
  // of 800 covers 1600 device pixels at scale 2.
  gtk_window_set_default_size(win, std::max(1, static_cast<int>(std::lround(o.width))),
                              std::max(1, static_cast<int>(std::lround(o.height))));
  if (!o.resizable) hold_size(win, static_cast<int>(std::lround(o.width)), static_cast<int>(std::lround(o.height)));
  gtk_window_set_decorated(win, o.decorations);
  gtk_window_set_keep_above(win, o.always_on_top);
  gtk_window_set_skip_taskbar_hint(win, o.skip_taskbar || accessory_);
  gtk_window_set_skip_pager_hint(win, o.skip_taskbar || accessory_);
  gtk_window_set_accept_focus(win, o.focus);
  gtk_window_set_focus_on_map(win, o.focus);
  // A position needs both coordinates; with one missing, the window manager places the window.
  // These too are logical units, unlike those of set_position().
  if (o.x && o.y) gtk_window_move(win, static_cast<int>(std::lround(*o.x)), static_cast<int>(std::lround(*o.y)));
  if (o.transparent) {
    // The visual has to be chosen before the window is realized. A screen without an alpha visual
    // keeps the default one.
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(w->window))) {
      gtk_widget_set_visual(w->window, rgba);
    }
    // Stops GTK from painting its theme background behind the transparent view.
    gtk_widget_set_app_paintable(w->window, TRUE);
  }
  // The context and the content manager can be set only at construction, so they are passed as
  // properties here.
  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                         w->content.get(), "settings", o.transparent ? clear_settings_.get() : settings_.get(),
                                         nullptr));
  if (o.transparent) {
    // The view paints an opaque background of its own by default; zero alpha lets the window's
    // transparency show through.
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(w->view, &clear);
  }
  gtk_container_add(GTK_CONTAINER(w->window), GTK_WIDGET(w->view));
  // The unique pointer is moved away on the next line, so the rest works through this reference to
  // the same object.
  Window& ref = *w;
  // The entry must exist before the load starts, because serve_request() finds the window's header
  // hook through the map.
  windows_.emplace(o.label, std::move(w));
  connect_view_signals(ref);
  // Creates the GDK window even for a window that stays hidden, so inner_rect() and outer_rect()
  // work before it is first shown.
  gtk_widget_realize(ref.window);
  // Leading slashes are dropped because one is added below: "/a.html" and "a.html" load the same
  // page, and an empty url loads the origin's root.
  std::string url = o.url;
  while (!url.empty() && url.front() == '/') url.erase(0, 1);
  webkit_web_view_load_uri(ref.view, (std::string(kOrigin) + "/" + url).c_str());
  if (o.visible) {
    gtk_widget_show_all(ref.window);
  } else {
    // Marks the view as shown while its window stays hidden, so showing the window later is enough
    // to bring up both.
    gtk_widget_show(GTK_WIDGET(ref.view));
  }
  return {};
}

}  // namespace

// Errors come back as results instead of ending the process, which is why the checking form of
// GTK's initialisation is used. The backend must be restricted before that call, as it opens the
// display.
Result<std::unique_ptr<App>> build(AppSpec spec) {
  // The desktop layer reads and shapes these windows through X11, so they live on X11 (XWayland
  // under a Wayland session).
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return error("no display to open windows on");
  if (!spec.pages) return error("no page table");
  // The bridge script is read before spec is moved into the app, which leaves spec without its
  // page table.
  auto bridge = spec.pages->read(kBridgeScriptPath);
  if (!bridge) return error("the page table has no bridge script: " + bridge.error());
  auto app = std::make_unique<GtkApp>(std::move(spec), std::move(bridge.value()));
  if (auto s = app->init(); !s) return error(s.error());
  return std::unique_ptr<App>(std::move(app));
}

}  // namespace wob::shell::gtk
