// The page command dispatcher: every page command other than stage_post.
//
// Threads: main thread, inside the web view's message callback. Each command finishes before it
// returns; one that must wait or loop starts a thread of its own.
#include <cmath>
#include <optional>
#include <string>

#include "bar_place/bar_place.h"
#include "mac/autostart/login_item.h"
#include "main/catalogue.h"
#include "main/entry_points.h"
#include "main/process_state.h"
#include "stage/cast_state.h"
#include "stage/stage_menu.h"

namespace wob {
namespace {

using Json = nlohmann::json;

// A missing or mistyped argument, refused in the bridge's own words (the bridge checks them first;
// this keeps a direct call as safe).
Error bad_argument(const shell::CommandCall& call, const char* key, const char* type) {
  return error("invalid args `" + std::string(key) + "` for command `" + call.name + "`: expected " + type);
}

// Gives null both for a missing key and for arguments that are not an object. The pointer reaches
// into call.args, so it is good only while the call lives; the typed readers below return copies
// instead.
const Json* argument(const shell::CommandCall& call, const char* key) {
  if (!call.args.is_object()) return nullptr;
  auto it = call.args.find(key);
  return it == call.args.end() ? nullptr : &*it;
}

std::optional<std::string> text_argument(const shell::CommandCall& call, const char* key) {
  const Json* v = argument(call, key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<bool> bool_argument(const shell::CommandCall& call, const char* key) {
  const Json* v = argument(call, key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

// Accepts whole numbers as well as fractions: 300 and 300.5 both pass, the first converted to
// 300.0. A number sent as a string is refused.
std::optional<double> number_argument(const shell::CommandCall& call, const char* key) {
  const Json* v = argument(call, key);
  if (!v || !v->is_number()) return std::nullopt;
  return v->get<double>();
}

Error not_now() { return error("not now"); }

// The cast lock is held until the reply is built, so the away state cannot change halfway through
// under another holder of the lock. The function takes the lock itself, so call it without holding
// it.
Json stage_reply() {
  bool wanted = CompanionsShown.load() != 0;
  CastLock cast = lock_cast_state();
  return stage_state_reply(wanted, cast->away);
}

bool is_dock_word(const std::string& dock) {
  return dock == "left" || dock == "right" || dock == "top" || dock == "bottom";
}

}  // namespace

// Works as a chain of name checks, each branch returning its own result. Arguments are checked
// before the calling window, so a mistyped argument gets the precise message whichever window sent
// it; the window test still comes before any action. Keep that order in a new branch.
Result<Json> invoke_commands(shell::App& app, const shell::CommandCall& call) {
  const bool from_bar = call.window == "team";

  if (call.name == "stage_state") {
    if (!from_bar) return not_now();
    return stage_reply();
  }

  if (call.name == "stage_away") {
    std::optional<std::string> id = text_argument(call, "id");
    if (!id) return bad_argument(call, "id", "a string");
    std::optional<bool> away = bool_argument(call, "away");
    if (!away) return bad_argument(call, "away", "a boolean");
    if (!from_bar) return not_now();
    // Refused here so that set_away receives only ids from the catalogue.
    if (!find_character(*id)) return error("not one of ours");
    set_away(app, *id, *away);
    // Built after the change, so the page gets the new state in the same answer.
    return stage_reply();
  }

  if (call.name == "team_place") {
    std::optional<std::string> dock = text_argument(call, "dock");
    if (!dock) return bad_argument(call, "dock", "a string");
    std::optional<double> length = number_argument(call, "length");
    if (!length) return bad_argument(call, "length", "a number");
    // Both ends are allowed: 280 and 682 pass, 279.9 does not. NaN makes both range comparisons
    // false, so isfinite is what refuses it.
    if (!from_bar || !is_dock_word(*dock) || !std::isfinite(*length) || *length < 280 || *length > 682)
      return not_now();
    return team_place_request(app, *dock, *length);
  }

  if (call.name == "team_drag") {
    std::optional<double> grab_x = number_argument(call, "grabX");
    if (!grab_x) return bad_argument(call, "grabX", "a number");
    std::optional<double> grab_y = number_argument(call, "grabY");
    if (!grab_y) return bad_argument(call, "grabY", "a number");
    if (!from_bar) return not_now();
    team_drag_request(app, *grab_x, *grab_y);
    return Json(nullptr);
  }

  if (call.name == "get_autostart") {
    if (!from_bar) return not_now();
    Result<autostart::LoginItemForm> form = autostart::autostart_entry();
    // When no entry location can be found, the answer is false, not an error, so the page can
    // still show the switch as off.
    return Json(form.ok() && autostart::login_item_on(form.value()));
  }

  if (call.name == "set_autostart") {
    std::optional<bool> on = bool_argument(call, "on");
    if (!on) return bad_argument(call, "on", "a boolean");
    if (!from_bar) return not_now();
    Result<std::filesystem::path> executable = autostart::executable_path();
    if (!executable) return error(executable.error());
    Result<autostart::LoginItemForm> form = autostart::autostart_entry();
    // The form's own error is replaced by this fixed text, whereas the executable and write errors
    // are passed on as they are.
    if (!form) return error("no home folder");
    if (Status written = autostart::write_login_item(form.value(), executable.value(), *on); !written)
      return error(written.error());
    return Json(nullptr);
  }

  // Reached only when no branch above matched the name.
  return shell::unknown_command(call.name);
}

}  // namespace wob
