// What both shell backends share: the command bridge with its grant checks, the event bus, the
// scheme's answers from the page table, the plug-in configuration and the set-up step. A backend
// adds only the toolkit: windows, script evaluation, the loop, the tray.
#pragma once

#include <map>
#include <set>
#include <string>

#include "shell/pages.h"
#include "shell/shell.h"

namespace wob::shell {

// One answer of the wobblin scheme.
struct Response {
  int status = 200;
  std::string reason = "OK";
  Headers headers;  // Content-Type included
  std::string body;
};

// The answer a page's bridge message gets: JSON text {"ok":true,"value":…} or {"ok":false,"error":"…"}.
using BridgeReply = std::function<void(const std::string& json_text)>;

// The origin and scheme every embedded page lives under.
inline constexpr const char* kScheme = "wobblin";
inline constexpr const char* kOrigin = "wobblin://localhost";
// The table path of the page-side bridge, injected into the top frame of every page.
inline constexpr const char* kBridgeScriptPath = "/shell/bridge.js";
// The name of the script message handler the page-side bridge posts to.
inline constexpr const char* kBridgeHandlerName = "wobblin";

class AppBase : public App {
 public:
  explicit AppBase(AppSpec spec);

  const Json& plugin_config(const std::string& name) const override;
  void emit(const std::string& event, const Json& payload) override;
  void emit_to(const std::string& label, const std::string& event, const Json& payload) override;

  // Main thread. A message the page of window `label` posted to the bridge; the label is the one
  // the shell gave the calling web view. reply is called exactly once, before this returns.
  void on_page_message(const std::string& label, const std::string& text, const BridgeReply& reply);

  // Any thread. The answer to a request of a web view for uri, with the window's header hook.
  Response serve(const std::string& uri, const HeaderHook& hook) const;

  const AppSpec& spec() const { return spec_; }

 protected:
  // Runs the set-up step (main thread); its error is what stops the program.
  Status run_setup();
  // A window's page was replaced (reload, navigation) or the window is gone: its listeners end.
  void forget_listeners(const std::string& label);
  // Labels of the windows that exist now (main thread).
  virtual std::vector<std::string> window_labels() const = 0;

 private:
  Result<Json> dispatch(const std::string& label, const Json& message);
  Result<Json> invoke(const std::string& label, const Json& message);
  void deliver(const std::string& label, const std::string& event, const Json& payload);
  void deliver_all(const std::string& event, const Json& payload);

  AppSpec spec_;
  std::map<std::string, std::set<std::string>> listeners_;  // label -> events; main thread
};

// The script the shell evaluates in a page to hand it one event: fixed code and a JSON string
// literal that the page-side bridge parses, so nothing received is ever evaluated.
std::string event_script(const std::string& event, const Json& payload);

// Checks call arguments against a command's signature; the error is the text the page gets.
Status check_arguments(const std::string& command, const std::vector<ArgSpec>& signature,
                       const Json& args);

// True for event names the bus carries: non-empty, letters, digits and "-/:_" only.
bool valid_event_name(const std::string& event);

// JSON text as sent to a page: ASCII only, invalid UTF-8 replaced rather than thrown on.
std::string to_wire(const Json& value);

}  // namespace wob::shell
