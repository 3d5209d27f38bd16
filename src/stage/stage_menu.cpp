/*
 * Turns a stage menu id into an action on one companion, and keeps the tray's away titles in step
 * with the cast's away list. parse_stage_menu_id checks an id against the catalogue and
 * run_stage_action carries out the result; the away, hide and out actions all end in set_away.
 * build_stage_menu publishes the list of away items through g_menu_items, and until then set_away
 * changes the cast but retitles nothing.
 */
#include "stage/stage_menu.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

#include "bar_place/bar_place.h"
#include "main/tray.h"
#include "stage/cast_state.h"

namespace wob {
namespace {

constexpr std::string_view kPrefix = "stage:";

std::string menu_id(std::string_view character, std::string_view action) {
  std::string id(kPrefix);
  id.append(character).append(":").append(action);
  return id;
}

std::string away_title(const CharacterRow& row, bool away) {
  std::string name(row.name);
  return away ? "Bring " + name + " out" : "Put " + name + " away";
}

// Set once when the tray is built; read afterwards on the main thread only.
std::atomic<const StageMenuItems*> g_menu_items{nullptr};

// Takes the cast lock and gives it back on return, so a caller may go on to set_away, which takes
// the same lock.
bool is_away(std::string_view id) {
  CastLock cast = lock_cast_state();
  return std::find(cast->away.begin(), cast->away.end(), id) != cast->away.end();
}

}  // namespace

// The first colon after the prefix ends the character id, so "stage:a:b:c" is looked up as
// character "a" with action "b:c". An unknown character or action gives nullopt.
std::optional<StageAction> parse_stage_menu_id(std::string_view id) {
  if (!id.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = id.substr(kPrefix.size());
  size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::optional<CharacterRow> character = find_character(rest.substr(0, colon));
  if (!character) return std::nullopt;
  std::string_view action = rest.substr(colon + 1);

  using Kind = StageAction::Kind;
  if (action == "out") return StageAction{Kind::out, *character, {}};
  if (action == "bar") return StageAction{Kind::bar, *character, {}};
  if (action == "away") return StageAction{Kind::away, *character, {}};
  if (action == "hide") return StageAction{Kind::hide, *character, {}};
  // Only commands of this character's own kind match. The four fixed actions are tested first, so
  // a command with one of those ids would never be reached.
  for (const StageCommandRow& row : commands_for_kind(character->kind))
    if (row.id == action) return StageAction{Kind::command, *character, row.text};
  return std::nullopt;
}

void run_stage_action(shell::App& app, const StageAction& action) {
  using Kind = StageAction::Kind;
  switch (action.kind) {
    case Kind::away:
      set_away(app, action.character.id, !is_away(action.character.id));
      return;
    case Kind::hide:
      set_away(app, action.character.id, true);
      return;
    case Kind::out:
      set_away(app, action.character.id, false);
      return;
    case Kind::bar:
      try {
        // std::thread copies its arguments, hence std::ref; the app must outlive the detached
        // thread.
        std::thread(open_bar_home_thread, std::ref(app)).detach();
      } catch (const std::system_error& e) {
        std::fprintf(stderr, "failed to spawn thread: %s\n", e.what());
        std::abort();
      }
      return;
    case Kind::command: {
      if (!app.has_window("stage")) return;
      // Both texts are catalogue data today; escaping keeps the script sound whatever they hold.
      std::string script = "window.stageCommand && stageCommand(" +
                           nlohmann::json(std::string(action.character.id)).dump() + "," +
                           nlohmann::json(std::string(action.text)).dump() + ")";
      (void)app.eval("stage", script);
      return;
    }
  }
}

void set_away(shell::App& app, std::string_view id, bool away) {
  {
    CastLock cast = lock_cast_state();
    // Erasing before appending keeps an id in the list at most once, however often it is put away.
    std::erase(cast->away, id);
    if (away) cast->away.emplace_back(id);
  }
  // The cast lock is released by here, so the tray calls run without it.
  const StageMenuItems* items = g_menu_items.load();
  std::optional<CharacterRow> row = find_character(id);
  if (items && row)
    for (const StageMenuItem& item : *items)
      if (item.character == id) (void)app.set_menu_item_text(item.away_item, away_title(*row, away));
  refresh_tray_icon(app);
}

std::vector<shell::MenuItem> build_stage_menu(shell::App&) {
  std::vector<shell::MenuItem> submenus;
  auto items = std::make_unique<StageMenuItems>();
  for (const CharacterRow& row : catalogue()) {
    shell::MenuItem submenu = menu_item("", std::string(row.name));
    for (const StageCommandRow& command : commands_for_kind(row.kind)) {
      // Only the tray leaves it out; parse_stage_menu_id still accepts its id.
      if (command.id == "come") continue;  // the cat's "Come here" belongs to the pet menu only
      submenu.children.push_back(menu_item(menu_id(row.id, command.id), std::string(command.label)));
    }
    submenu.children.push_back(menu_separator());
    std::string away_item = menu_id(row.id, "away");
    submenu.children.push_back(menu_item(away_item, away_title(row, false)));
    items->push_back({std::string(row.id), away_item});
    submenus.push_back(std::move(submenu));
  }
  const StageMenuItems* expected = nullptr;
  // The first call publishes its list and gives up ownership, so the pointer stays valid for the
  // rest of the process. A later call finds a non-null pointer, and its own list is freed on
  // return.
  if (g_menu_items.compare_exchange_strong(expected, items.get())) items.release();
  return submenus;
}

// Walking the catalogue instead of the away list gives catalogue order, drops unknown ids and
// lists a repeated one once.
nlohmann::json stage_state_reply(bool wanted, const std::vector<std::string>& away) {
  nlohmann::json ids = nlohmann::json::array();
  for (const CharacterRow& row : catalogue())
    if (std::find(away.begin(), away.end(), row.id) != away.end()) ids.push_back(row.id);
  return {{"wanted", wanted}, {"away", ids}};
}

const StageMenuItems& stage_menu_items() {
  static const StageMenuItems empty;
  const StageMenuItems* items = g_menu_items.load();
  return items ? *items : empty;
}

void open_bar_home_thread(shell::App& app) {
  app.post([&app] { open_bar_home(app); });
}

}  // namespace wob
