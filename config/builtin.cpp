/*
 * Turns the two compiled-in JSON texts into checked structures: the application's settings, and
 * what each window may call. Both parsers read a document parsed without exceptions and stop at
 * the first fault with an error text, so a caller gets a complete result or none.
 * parse_permissions enters the command signatures before it resolves window grants, because a
 * grant is accepted only for a command already entered. The two functions at the end parse afresh
 * on each call and cache nothing.
 */
#include "config/builtin.h"

#include <array>
#include <exception>

namespace wob::config {

extern const char kAppJson[];
extern const char kPermissionsJson[];

namespace {

using shell::Json;

Result<std::string> text_at(const Json& doc, const Json::json_pointer& at) {
  // contains() has to come first: reading an absent path through a const document is undefined in
  // nlohmann::json. Nothing is converted, so a version written as the number 3 is an error.
  if (!doc.contains(at) || !doc[at].is_string() || doc[at].get<std::string>().empty()) {
    return error("configuration: " + at.to_string() + " must be a non-empty text");
  }
  return doc[at].get<std::string>();
}

Result<shell::ArgType> arg_type(const std::string& word) {
  static const std::array<std::pair<const char*, shell::ArgType>, 6> kTypes{{
      {"string", shell::ArgType::string},
      {"number", shell::ArgType::number},
      {"boolean", shell::ArgType::boolean},
      {"object", shell::ArgType::object},
      {"array", shell::ArgType::array},
      {"any", shell::ArgType::any},
  }};
  for (const auto& [name, type] : kTypes) {
    if (word == name) return type;
  }
  return error("permissions: unknown argument type " + word);
}

// Compares text, not pointers. A permission the shell does not define fails the parse instead of
// ending up in a grant.
bool known_shell_permission(const std::string& p) {
  for (const char* k : {shell::kEventListen, shell::kEventUnlisten, shell::kEventEmit,
                        shell::kEventEmitTo, shell::kWindowClose}) {
    if (p == k) return true;
  }
  return false;
}

Result<std::vector<std::string>> texts(const Json& list, const std::string& where) {
  if (!list.is_array()) return error("permissions: " + where + " must be a list");
  std::vector<std::string> out;
  for (const auto& v : list) {
    if (!v.is_string()) return error("permissions: " + where + " must list texts");
    out.push_back(v.get<std::string>());
  }
  return out;
}

}  // namespace

Result<BuiltinConfig> parse_config(std::string_view json_text) {
  // With exceptions off, broken JSON gives a discarded value, which is not an object, so one test
  // covers bad syntax and a wrong top level. It also guards the value() calls below, which throw
  // on a non-object.
  Json doc = Json::parse(json_text, nullptr, false);
  if (!doc.is_object()) return error("configuration: not a JSON object");
  BuiltinConfig c;
  struct Field {
    std::string* into;
    const char* at;
  };
  for (auto [into, at] : {Field{&c.product_name, "/productName"}, Field{&c.version, "/version"},
                          Field{&c.identifier, "/identifier"}, Field{&c.csp, "/app/security/csp"},
                          Field{&c.page_root, "/build/pageRoot"},
                          Field{&c.minimum_system_version, "/bundle/macOS/minimumSystemVersion"}}) {
    auto v = text_at(doc, Json::json_pointer(at));
    if (!v) return error(v.error());
    *into = v.value();
  }
  const Json::json_pointer windows("/app/windows");
  // An absent list and [] pass; null, {} and a list with one entry are refused.
  if (doc.contains(windows) && !(doc[windows].is_array() && doc[windows].empty())) {
    return error("configuration: windows are created at run time, none may be declared");
  }
  auto icons = texts(doc.value(Json::json_pointer("/bundle/icon"), Json::array()), "bundle icons");
  if (!icons) return error(icons.error());
  c.bundle_icons = icons.value();
  c.plugins = doc.value("plugins", Json::object());
  if (!c.plugins.is_object()) return error("configuration: plugins must be an object");
  return c;
}

Result<Permissions> parse_permissions(std::string_view json_text) {
  Json doc = Json::parse(json_text, nullptr, false);
  if (!doc.is_object()) return error("permissions: not a JSON object");
  Permissions p;
  // value() returns a copy. It needs a name because items() only refers to the object it iterates
  // over, and a temporary could be gone before the loop runs.
  const Json commands = doc.value("commands", Json::object());
  if (!commands.is_object()) return error("permissions: commands must be an object");
  for (const auto& [name, args] : commands.items()) {
    if (!args.is_object()) return error("permissions: the arguments of " + name + " must be an object");
    // Indexing creates the entry even when the command takes no arguments, and the grant check
    // below relies on that entry.
    auto& sig = p.commands[name];
    for (const auto& [arg, type] : args.items()) {
      if (!type.is_string()) return error("permissions: the type of " + name + "." + arg + " must be a text");
      std::string word = type.get<std::string>();
      // "number?" becomes the word "number" with optional set; a lone "?" leaves an empty word,
      // which arg_type refuses.
      bool optional = word.ends_with("?");
      if (optional) word.pop_back();
      auto t = arg_type(word);
      if (!t) return error(t.error());
      sig.push_back(shell::ArgSpec{arg, t.value(), optional});
    }
  }
  const Json sets = doc.value("sets", Json::object());
  if (!sets.is_object()) return error("permissions: sets must be an object");
  const Json windows = doc.value("windows", Json::object());
  if (!windows.is_object()) return error("permissions: windows must be an object");
  for (const auto& [label, set_names] : windows.items()) {
    auto names = texts(set_names, "the grants of " + label);
    if (!names) return error(names.error());
    // A window with an empty list of sets still gets a grant, one that allows nothing.
    shell::Grant& grant = p.grants[label];
    for (const auto& set_name : names.value()) {
      auto set = sets.find(set_name);
      if (set == sets.end() || !set->is_object()) return error("permissions: no set " + set_name);
      auto commands = texts(set->value("commands", Json::array()), set_name + " commands");
      if (!commands) return error(commands.error());
      for (const auto& c : commands.value()) {
        // Each granted command needs a signature, even one with no arguments, so a misspelt name
        // in a set stops the parse.
        if (!p.commands.count(c)) return error("permissions: " + c + " has no argument list");
        grant.commands.insert(c);
      }
      auto perms = texts(set->value("permissions", Json::array()), set_name + " permissions");
      if (!perms) return error(perms.error());
      for (const auto& perm : perms.value()) {
        if (!known_shell_permission(perm)) return error("permissions: unknown shell permission " + perm);
        grant.permissions.insert(perm);
      }
    }
  }
  return p;
}

// The array converts to string_view through a char pointer, so its text must end in a NUL.
Result<BuiltinConfig> builtin_config() { return parse_config(kAppJson); }
Result<Permissions> builtin_permissions() { return parse_permissions(kPermissionsJson); }

}  // namespace wob::config
