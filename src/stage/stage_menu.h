// Stage menu ids ("stage:<id>:<action>") from the tray and the pet menu: parsing against the
// catalogue, carrying the action out, the companions' tray submenus and the bar's cast reply.
//
// Threads: parse_stage_menu_id and stage_state_reply from any thread; the rest on the main thread
// (tray events and page commands arrive there).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/catalogue.h"
#include "shell/shell.h"

namespace wob {

struct StageAction {
  enum class Kind { command, away, hide, out, bar };
  Kind kind = Kind::command;
  CharacterRow character;
  std::string_view text;  // the command text, for Kind::command only
};

std::optional<StageAction> parse_stage_menu_id(std::string_view id);

// Failures are silent: a command without a stage window does nothing.
void run_stage_action(shell::App& app, const StageAction& action);

// Puts a companion away (true) or brings it out (false), retitles its tray item, refreshes the
// tray image. The stage thread notices at its next tick.
void set_away(shell::App& app, std::string_view id, bool away);

// One submenu per companion in catalogue order; records StageMenuItems (once per process).
std::vector<shell::MenuItem> build_stage_menu(shell::App& app);

// {"wanted": bool, "away": [catalogue ids put away, in catalogue order]}.
nlohmann::json stage_state_reply(bool wanted, const std::vector<std::string>& away);

// For each character, its id and the id of its away item in the tray menu; set once by
// build_stage_menu, empty before.
struct StageMenuItem {
  std::string character;
  std::string away_item;
};
using StageMenuItems = std::vector<StageMenuItem>;
const StageMenuItems& stage_menu_items();

// The body of the short thread started for the bar action: posts the bar's opening on its home
// page to the main thread and ends.
void open_bar_home_thread(shell::App& app);

}  // namespace wob
