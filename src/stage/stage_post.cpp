/*
 * Checks each message the stage page posts and stores it in the state that the stage loop reads.
 * stage_post sends "tag" and "tagzones" to tag_message under the Play Tag lock, and every other
 * name to menu_message, which takes the menu lock itself. Work that must run without a lock comes
 * back as a function, which stage_post calls last. A refused message returns an error and leaves
 * the stored state as it was.
 */
#include "stage/stage_post.h"

#include <cmath>

#include "stage/stage_log.h"

namespace wob::stage {
namespace {

constexpr uint64_t kLeaseMs = 2000;
constexpr uint64_t kRenewalJitterMs = 900;

// Times are unsigned: without the test, a now of 5 and a then of 8 would wrap to a huge age
// instead of 0.
uint64_t since(uint64_t now, uint64_t then) { return now < then ? 0 : now - then; }

// The value rule of "tag": [0] is a release, [1, n] a renewal (n a non-negative integer).
enum class TagMessage { release, renewal, bad };

TagMessage parse_tag(const Json& v) {
  if (!v.is_array() || v.empty() || !v[0].is_number_integer()) return TagMessage::bad;
  if (v.size() == 1) return v[0] == 0 ? TagMessage::release : TagMessage::bad;
  // The unsigned test comes first because a value above the int64_t range could turn negative in
  // the conversion. The value of n is not used further.
  if (v.size() == 2 && v[0] == 1 && v[1].is_number_integer() &&
      (v[1].is_number_unsigned() || v[1].get<int64_t>() >= 0)) {
    return TagMessage::renewal;
  }
  return TagMessage::bad;
}

Result<Json> tag_message(const std::string& name, const Json& v, TagState* tag, uint64_t now) {
  if (name == "tagzones") {
    if (!v.is_array() || v.size() > 48) return error("tagzones: a list of at most 48");
    auto boxes = parse_boxes(v);
    if (!boxes) return error("tagzones: each four numbers, x0 <= x1, y0 <= y1");
    // Stored whether or not a lease is running; the stage loop copies zones only while one is.
    tag->zones = std::move(*boxes);
    return Json(nullptr);
  }
  auto kind = parse_tag(v);
  if (kind == TagMessage::bad) return error("tag: [1, n] or [0]");
  // Release is tested before the over flag, so [0] is accepted in every state, while [1, n] is
  // refused once the round is over.
  if (kind == TagMessage::release) {
    tag->clear();
  } else if (tag->over) {
    return error("tag: the five minutes are over");
  } else if (tag->running) {
    // Renewals closer than 900 ms to the last one are accepted without effect, so a page's
    // jitter never moves the deadline twice in a row.
    if (since(now, tag->last_renewal) >= kRenewalJitterMs) {
      // For a lease started at 10000 the deadline is 12000. A renewal at 10500 changes nothing;
      // one at 10900 moves the deadline to 12900.
      tag->deadline = now + kLeaseMs;
      tag->last_renewal = now;
    }
  } else {
    tag->running = true;
    // Set only here: renewals leave it alone, so the stage loop's cap counts from the first [1, n]
    // however often the page renews.
    tag->started = now;
    tag->other_app_seen = false;
    tag->other_app_pid = 0;
    tag->deadline = now + kLeaseMs;
    tag->last_renewal = now;
  }
  return Json(nullptr);
}

Result<Json> boxes_message(const Json& v, std::vector<BodyBox>& into) {
  if (!v.is_array() || v.size() > 8) return error("rects: a list of at most eight");
  auto boxes = parse_boxes(v);
  if (!boxes) return error("rects: each four numbers, x0 <= x1, y0 <= y1");
  // Replaced only after the whole list has parsed, so a bad list keeps the old boxes; an empty
  // list clears them.
  into = std::move(*boxes);
  return Json(nullptr);
}

// Every message but "tag" and "tagzones": the change is made under the MenuState lock; what
// must run without locks is handed back.
Result<Json> menu_message(const std::string& name, const Json& v, const StagePostContext& context,
                          std::function<void()>& after) {
  // The temporary lock lives until the end of the full expression, so it covers the parsing and
  // the assignment in boxes_message.
  if (name == "rects") return boxes_message(v, lock_menu_state()->rects);
  if (name == "grab" || name == "poll") {
    if (!v.is_boolean()) return error("a yes or no");
    auto menu = lock_menu_state();
    (name == "grab" ? menu->grab : menu->poll) = v.get<bool>();
    return Json(nullptr);
  }
  if (name == "ready") {
    {
      auto menu = lock_menu_state();
      menu->ready = true;
      menu->menu_box.reset();
    }
    // Deferred so that the tag lock is taken only after the menu lock is gone; the two are never
    // held together.
    after = [] { lock_tag_state()->clear(); };
    return Json(nullptr);
  }
  if (name == "menubox") {
    if (v.is_null()) {
      lock_menu_state()->menu_box.reset();
      return Json(nullptr);
    }
    auto box = parse_box(v);
    if (!box) return error("menubox: four numbers, x0 <= x1, y0 <= y1, or null");
    auto menu = lock_menu_state();
    menu->menu_box = *box;
    ++menu->menu_box_changes;
    return Json(nullptr);
  }
  if (name == "menumove") {
    auto box = parse_box(v);
    if (!box) return error("menumove: four numbers, x0 <= x1, y0 <= y1");
    auto menu = lock_menu_state();
    // A move that arrives after the menu has closed must not open it again.
    if (menu->menu_box) menu->menu_box = *box;
    return Json(nullptr);
  }
  if (name == "choose") {
    // A value that is not text, or a context without classify, counts as not_a_stage_item and is
    // refused below, so the later get<std::string> sees only text.
    auto kind = v.is_string() && context.menu.classify ? context.menu.classify(v.get<std::string>())
                                                        : PetMenuAccess::Kind::not_a_stage_item;
    if (kind == PetMenuAccess::Kind::not_a_stage_item) {
      return error("choose: a menu item of a stage character");
    }
    if (kind == PetMenuAccess::Kind::not_a_pet_item) return error("choose: not a pet menu item");
    lock_menu_state()->menu_box.reset();
    // Run after the menu lock is released, so the action may take the stage locks itself.
    if (context.menu.run) after = [run = context.menu.run, id = v.get<std::string>()] { run(id); };
    return Json(nullptr);
  }
  if (name == "log") {
    if (!v.is_string()) return error("log: text");
    if (context.write_log) {
      after = [write = context.write_log, line = stage_log_line(v.get_ref<const std::string&>())] {
        write(line);
      };
    }
    return Json(nullptr);
  }
  return error("not a stage message: " + name);
}

}  // namespace

std::optional<BodyBox> parse_box(const Json& value) {
  if (!value.is_array() || value.size() != 4) return std::nullopt;
  double n[4];
  for (int i = 0; i < 4; ++i) {
    if (!value[i].is_number()) return std::nullopt;
    n[i] = value[i].get<double>();
    if (!std::isfinite(n[i])) return std::nullopt;
  }
  // The order is x0, x1, y0, y1: [10, 40, 5, 25] passes, while [10, 5, 40, 25] fails because 10 >
  // 5. Equal edges are allowed.
  if (!(n[0] <= n[1]) || !(n[2] <= n[3])) return std::nullopt;
  return BodyBox{n[0], n[1], n[2], n[3]};
}

std::optional<std::vector<BodyBox>> parse_boxes(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<BodyBox> boxes;
  boxes.reserve(value.size());
  for (const auto& element : value) {
    auto box = parse_box(element);
    // One bad element refuses the whole list, so callers never see part of it.
    if (!box) return std::nullopt;
    boxes.push_back(*box);
  }
  return boxes;
}

Result<Json> stage_post(const std::string& window, const std::string& name, const Json& v,
                        const StagePostContext& context) {
  if (window != "stage") return error("not now");
  // The clock is read under the Play Tag lock, so a renewal is ordered with the stage thread's
  // lease checks; for every other name that lock is let go before the menu lock is taken.
  {
    auto tag = lock_tag_state();
    uint64_t now = context.now();
    // The pointer to the tag state is valid only while this lock is held, and tag_message finishes
    // before the return releases it.
    if (name == "tag" || name == "tagzones") return tag_message(name, v, &*tag, now);
  }
  std::function<void()> after;
  auto reply = menu_message(name, v, context, after);
  if (after) after();  // every lock is released by now
  return reply;
}

}  // namespace wob::stage
