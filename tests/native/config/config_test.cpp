/*
 * Pins the built-in configuration and window permissions to exact values, so a change to the
 * pinned data must be repeated here. builtin_config and builtin_permissions give the built-in
 * data, while parse_config and parse_permissions take small JSON texts to show the errors.
 * Permissions join three tables: windows name sets, sets hold commands and shell permissions, and
 * a granted command needs an argument list in the third.
 */
#include "config/builtin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace wob::config {
namespace {

using Strings = std::set<std::string>;

TEST(BuiltinConfig, CarriesTheProductAndThePolicyText) {
  auto c = builtin_config();
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->product_name, "Wobblin");
  EXPECT_EQ(c->version, "0.7.25");
  EXPECT_EQ(c->identifier, "app.wobblin.desktop");
  // The adjacent literals join into one text, so the space at the end of a piece counts.
  EXPECT_EQ(c->csp,
            "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
            "connect-src 'self' ipc: http://ipc.localhost wss://chat.wobblin.invalid");
  EXPECT_EQ(c->page_root, "../dist");
  EXPECT_EQ(c->bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                        "icons/128x128@2x.png", "icons/icon.icns"}));
  EXPECT_EQ(c->minimum_system_version, "10.13");
  // The value must be an empty object, not null or missing.
  EXPECT_TRUE(c->plugins.is_object());
  EXPECT_TRUE(c->plugins.empty());
}

// The PNG icons of the bundle settings (the tray and the desktop entry use them) are in config/,
// each of the size its name says; icon.icns is macOS-only data.
TEST(BuiltinConfig, ThePngIconsExistAtTheirSizes) {
  auto c = builtin_config();
  ASSERT_TRUE(c.ok());
  // The @2x name means twice the pixels: 128 * 2 = 256.
  const std::map<std::string, uint32_t> sizes{{"icons/32x32.png", 32}, {"icons/128x128.png", 128},
                                              {"icons/128x128@2x.png", 256}};
  for (const auto& [name, size] : sizes) {
    std::ifstream in(std::string(WOB_CONFIG_DIR) + "/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // A PNG opens with an 8-byte signature, then 8 bytes of chunk length and type, then the width
    // at 16 and the height at 20, so the reads below need 24 bytes. A missing file gives no bytes
    // and stops here too.
    ASSERT_GT(bytes.size(), 24u) << name;
    // Byte 0 of the signature is not a letter, so the text starts at 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
      uint32_t v = 0;
      // Big-endian: bytes 0, 0, 1, 0 give 256. The cast to uint8_t keeps a byte above 127 from
      // being sign-extended over the higher bits.
      for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
      return v;
    };
    EXPECT_EQ(be32(16), size) << name;
    EXPECT_EQ(be32(20), size) << name;
  }
}

TEST(Permissions, EachWindowGetsExactlyWhatItsPageUses) {
  auto p = builtin_permissions();
  ASSERT_TRUE(p.ok()) << p.error();
  const auto& g = p->grants;
  // A new window fails here, and the exact set comparisons below make an extra grant fail as well
  // as a missing one.
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g.at("stage").commands, Strings{"stage_post"});
  EXPECT_TRUE(g.at("stage").permissions.empty());
  EXPECT_EQ(g.at("team").commands,
            (Strings{"get_autostart", "set_autostart", "stage_away", "stage_state", "team_drag", "team_place"}));
  EXPECT_EQ(g.at("team").permissions,
            (Strings{"event:listen", "event:unlisten", "event:emit", "event:emit-to", "window:close"}));
  // arena must be listed even though it is granted nothing; at throws for a window that is absent.
  EXPECT_TRUE(g.at("arena").commands.empty());
  EXPECT_TRUE(g.at("arena").permissions.empty());
}

TEST(Permissions, CommandSignaturesMatchThePageCommands) {
  auto p = builtin_permissions();
  ASSERT_TRUE(p.ok());
  const auto& post = p->commands.at("stage_post");
  // Arguments are kept in order, and the size must hold before they are indexed.
  ASSERT_EQ(post.size(), 2u);
  EXPECT_EQ(post[0].name, "name");
  EXPECT_EQ(post[0].type, shell::ArgType::string);
  EXPECT_EQ(post[1].name, "v");
  EXPECT_TRUE(post[1].optional);
  EXPECT_TRUE(p->commands.at("stage_state").empty());
  EXPECT_EQ(p->commands.at("team_place")[1].type, shell::ArgType::number);
}

// In the third text a set grants x but no command table describes it, which is refused instead of
// granting a command of unknown signature.
TEST(Permissions, BadDataIsAnError) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "permissions: not a JSON object"},
      {R"({"windows":{"stage":["nope"]}})", "permissions: no set nope"},
      {R"({"sets":{"s":{"commands":["x"]}},"windows":{"w":["s"]}})", "permissions: x has no argument list"},
      {R"({"sets":{"s":{"permissions":["window:fly"]}},"windows":{"w":["s"]}})",
       "permissions: unknown shell permission window:fly"},
      {R"({"commands":{"c":{"a":"text"}}})", "permissions: unknown argument type text"},
      {R"({"commands":{"c":[]}})", "permissions: the arguments of c must be an object"},
  };
  for (auto [text, want] : cases) {
    auto p = parse_permissions(text);
    ASSERT_FALSE(p.ok()) << text;
    EXPECT_EQ(p.error(), want);
  }
}

TEST(BuiltinConfig, BadDataIsAnError) {
  EXPECT_EQ(parse_config("{").error(), "configuration: not a JSON object");
  // productName is present, so the complaint is about version, named by its JSON pointer.
  EXPECT_EQ(parse_config(R"({"productName":"W"})").error(), "configuration: /version must be a non-empty text");
}

}  // namespace
}  // namespace wob::config
