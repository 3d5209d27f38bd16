/*
 * Posts named JSON messages to stage_post and checks both the error text it returns and what it
 * leaves in the menu and tag state. The fixture passes the clock, the log sink and the menu
 * callbacks in through a context, so a test moves time by hand and finds log lines and menu
 * actions in vectors. The two states are shared by all tests and reached only through locking
 * accessors, so SetUp resets them first. A named handle to either state has to go out of scope
 * before the next post, which is why some checks sit in their own braces.
 */
#include "stage/stage_post.h"

#include <gtest/gtest.h>

namespace {

using namespace wob::stage;
using Json = nlohmann::json;

class StagePost : public testing::Test {
 protected:
  void SetUp() override {
    reset_menu_state();
    lock_tag_state()->clear();
    // The lambda reads the member at the time of the call, so a test moves the clock by assigning
    // now_ between posts.
    ctx_.now = [this] { return now_; };
    ctx_.write_log = [this](const std::string& line) { lines_.push_back(line); };
    // The three kinds lead to three answers of "choose": a pet_item runs, not_a_pet_item is
    // refused with "not a pet menu item", and an id unknown here, such as "stage:nobody:hide", is
    // refused as no menu item of a stage character.
    ctx_.menu.classify = [](const std::string& id) {
      if (id == "stage:hero-korrin:jump" || id == "stage:cat-tufton:hide" ||
          id == "stage:bluebird:bar") {
        return PetMenuAccess::Kind::pet_item;
      }
      if (id == "stage:hero-korrin:away" || id == "stage:hero-korrin:out") {
        return PetMenuAccess::Kind::not_a_pet_item;
      }
      return PetMenuAccess::Kind::not_a_stage_item;
    };
    ctx_.menu.run = [this](const std::string& id) {
      // The action runs with every lock released: taking them here must not deadlock.
      lock_menu_state();
      // Each handle is a temporary that dies at the end of its statement, so the two locks are
      // taken one after the other and never held together here.
      lock_tag_state();
      ran_.push_back(id);
    };
  }

  // "" for success, else the error text.
  std::string post(const std::string& name, const Json& v, const std::string& window = "stage") {
    // A success has to carry JSON null; a message that began to return data would fail here.
    auto r = stage_post(window, name, v, ctx_);
    if (r) {
      EXPECT_TRUE(r.value().is_null());
      return "";
    }
    return r.error();
  }

  // In milliseconds: a tag posted at 10000 gets the deadline 12000.
  uint64_t now_ = 10000;
  StagePostContext ctx_;
  std::vector<std::string> lines_;
  std::vector<std::string> ran_;
};

TEST_F(StagePost, EveryBreachHasItsText) {
  struct Case {
    const char* name;
    Json v;
    const char* error;
  };
  // The order is x0, x1, y0, y1, so this box is valid: 0 <= 10 and 5 <= 20. The row {0, 10, 5, 2}
  // fails on its second pair.
  const Json box = {0, 10, 5, 20};
  // The long lists are one over their limits, 49 zones and 9 rects, and box[0] is the bare number
  // 0 rather than a list. [0.0] is refused although it equals zero, because tag wants integers.
  // One bad box refuses the whole list.
  const Case cases[] = {
      {"tag", Json::array({1, 1.5}), "tag: [1, n] or [0]"},
      {"tag", Json::array({1, -1}), "tag: [1, n] or [0]"},
      {"tag", Json::array({2, 1}), "tag: [1, n] or [0]"},
      {"tag", Json::array({0, 0}), "tag: [1, n] or [0]"},
      {"tag", Json::array(), "tag: [1, n] or [0]"},
      {"tag", "x", "tag: [1, n] or [0]"},
      {"tag", Json::array({0.0}), "tag: [1, n] or [0]"},
      {"tagzones", Json::array({box, {1, 0, 0, 0}}), "tagzones: each four numbers, x0 <= x1, y0 <= y1"},
      {"tagzones", Json(std::vector<Json>(49, box)), "tagzones: a list of at most 48"},
      {"tagzones", box[0], "tagzones: a list of at most 48"},
      {"rects", Json(std::vector<Json>(9, box)), "rects: a list of at most eight"},
      {"rects", Json::array({{0, 10, 5, 2}}), "rects: each four numbers, x0 <= x1, y0 <= y1"},
      {"rects", Json::array({{0, 10, 5}}), "rects: each four numbers, x0 <= x1, y0 <= y1"},
      {"rects", Json::array({{0, 10, "5", 6}}), "rects: each four numbers, x0 <= x1, y0 <= y1"},
      {"rects", nullptr, "rects: a list of at most eight"},
      {"grab", 1, "a yes or no"},
      {"poll", "true", "a yes or no"},
      {"menubox", Json::array({0, 1, 2}), "menubox: four numbers, x0 <= x1, y0 <= y1, or null"},
      {"menumove", nullptr, "menumove: four numbers, x0 <= x1, y0 <= y1"},
      {"choose", 5, "choose: a menu item of a stage character"},
      {"choose", "stage:nobody:hide", "choose: a menu item of a stage character"},
      {"choose", "stage:hero-korrin:away", "choose: not a pet menu item"},
      {"choose", "stage:hero-korrin:out", "choose: not a pet menu item"},
      {"log", 3, "log: text"},
      {"Rects", Json::array(), "not a stage message: Rects"},
      {"", nullptr, "not a stage message: "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(post(c.name, c.v), c.error) << c.name << " " << c.v.dump();
  }
  // Nothing changed on the way.
  auto menu = lock_menu_state();
  // This handle keeps the menu state locked until the test ends, so no post may be added below it.
  EXPECT_TRUE(menu->rects.empty());
  EXPECT_FALSE(menu->grab);
  EXPECT_TRUE(ran_.empty());
  EXPECT_TRUE(lines_.empty());
}

TEST_F(StagePost, OnlyTheStageWindowMayPost) {
  // The window is checked before the name: from "team" even "nonsense" gets "not now" and not the
  // text for an unknown message.
  for (const char* name : {"ready", "rects", "nonsense"}) {
    EXPECT_EQ(post(name, Json::array(), "team"), "not now");
  }
  EXPECT_FALSE(lock_menu_state()->ready);
}

TEST_F(StagePost, BadListsKeepTheOldOnes) {
  EXPECT_EQ(post("rects", Json::array({{0, 10, 5, 20}, {1.5, 2, 3, 4}})), "");
  EXPECT_EQ(post("rects", Json(std::vector<Json>(9, Json::array({0, 1, 0, 1})))),
            "rects: a list of at most eight");
  auto menu = lock_menu_state();
  ASSERT_EQ(menu->rects.size(), 2u);
  EXPECT_EQ(menu->rects[1], (BodyBox{1.5, 2, 3, 4}));
}

TEST_F(StagePost, FlagsAndTheMenuBox) {
  EXPECT_EQ(post("grab", true), "");
  EXPECT_EQ(post("poll", true), "");
  EXPECT_EQ(post("menumove", Json::array({0, 1, 0, 1})), "");  // no menu open: nothing set
  EXPECT_FALSE(lock_menu_state()->menu_box);
  EXPECT_EQ(post("menubox", nullptr), "");
  // Closing a menu box that was not open does not count as a change.
  EXPECT_EQ(lock_menu_state()->menu_box_changes, 0u);
  EXPECT_EQ(post("menubox", Json::array({10, 20, 30, 40})), "");
  // A move replaces the coordinates but leaves the change count alone, so after one menubox and
  // one menumove it stands at 1.
  EXPECT_EQ(post("menumove", Json::array({11, 21, 31, 41})), "");
  {
    auto menu = lock_menu_state();
    EXPECT_EQ(menu->menu_box, (BodyBox{11, 21, 31, 41}));
    EXPECT_EQ(menu->menu_box_changes, 1u);
    EXPECT_TRUE(menu->grab && menu->poll);
  }
  EXPECT_EQ(post("rects", Json::array({{0, 1, 0, 1}})), "");
  EXPECT_EQ(post("ready", 1), "");
  auto menu = lock_menu_state();
  EXPECT_TRUE(menu->ready);
  EXPECT_FALSE(menu->menu_box);  // ready clears the menu box and keeps the rest
  EXPECT_EQ(menu->rects.size(), 1u);
  EXPECT_TRUE(menu->grab && menu->poll);
}

TEST_F(StagePost, LeaseRenewalTiming) {
  EXPECT_EQ(post("tag", Json::array({1, 5})), "");
  {
    auto tag = lock_tag_state();
    EXPECT_TRUE(tag->running);
    EXPECT_EQ(tag->started, 10000u);
    EXPECT_EQ(tag->deadline, 12000u);
  }
  struct Step {
    uint64_t at;
    uint64_t deadline;
  };
  // 500 ms later: accepted, no change; 1000 ms after the last accepted one: moved.
  const Step steps[] = {{10500, 12000}, {10899, 12000}, {11000, 13000}, {11899, 13000}, {11900, 13900}};
  for (auto s : steps) {
    now_ = s.at;
    EXPECT_EQ(post("tag", Json::array({1, 6})), "");
    EXPECT_EQ(lock_tag_state()->deadline, s.deadline) << s.at;
  }
  EXPECT_EQ(lock_tag_state()->started, 10000u);
}

TEST_F(StagePost, AfterTheCapOnlyAReleaseOrReadyOpensANewLease) {
  for (const char* reopen : {"tag", "ready"}) {
    {
      auto tag = lock_tag_state();
      tag->clear();
      // The flag is set by hand in place of running a lease for five minutes, and a zone is added
      // so that its removal can be seen.
      tag->over = true;
      tag->zones = {BodyBox{0, 1, 0, 1}};
    }
    EXPECT_EQ(post("tag", Json::array({1, 2})), "tag: the five minutes are over");
    if (std::string(reopen) == "tag") {
      EXPECT_EQ(post("tag", Json::array({0})), "");
    } else {
      EXPECT_EQ(post("ready", nullptr), "");
    }
    {
      auto tag = lock_tag_state();
      EXPECT_FALSE(tag->over);
      EXPECT_TRUE(tag->zones.empty());
    }
    EXPECT_EQ(post("tag", Json::array({1, 2})), "");
    EXPECT_TRUE(lock_tag_state()->running);
  }
}

TEST_F(StagePost, ZonesAreStoredWithoutALease) {
  EXPECT_EQ(post("tagzones", Json::array({{0, 10, 0, 10}})), "");
  EXPECT_EQ(lock_tag_state()->zones.size(), 1u);
  EXPECT_FALSE(lock_tag_state()->running);
}

TEST_F(StagePost, ChooseClearsTheMenuAndRunsAfterTheLocks) {
  EXPECT_EQ(post("menubox", Json::array({10, 20, 30, 40})), "");
  EXPECT_EQ(post("choose", "stage:hero-korrin:jump"), "");
  EXPECT_FALSE(lock_menu_state()->menu_box);
  EXPECT_EQ(ran_, (std::vector<std::string>{"stage:hero-korrin:jump"}));
}

TEST_F(StagePost, LogWritesTheCleanedLine) {
  // The tab and the line feed each become one space, and the space left at the end is not trimmed.
  EXPECT_EQ(post("log", "hero-korrin: 1.25 jump\tup\n"), "");
  EXPECT_EQ(lines_, (std::vector<std::string>{"hero-korrin: 1.25 jump up "}));
}

}  // namespace
