/*
 * Covers the tray from its pixels to its menu. The first tests check how the dimmed image is
 * computed and what the glyph looks like. The others build the real tray on the fake shell, choose
 * items by id and compare the last image set with the four prepared ones. Two independent choices
 * pick that image: dark or light form by the desktop theme, and index 0 for lit or 1 for dimmed.
 * Cast state, shown flag and environment are shared by the process, so the fixture resets them
 * first.
 */
#include "main/tray.h"

#include <gtest/gtest.h>

#include "shell/fake/fake_app.h"
#include "tray_texts.h"
#include "main/process_state.h"
#include "stage/cast_state.h"
#include "stage/stage_menu.h"

namespace wob {
namespace {

using testing::retitled;

// Dimming multiplies alpha by 45/100 and leaves colour alone. The chosen values hit both sides of
// the rounding: 255 gives 114.75 and so 115, 1 gives 0.45 and so 0, and 10 gives exactly 4.5 and
// so 5.
TEST(TrayImages, DimmedAlphaRoundsHalfAwayFromZeroInIntegers) {
  shell::Image glyph{6, 1, {}};
  const uint8_t alphas[] = {0, 255, 1, 3, 10, 30};  // 10 * 0.45 = 4.5 -> 5; 30 * 0.45 = 13.5 -> 14
  const uint8_t dimmed[] = {0, 115, 0, 1, 5, 14};
  for (uint8_t a : alphas) glyph.rgba.insert(glyph.rgba.end(), {7, 8, 9, a});
  std::array<shell::Image, 2> images = make_dim_tray_icons(glyph);
  EXPECT_EQ(images[0].rgba, glyph.rgba);
  // A pixel is four bytes with alpha last, so pixel i has its first colour byte at i * 4 and its
  // alpha at i * 4 + 3.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(images[1].rgba[i * 4 + 3], dimmed[i]) << int(alphas[i]);
    EXPECT_EQ(images[1].rgba[i * 4], 7);  // colour bytes unchanged
  }
  // The counter is wider than a byte on purpose: a uint8_t would wrap from 255 to 0 and the loop
  // would never end. The product is formed before the division, so halves such as 450 / 100.0 are
  // exact and lround sends them away from zero.
  for (unsigned a = 0; a < 256; ++a) {  // the integer rule against the rule as written
    shell::Image one{1, 1, {0, 0, 0, static_cast<uint8_t>(a)}};
    EXPECT_EQ(make_dim_tray_icons(one)[1].rgba[3], static_cast<uint8_t>(std::lround(a * 45 / 100.0))) << a;
  }
}

// 5184 bytes are 36 * 36 pixels of 4 bytes. The dark form is black and the light form white, with
// equal alpha in both, so a change of theme alters the colour and not the outline.
TEST(TrayImages, GlyphIsOneColourPerFormWithItsShapeInAlpha) {
  const TrayImages& images = tray_images();
  for (const shell::Image* image : {&images.dark[0], &images.light[0]}) {
    ASSERT_EQ(image->width, 36u);
    ASSERT_EQ(image->rgba.size(), 5184u);
  }
  size_t opaque = 0, clear = 0;
  for (size_t i = 0; i < 5184; i += 4) {
    EXPECT_EQ(images.dark[0].rgba[i], 0);
    EXPECT_EQ(images.light[0].rgba[i], 255);
    EXPECT_EQ(images.dark[0].rgba[i + 3], images.light[0].rgba[i + 3]);
    // Each comparison adds 1 or 0. Partly transparent edge pixels fall in neither count.
    opaque += images.dark[0].rgba[i + 3] == 255;
    clear += images.dark[0].rgba[i + 3] == 0;
  }
  EXPECT_GT(opaque, 300u);  // a solid figure, not a speck
  EXPECT_GT(clear, 300u);   // on a clear ground
}

class Tray : public ::testing::Test {
 protected:
  // A WOBBLIN_ARENA inherited from the caller's environment, or left by a test that stopped early,
  // could change the menu, so it is removed before each test.
  void SetUp() override {
    ::unsetenv("WOBBLIN_ARENA");
    lock_cast_state()->away.clear();
    CompanionsShown = 1;
  }
  // Flattens the menu into one string per entry: a dash for a separator, the id for a plain item,
  // the text in brackets for a submenu. An item without children is taken as plain.
  std::vector<std::string> top_level() {
    std::vector<std::string> ids;
    for (const shell::MenuItem& item : app.tray()->options.menu)
      ids.push_back(item.separator ? "-" : item.children.empty() ? item.id : "[" + item.text + "]");
    return ids;
  }
  // Needs a tray that has had at least one image, so call it only after build_tray has succeeded.
  const shell::Image& image() { return app.tray()->images.back(); }

  shell::fake::FakeApp app{shell::AppSpec{}};
};

TEST_F(Tray, MenuTopToBottom) {
  ASSERT_TRUE(build_tray(app));
  EXPECT_EQ(app.tray()->options.id, "main");
  EXPECT_EQ(app.tray()->options.tooltip, "Wobblin: Desktop Companions that live on your screen. Collect your Wobblins.");
  EXPECT_EQ(top_level(), (std::vector<std::string>{"hide", "settings", "[Korrin]", "[Wrenna]", "[Tufton]",
                                                   "[Tavish]", "arena", "-", "quit"}));
  // Indexes count submenus and separators too: two items, four submenus, then the arena at 6, the
  // separator at 7 and quit at 8.
  EXPECT_EQ(app.tray()->options.menu[0].text, "Hide Wobblins");
  EXPECT_EQ(app.tray()->options.menu[1].text, "Open Wobblin bar");
  EXPECT_EQ(app.tray()->options.menu[6].text, "Arena");
  EXPECT_EQ(app.tray()->options.menu[8].text, "Quit Wobblin");
  EXPECT_EQ(image().rgba, tray_images().dark[0].rgba);
}

TEST_F(Tray, NoArenaItemWhileTheArenaIsOff) {
  ::setenv("WOBBLIN_ARENA", "0", 1);
  // The menu is fixed once this returns, so the variable can be removed before the entries are
  // read.
  ASSERT_TRUE(build_tray(app));
  ::unsetenv("WOBBLIN_ARENA");
  EXPECT_EQ(top_level(), (std::vector<std::string>{"hide", "settings", "[Korrin]", "[Wrenna]", "[Tufton]",
                                                   "[Tavish]", "-", "quit"}));
}

TEST_F(Tray, HideTwiceRestoresLabelFlagAndImage) {
  ASSERT_TRUE(build_tray(app));
  app.choose_menu_item("hide");
  EXPECT_EQ(retitled(app, "hide"), "Show Wobblins");
  EXPECT_EQ(CompanionsShown.load(), 0);
  EXPECT_EQ(image().rgba, tray_images().dark[1].rgba);
  app.choose_menu_item("hide");
  EXPECT_EQ(retitled(app, "hide"), "Hide Wobblins");
  EXPECT_EQ(CompanionsShown.load(), 1);
  EXPECT_EQ(image().rgba, tray_images().dark[0].rgba);
}

// The image is lit only when companions are shown and at least one is out. Here both conditions
// fail in turn, and meeting one of them is not enough.
TEST_F(Tray, StaysDimmedWhileHiddenEvenWhenACompanionComesOut) {
  ASSERT_TRUE(build_tray(app));
  for (const CharacterRow& row : catalogue()) set_away(app, row.id, true);
  EXPECT_EQ(image().rgba, tray_images().dark[1].rgba);  // all away, shown: dimmed
  app.choose_menu_item("hide");
  // The companion does come out and its item is retitled, but the hidden flag still holds the
  // image dimmed.
  app.choose_menu_item("stage:bluebird:out");
  EXPECT_EQ(retitled(app, "stage:bluebird:away"), "Put Wrenna away");
  EXPECT_EQ(image().rgba, tray_images().dark[1].rgba);
  app.choose_menu_item("hide");
  EXPECT_EQ(image().rgba, tray_images().dark[0].rgba);
}

// The theme is set before the tray is built, so the very first image must already be in the light
// form, which suits a dark panel.
TEST_F(Tray, GlyphFormFollowsTheDesktopTheme) {
  app.fake_desktop_theme = shell::Theme::dark;
  ASSERT_TRUE(build_tray(app));
  EXPECT_EQ(image().rgba, tray_images().light[0].rgba);
  app.choose_menu_item("hide");
  EXPECT_EQ(image().rgba, tray_images().light[1].rgba);
}

// A theme change swaps the form and keeps the lit or dimmed state, while hide does the reverse.
// Mixing the two shows that neither resets the other.
TEST_F(Tray, AThemeChangeRedrawsTheImageShownInTheOtherForm) {
  ASSERT_TRUE(build_tray(app));
  app.change_desktop_theme(shell::Theme::dark);
  EXPECT_EQ(image().rgba, tray_images().light[0].rgba);
  app.choose_menu_item("hide");
  app.change_desktop_theme(shell::Theme::light);
  EXPECT_EQ(image().rgba, tray_images().dark[1].rgba);  // still dimmed, now dark
  app.change_desktop_theme(std::nullopt);                // unknown: the dark form, for light panels
  EXPECT_EQ(image().rgba, tray_images().dark[1].rgba);
  app.choose_menu_item("hide");
  app.change_desktop_theme(shell::Theme::dark);
  EXPECT_EQ(image().rgba, tray_images().light[0].rgba);
}

TEST_F(Tray, ItemsOpenTheirWindowsOrQuit) {
  ASSERT_TRUE(build_tray(app));
  app.choose_menu_item("settings");
  app.choose_menu_item("arena");
  app.choose_menu_item("stage:nobody:away");  // ignored
  app.choose_menu_item("elsewhere");          // ignored
  EXPECT_TRUE(app.has_window("team"));
  // Nothing before quit may end the program, including the two ids that match no item.
  EXPECT_FALSE(app.exit_code());
  app.choose_menu_item("quit");
  EXPECT_EQ(app.exit_code(), 0);
}

TEST_F(Tray, ImageChangesWithoutATrayAreIgnored) {
  refresh_tray_icon(app);  // no tray yet: nothing happens, nothing throws
  EXPECT_FALSE(app.tray());
}

}  // namespace
}  // namespace wob
