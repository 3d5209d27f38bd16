// The command bridge and the event bus on the fake shell, with the program's own permission sets.
#include <gtest/gtest.h>

#include <thread>

#include "config/builtin.h"
#include "shell/app_base.h"
#include "shell/fake/fake_app.h"

namespace wob::shell {
namespace {

// A fake app with the built-in grants, four open windows and a handler that records each call. The
// handler captures this, so a Harness must stay where it was built; calls is declared before app
// and so outlives it.
struct Harness {
  std::vector<CommandCall> calls;
  std::unique_ptr<fake::FakeApp> app;

  Harness() {
    auto perms = config::builtin_permissions();
    EXPECT_TRUE(perms.ok()) << perms.error();
    AppSpec spec;
    spec.grants = perms.value().grants;
    spec.commands = perms.value().commands;
    spec.handler = [this](const CommandCall& c) -> Result<Json> {
      // Recorded before anything else, so an empty calls proves that the bridge turned a message
      // away before the handler. Three names then get a value, an exception and an error; the
      // others get null.
      calls.push_back(c);
      if (c.name == "stage_state") return Json{{"wanted", true}};
      if (c.name == "team_drag") throw std::runtime_error("boom");
      if (c.name == "get_autostart") return unknown_command(c.name);
      return Json(nullptr);
    };
    app = std::make_unique<fake::FakeApp>(std::move(spec));
    for (const char* label : {"stage", "team", "arena", "other"}) {
      WindowOptions o;
      o.label = label;
      EXPECT_TRUE(app->create_window(o).ok());
    }
  }

  // Passes the message as text, the way a page would. The label is the shell's knowledge of who is
  // calling and is kept apart from the message.
  Json send(const std::string& label, const Json& message) {
    return Json::parse(app->page_message(label, message.dump()));
  }
};

// The lists of pairs become a JSON object because each pair starts with a string. args is present
// even when empty, so a test of missing args has to write its message by hand.
Json invoke(const std::string& name, const Json& args = Json::object()) {
  return {{"op", "invoke"}, {"name", name}, {"args", args}};
}

struct Case {
  const char* label;
  Json message;
  const char* error;  // nullptr: allowed
};

TEST(Bridge, GrantsAreCheckedByTheCallingWindowsLabelBeforeAnyHandlerRuns) {
  // Operations other than invoke are refused under a permission name, such as event:listen for
  // listen and window:close for close. An unknown command gets the same "not allowed" text as a
  // known one without a grant, because the grant is checked first.
  const Case cases[] = {
      {"stage", invoke("team_place", {{"dock", "bottom"}, {"length", 300}}), "team_place not allowed on window \"stage\""},
      {"team", invoke("stage_post", {{"name", "ready"}}), "stage_post not allowed on window \"team\""},
      {"arena", invoke("stage_post", {{"name", "ready"}}), "stage_post not allowed on window \"arena\""},
      {"arena", invoke("stage_state"), "stage_state not allowed on window \"arena\""},
      {"arena", invoke("nonsense"), "nonsense not allowed on window \"arena\""},
      {"other", invoke("stage_state"), "stage_state not allowed on window \"other\""},
      {"stage", {{"op", "listen"}, {"event", "space-changed"}}, "event:listen not allowed on window \"stage\""},
      {"stage", {{"op", "emit"}, {"event", "settings-changed"}}, "event:emit not allowed on window \"stage\""},
      {"arena", {{"op", "listen"}, {"event", "team-open-page"}}, "event:listen not allowed on window \"arena\""},
      {"arena", {{"op", "close"}}, "window:close not allowed on window \"arena\""},
      {"stage", {{"op", "close"}}, "window:close not allowed on window \"stage\""},
      // A label given in the message means nothing: the shell's own label counts.
      {"arena", {{"op", "invoke"}, {"name", "stage_state"}, {"window", "team"}, {"label", "team"}},
       "stage_state not allowed on window \"arena\""},
  };
  for (const auto& c : cases) {
    // A new app for each case keeps recorded calls and closed windows from leaking into the next
    // one.
    Harness h;
    Json reply = h.send(c.label, c.message);
    // The extra parentheses are needed: the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(reply, (Json{{"ok", false}, {"error", c.error}})) << c.label << " " << c.message;
    EXPECT_TRUE(h.calls.empty()) << c.message;
    // Matters for the two close cases, where a refusal must leave the window open.
    EXPECT_TRUE(h.app->has_window(c.label));
  }
}

TEST(Bridge, ArgumentsAreCheckedAgainstTheSignature) {
  // Each window here may use its command, so the refusals come from the argument check. Values
  // aren't converted: the text "300" is no number and 1 is no boolean.
  const Case cases[] = {
      {"team", invoke("stage_away", {{"away", true}}), "command stage_away missing required key id"},
      {"team", invoke("stage_away", {{"id", 7}, {"away", true}}),
       "invalid args `id` for command `stage_away`: expected a string"},
      {"team", invoke("team_place", {{"dock", "left"}, {"length", "300"}}),
       "invalid args `length` for command `team_place`: expected a number"},
      {"team", invoke("set_autostart", {{"on", 1}}), "invalid args `on` for command `set_autostart`: expected a boolean"},
      {"team", invoke("stage_state", Json::array()), "command stage_state: the arguments must be an object"},
      {"stage", invoke("stage_post", Json::object()), "command stage_post missing required key name"},
  };
  for (const auto& c : cases) {
    Harness h;
    EXPECT_EQ(h.send(c.label, c.message), (Json{{"ok", false}, {"error", c.error}})) << c.message;
    EXPECT_TRUE(h.calls.empty());
  }
}

TEST(Bridge, WellFormedGrantedCallsReachTheHandlerWithTheShellsLabel) {
  Harness h;
  EXPECT_EQ(h.send("team", invoke("stage_state")), (Json{{"ok", true}, {"value", {{"wanted", true}}}}));
  // v is optional and of any type; unknown extra arguments pass through.
  EXPECT_EQ(h.send("stage", invoke("stage_post", {{"name", "ready"}})), (Json{{"ok", true}, {"value", nullptr}}));
  // Sends a nested array for v, and an extra key x that must not cause a refusal.
  EXPECT_EQ(h.send("stage", invoke("stage_post", {{"name", "rects"}, {"v", {{1, 2, 3, 4}}}, {"x", 1}})),
            (Json{{"ok", true}, {"value", nullptr}}));
  // Missing args mean an empty object.
  EXPECT_EQ(h.send("team", {{"op", "invoke"}, {"name", "stage_state"}}), (Json{{"ok", true}, {"value", {{"wanted", true}}}}));
  // Asserted rather than expected, because the indexes below would run past the end if a call had
  // been refused.
  ASSERT_EQ(h.calls.size(), 4u);
  EXPECT_EQ(h.calls[0].window, "team");
  EXPECT_EQ(h.calls[1].window, "stage");
  EXPECT_EQ(h.calls[2].args["v"], (Json{{1, 2, 3, 4}}));
}

TEST(Bridge, HandlerErrorsAndFailuresBecomeErrorTexts) {
  Harness h;
  // An error returned by the handler becomes the error text unchanged.
  EXPECT_EQ(h.send("team", invoke("get_autostart")), (Json{{"ok", false}, {"error", "command get_autostart not found"}}));
  // A thrown exception must not escape page_message: its what() text, "boom", goes into the reply
  // after the command's name.
  EXPECT_EQ(h.send("team", invoke("team_drag", {{"grabX", 1}, {"grabY", 2}})),
            (Json{{"ok", false}, {"error", "command team_drag failed: boom"}}));
}

TEST(Bridge, MalformedMessagesAreRefused) {
  Harness h;
  // Covers text that isn't JSON, JSON that isn't an object, an unknown op, and a name or event
  // that is missing or of the wrong type.
  for (const char* text : {"", "not json", "[]", "42", "{\"op\":\"fly\"}", "{\"op\":\"invoke\"}",
                           "{\"op\":\"invoke\",\"name\":5}", "{\"op\":\"listen\"}"}) {
    // Calls page_message directly, since send() serialises a Json value and so can't carry broken
    // text. Only the shape of the reply is checked, not its wording.
    Json reply = Json::parse(h.app->page_message("team", text));
    EXPECT_EQ(reply["ok"], false) << text;
    EXPECT_TRUE(reply["error"].is_string());
  }
  EXPECT_TRUE(h.calls.empty());
}

TEST(Bridge, ReplyIsAsciiJsonEvenForHostileOrBrokenText) {
  Harness h;
  AppSpec spec;
  spec.grants["w"].commands = {"c"};
  spec.commands["c"] = {};
  // The text holds a closing script tag, the line separator U+2028, both kinds of quote and a byte
  // that isn't valid UTF-8.
  spec.handler = [](const CommandCall&) -> Result<Json> { return error("</script>\u2028\"'\xff"); };
  fake::FakeApp app(std::move(spec));
  std::string reply = app.page_message("w", invoke("c").dump());
  // unsigned char matters: where plain char is signed, bytes from 0x80 up would be negative and
  // pass the comparison.
  for (unsigned char ch : reply) EXPECT_LT(ch, 0x80);
  EXPECT_EQ(reply.find('\n'), std::string::npos);
  // Parsing throws on bad JSON, so this also proves that the escaped reply is still well formed.
  EXPECT_EQ(Json::parse(reply)["ok"], false);
}

TEST(EventBus, DeliversOnlyToWindowsThatListen) {
  Harness h;
  EXPECT_EQ(h.send("team", {{"op", "listen"}, {"event", "settings-changed"}})["ok"], true);
  // The sender is a listener too and gets its own event.
  EXPECT_EQ(h.send("team", {{"op", "emit"}, {"event", "settings-changed"}, {"payload", {{"a", 1}}}})["ok"], true);
  // A reference, so the later size checks see the scripts added since.
  auto& team = h.app->window("team")->scripts;
  ASSERT_EQ(team.size(), 1u);
  EXPECT_EQ(team[0], event_script("settings-changed", {{"a", 1}}));
  EXPECT_TRUE(h.app->window("stage")->scripts.empty());

  // From the native side, from another thread too.
  std::thread([&] { h.app->emit("space-changed", nullptr); h.app->emit("settings-changed", 2); }).join();
  // An emit from another thread waits in the queue until the main thread pumps. Nobody listens for
  // space-changed, so two emits add one script and the count goes from 1 to 2.
  h.app->pump();
  ASSERT_EQ(team.size(), 2u);
  EXPECT_EQ(team[1], event_script("settings-changed", 2));

  // A reload ends the page's listeners; so does unlisten.
  h.app->page_loaded("team");
  // Sent from the main thread, where no pump is needed, so an unchanged count means that it wasn't
  // delivered.
  h.app->emit("settings-changed", 3);
  EXPECT_EQ(team.size(), 2u);
  h.send("team", {{"op", "listen"}, {"event", "team-open-page"}});
  h.send("team", {{"op", "unlisten"}, {"event", "team-open-page"}});
  h.app->emit_to("team", "team-open-page", "home");
  EXPECT_EQ(team.size(), 2u);
}

TEST(EventBus, EmitToReachesOneWindow) {
  Harness h;
  h.send("team", {{"op", "listen"}, {"event", "team-open-page"}});
  EXPECT_EQ(h.send("team", {{"op", "emit_to"}, {"target", "team"}, {"event", "team-open-page"}, {"payload", "home"}})["ok"],
            true);
  EXPECT_EQ(h.app->window("team")->scripts.size(), 1u);
  // emit_to needs a target; leaving it out is an error and doesn't turn the message into an emit
  // to all windows.
  EXPECT_EQ(h.send("team", {{"op", "emit_to"}, {"event", "x"}})["error"], "invalid target window");
  // An empty name, a space, quotes with script text and letters outside ASCII are each refused by
  // the check of the name.
  for (const char* bad : {"", "a b", "x\");alert(1)//", "ünï"}) {
    EXPECT_EQ(h.send("team", {{"op", "listen"}, {"event", bad}})["error"], "invalid event name") << bad;
  }
}

TEST(EventBus, ScriptCarriesThePayloadAsAStringLiteralOnly) {
  std::string s = event_script("e", Json("\");globalThis.pwned=1;(\""));
  // rfind from position 0 is a test for a prefix. The && makes the script do nothing in a page
  // that hasn't defined the function.
  EXPECT_EQ(s.rfind("window.__wobblinShellDeliver&&window.__wobblinShellDeliver(\"", 0), 0u);
  // The one argument is a JSON string literal: parsing it back gives the message.
  std::string literal = s.substr(s.find('(') + 1, s.size() - s.find('(') - 2);
  // Two layers come off: the inner parse turns the literal into a string, the outer one turns that
  // string into the message. The cut above drops everything through the first "(" and the final
  // ")", so it relies on the script ending right there.
  Json inner = Json::parse(Json::parse(literal).get<std::string>());
  EXPECT_EQ(inner["payload"], "\");globalThis.pwned=1;(\"");
}

TEST(Bridge, CloseWindowClosesOnlyTheCallersWindowAfterAnswering) {
  Harness h;
  // The message names stage, but the label it carries is ignored and team closes. The caller still
  // gets its reply.
  EXPECT_EQ(h.send("team", {{"op", "close"}, {"label", "stage"}}), (Json{{"ok", true}, {"value", nullptr}}));
  EXPECT_FALSE(h.app->has_window("team"));
  EXPECT_TRUE(h.app->has_window("stage"));
  // Comparing the whole list also catches a second close of the same window.
  EXPECT_EQ(h.app->closed, std::vector<std::string>{"team"});
}

}  // namespace
}  // namespace wob::shell
