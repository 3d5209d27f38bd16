/*
 * Turns what a page posts and what the program emits into checked calls, JSON replies and small
 * scripts. A page message is parsed in on_page_message, routed by dispatch and, for commands,
 * passed through grant and signature checks in invoke before the handler runs. Events go the other
 * way: deliver looks up the listeners that "listen" recorded for a label and hands a script to the
 * backend's eval. Page requests take a separate path, from URI to table path to Response, and
 * touch only the spec.
 */
#include "shell/app_base.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

namespace wob::shell {

Error unknown_command(const std::string& name) { return error("command " + name + " not found"); }

std::string to_wire(const Json& value) {
  return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

// Refuses names over 200 bytes as well. Explicit ranges keep the test independent of the locale.
bool valid_event_name(const std::string& event) {
  if (event.empty() || event.size() > 200) return false;
  for (unsigned char c : event) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Encodes twice: the inner to_wire makes the JSON text, the outer one turns that text into a
// quoted string literal. Event "tick" with payload 1 becomes {"event":"tick","payload":1}, then
// "{\"event\":\"tick\",\"payload\":1}" as the call's argument. The && guard makes the script do
// nothing in a page where the bridge has not been installed.
std::string event_script(const std::string& event, const Json& payload) {
  Json message = {{"event", event}, {"payload", payload}};
  return "window.__wobblinShellDeliver&&window.__wobblinShellDeliver(" + to_wire(Json(to_wire(message))) + ")";
}

namespace {

const char* type_name(ArgType t) {
  switch (t) {
    case ArgType::string: return "a string";
    case ArgType::number: return "a number";
    case ArgType::boolean: return "a boolean";
    case ArgType::object: return "an object";
    case ArgType::array: return "an array";
    case ArgType::any: return "a value";
  }
  return "a value";
}

bool has_type(const Json& v, ArgType t) {
  switch (t) {
    case ArgType::string: return v.is_string();
    case ArgType::number: return v.is_number();
    case ArgType::boolean: return v.is_boolean();
    case ArgType::object: return v.is_object();
    case ArgType::array: return v.is_array();
    case ArgType::any: return true;
  }
  return false;
}

// Value of one hex digit, or -1 for any other character, which page_path tests before combining
// two digits.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The table path of a request: the URI must be under our origin; query and fragment are cut;
// escapes are decoded. Nothing for a malformed path (a bad escape, a NUL, a "..").
enum class PathError { foreign, malformed };
// why has meaning only while path is empty; serve turns malformed into 400 and foreign into 404.
struct PagePath {
  std::optional<std::string> path;
  PathError why = PathError::foreign;
};

PagePath page_path(const std::string& uri) {
  const std::string prefix = std::string(kOrigin) + "/";
  if (uri.compare(0, prefix.size(), prefix) != 0) return {};
  std::string raw = uri.substr(prefix.size() - 1);
  raw = raw.substr(0, raw.find_first_of("?#"));
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out += raw[i];
      continue;
    }
    // An escape needs two more characters: in "/%4" the percent sign is at 1, and 1 + 2 reaches
    // the size 3, so it is refused.
    if (i + 2 >= raw.size()) return {std::nullopt, PathError::malformed};
    int hi = hex(raw[i + 1]), lo = hex(raw[i + 2]);
    if (hi < 0 || lo < 0) return {std::nullopt, PathError::malformed};
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Tested on the decoded text, so dots written as "%2e%2e" are caught like plain ones.
  if (out.find('\0') != std::string::npos || out.find("/../") != std::string::npos ||
      out.ends_with("/..") || out.find("/./") != std::string::npos) {
    return {std::nullopt, PathError::malformed};
  }
  return {out, PathError::foreign};
}

// An error answer with an empty body: it lands in transparent frames over the user's desktop
// (a companion whose page is missing), where any text would show; the status says it all.
Response plain(int status, std::string reason) {
  Response r;
  r.status = status;
  r.reason = std::move(reason);
  r.headers["Content-Type"] = "text/plain; charset=utf-8";
  return r;
}

Json ok_reply(const Json& value) { return Json{{"ok", true}, {"value", value}}; }
Json error_reply(const std::string& text) { return Json{{"ok", false}, {"error", text}}; }

}  // namespace

// Stops at the first mismatch, in signature order. An optional argument may be left out, but once
// present, even as null, it must have its type. Keys that the signature does not name are not
// reported.
Status check_arguments(const std::string& command, const std::vector<ArgSpec>& signature,
                       const Json& args) {
  if (!args.is_object()) return error("command " + command + ": the arguments must be an object");
  for (const auto& spec : signature) {
    auto it = args.find(spec.name);
    if (it == args.end()) {
      if (spec.optional) continue;
      return error("command " + command + " missing required key " + spec.name);
    }
    if (!has_type(*it, spec.type)) {
      return error("invalid args `" + spec.name + "` for command `" + command + "`: expected " +
                   type_name(spec.type));
    }
  }
  return {};
}

// Anything but an object becomes an empty one, so plugin_config answers null for every name in
// that case.
AppBase::AppBase(AppSpec spec) : spec_(std::move(spec)) {
  if (!spec_.plugins.is_object()) spec_.plugins = Json::object();
}

// The static null gives a missing name something that outlives the call, since the result is a
// reference.
const Json& AppBase::plugin_config(const std::string& name) const {
  static const Json kNull;
  auto it = spec_.plugins.find(name);
  return it == spec_.plugins.end() ? kNull : *it;
}

// Having no set-up step counts as success. A standard exception becomes an ordinary error, so the
// backend has one failure path to handle.
Status AppBase::run_setup() {
  if (!spec_.setup) return {};
  try {
    return spec_.setup(*this);
  } catch (const std::exception& e) {
    return error(e.what());
  }
}

void AppBase::forget_listeners(const std::string& label) { listeners_.erase(label); }

// The lambda copies its arguments because the task may run on the main thread after the caller has
// returned. listeners_ is therefore read there and needs no lock.
void AppBase::emit(const std::string& event, const Json& payload) {
  post([this, event, payload] { deliver_all(event, payload); });
}

void AppBase::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  post([this, label, event, payload] { deliver(label, event, payload); });
}

// A window that is not listening for the event is skipped silently. The result of eval is dropped,
// so one failing window does not keep deliver_all from reaching the next.
void AppBase::deliver(const std::string& label, const std::string& event, const Json& payload) {
  auto it = listeners_.find(label);
  if (it == listeners_.end() || !it->second.count(event)) return;
  (void)eval(label, event_script(event, payload));
}

void AppBase::deliver_all(const std::string& event, const Json& payload) {
  for (const auto& label : window_labels()) deliver(label, event, payload);
}

// result starts as the malformed error, which stands when the text does not parse (parse yields a
// discarded value instead of throwing) or is not an object. Exceptions from dispatch, such as "op"
// holding a number, also become errors, so control always comes down to the single reply.
void AppBase::on_page_message(const std::string& label, const std::string& text,
                              const BridgeReply& reply) {
  Json message = Json::parse(text, nullptr, false);
  Result<Json> result = error("malformed bridge message");
  if (message.is_object()) {
    try {
      result = dispatch(label, message);
    } catch (const std::exception& e) {
      result = error(std::string("bridge call failed: ") + e.what());
    }
  }
  reply(to_wire(result ? ok_reply(result.value()) : error_reply(result.error())));
  // Closing comes after the answer, so the page's promise settles before its window goes.
  if (result && message.value("op", "") == "close") close_window(label);
}

// A window without an entry in grants gets the empty Grant and is denied every operation.
// Permission is tested before the event name. Success without a value returns null, which the page
// sees as {"ok":true,"value":null}.
Result<Json> AppBase::dispatch(const std::string& label, const Json& message) {
  const std::string op = message.value("op", "");
  static const Grant kNothing;
  auto g = spec_.grants.find(label);
  const Grant& grant = g == spec_.grants.end() ? kNothing : g->second;
  auto allowed = [&](const char* permission) -> Status {
    if (grant.permissions.count(permission)) return {};
    return error(std::string(permission) + " not allowed on window \"" + label + "\"");
  };
  auto event_of = [&]() -> Result<std::string> {
    auto it = message.find("event");
    if (it == message.end() || !it->is_string() || !valid_event_name(it->get<std::string>())) {
      return error("invalid event name");
    }
    return it->get<std::string>();
  };
  if (op == "invoke") return invoke(label, message);
  if (op == "listen" || op == "unlisten") {
    if (auto s = allowed(op == "listen" ? kEventListen : kEventUnlisten); !s) return error(s.error());
    auto event = event_of();
    if (!event) return error(event.error());
    if (op == "listen") {
      // A set holds the names, so listening twice is one subscription and a single unlisten ends
      // it.
      listeners_[label].insert(event.value());
    } else if (auto it = listeners_.find(label); it != listeners_.end()) {
      it->second.erase(event.value());
    }
    return Json(nullptr);
  }
  if (op == "emit" || op == "emit_to") {
    if (auto s = allowed(op == "emit" ? kEventEmit : kEventEmitTo); !s) return error(s.error());
    auto event = event_of();
    if (!event) return error(event.error());
    Json payload = message.contains("payload") ? message["payload"] : Json(nullptr);
    // Delivers directly instead of through post, since page messages already arrive on the main
    // thread; the scripts are handed to eval before the sender gets its reply. A target that is
    // not listening, or does not exist, still counts as success.
    if (op == "emit") {
      deliver_all(event.value(), payload);
    } else {
      auto target = message.find("target");
      if (target == message.end() || !target->is_string()) return error("invalid target window");
      deliver(target->get<std::string>(), event.value(), payload);
    }
    return Json(nullptr);
  }
  // Checks the permission only; on_page_message does the closing once the reply is out.
  if (op == "close") {
    if (auto s = allowed(kWindowClose); !s) return error(s.error());
    return Json(nullptr);
  }
  return error("unknown bridge operation");
}

// The grant is checked before the command table, so an ungranted name gets the same denial whether
// or not the command exists. "not found" is left for a granted name that has no signature, or for
// a spec without a handler.
Result<Json> AppBase::invoke(const std::string& label, const Json& message) {
  auto n = message.find("name");
  if (n == message.end() || !n->is_string()) return error("invalid command name");
  const std::string name = n->get<std::string>();
  auto g = spec_.grants.find(label);
  if (g == spec_.grants.end() || !g->second.commands.count(name)) {
    return error(name + " not allowed on window \"" + label + "\"");
  }
  auto sig = spec_.commands.find(name);
  if (sig == spec_.commands.end() || !spec_.handler) return unknown_command(name);
  Json args = message.contains("args") ? message["args"] : Json::object();
  // A call with missing or null args is treated as {}, so commands without required arguments can
  // be called bare.
  if (args.is_null()) args = Json::object();
  if (auto s = check_arguments(name, sig->second, args); !s) return error(s.error());
  try {
    return spec_.handler(CommandCall{label, name, std::move(args)});
  } catch (const std::exception& e) {
    return error("command " + name + " failed: " + e.what());
  }
}

// Error answers return before the hook. For a page the hook runs last, so it can replace the
// headers set here, the policy included.
Response AppBase::serve(const std::string& uri, const HeaderHook& hook) const {
  PagePath p = page_path(uri);
  if (!p.path) return p.why == PathError::malformed ? plain(400, "Bad Request") : plain(404, "Not Found");
  const std::string& path = *p.path;
  if (!spec_.pages || !spec_.pages->find(path)) return plain(404, "Not Found");
  auto bytes = spec_.pages->read(path);
  if (!bytes) return plain(500, "Internal Server Error");
  Response r;
  r.body = std::move(bytes.value());
  r.headers["Content-Type"] = std::string(content_type(path));
  if (path.ends_with(".html")) r.headers["Content-Security-Policy"] = spec_.csp;
  if (hook) hook(path, r.headers);
  return r;
}

}  // namespace wob::shell
