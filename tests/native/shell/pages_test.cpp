#include "shell/pages.h"

#include <gtest/gtest.h>

#include "shell/app_base.h"
#include "shell/fake/fake_app.h"
#include "test_pages.h"

namespace wob::shell {
namespace {

using testing::TestPages;

const char* kPolicy = "default-src 'self'; img-src 'self' data:";

TEST(PageTable, FindsAndDecompressesEveryEntry) {
  // Covers a text that shrinks a lot and one of zero bytes, which must be found and read as empty
  // and not as an error.
  TestPages pages({{"/a.html", "<p>a</p>"}, {"/b/c.js", std::string(10000, 'x')}, {"/empty.css", ""}});
  EXPECT_EQ(pages.table().read("/a.html").value(), "<p>a</p>");
  EXPECT_EQ(pages.table().read("/b/c.js").value(), std::string(10000, 'x'));
  EXPECT_EQ(pages.table().read("/empty.css").value(), "");
  // Lookup is by the whole path: a folder that merely begins an entry's path is not found, nor is
  // a path without its leading slash.
  EXPECT_FALSE(pages.table().read("/b").ok());
  EXPECT_FALSE(pages.table().read("a.html").ok());
}

TEST(PageTable, DamagedEntryIsAnErrorNotGarbage) {
  TestPages pages({{"/a.js", std::string(5000, 'y') + "tail"}});
  // The table is already built and reads these same bytes. XOR with a value other than zero
  // changes every byte it touches, here each third one.
  for (size_t i = 0; i < pages.blob().size(); i += 3) pages.blob()[i] ^= 0x5a;
  auto r = pages.table().read("/a.js");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "page /a.js is damaged");
}

// The extension is what follows the last dot of the last path segment. So `/dir.html/file` has
// none, and neither has `/.html`, where the dot opens the name; both get the general binary type,
// as an unknown extension does.
TEST(PageTable, ContentTypeByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/stage.html", "text/html; charset=utf-8"},
      {"/3d/host.js", "text/javascript; charset=utf-8"},
      {"/arena/sim/index.mjs", "text/javascript; charset=utf-8"},
      {"/team.css", "text/css; charset=utf-8"},
      {"/3d/hero-tavish/turns.json", "application/json"},
      {"/3d/hero-korrin/korrin.glb", "model/gltf-binary"},
      {"/3d/bluebird/tex/crow-beak.png", "image/png"},
      {"/bar-cat-tufton.webp", "image/webp"},
      {"/icons/icon.icns", "application/octet-stream"},
      {"/README", "application/octet-stream"},
      {"/dir.html/file", "application/octet-stream"},
      {"/.html", "application/octet-stream"},
  };
  for (auto [path, type] : cases) EXPECT_EQ(content_type(path), type) << path;
}

// `pages` must stay declared before `app`: the app's spec holds a pointer to the table, and
// members are destroyed in reverse order.
class Scheme : public ::testing::Test {
 protected:
  TestPages pages{{{"/stage.html", "<html>stage</html>"},
                   {"/3d/lib/three.module.js", "export {};"},
                   {"/a b.json", "{}"},
                   {"/team.html", "<html>team</html>"}}};
  fake::FakeApp app{[&] {
    AppSpec s;
    s.csp = kPolicy;
    s.pages = &pages.table();
    return s;
  }()};
};

TEST_F(Scheme, ServesTableEntriesWithTypeAndPolicyOnHtmlOnly) {
  // The query and the fragment play no part in the lookup. No window called "none" exists here, so
  // no hook is involved.
  Response html = app.fetch("none", "wobblin://localhost/stage.html?x=1#top");
  EXPECT_EQ(html.status, 200);
  EXPECT_EQ(html.body, "<html>stage</html>");
  EXPECT_EQ(html.headers.at("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(html.headers.at("Content-Security-Policy"), kPolicy);
  EXPECT_EQ(html.headers.count("Access-Control-Allow-Origin"), 0u);

  Response js = app.fetch("none", "wobblin://localhost/3d/lib/three.module.js");
  EXPECT_EQ(js.status, 200);
  EXPECT_EQ(js.headers.at("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(js.headers.count("Content-Security-Policy"), 0u);

  // The path is percent-decoded before the lookup: `/a%20b.json` finds the entry `/a b.json`.
  EXPECT_EQ(app.fetch("none", "wobblin://localhost/a%20b.json").status, 200);
}

// A well-formed address that names no entry is a 404, and so is another host or scheme. A path
// with `..`, an encoded NUL or a broken escape is a 400. `%2e%2e` is refused like a plain `..`, so
// the check has to see the decoded path.
TEST_F(Scheme, AnswersPathsOutsideTheTable) {
  const std::pair<const char*, int> cases[] = {
      {"wobblin://localhost/missing.html", 404},
      {"wobblin://localhost/", 404},
      {"wobblin://localhost/3d", 404},
      {"wobblin://otherhost/stage.html", 404},
      {"http://localhost/stage.html", 404},
      {"wobblin://localhost/3d/../stage.html", 400},
      {"wobblin://localhost/%2e%2e/stage.html", 400},
      {"wobblin://localhost/stage.html%00", 400},
      {"wobblin://localhost/bad%zzescape", 400},
      {"wobblin://localhost/cut%2", 400},
  };
  for (auto [uri, status] : cases) {
    Response r = app.fetch("none", uri);
    EXPECT_EQ(r.status, status) << uri;
    EXPECT_EQ(r.headers.count("Content-Security-Policy"), 0u) << uri;
    // These land in transparent frames over the desktop: no text to show there.
    EXPECT_EQ(r.body, "") << uri;
  }
}

TEST_F(Scheme, WindowHeaderHookRewritesOnlyItsOwnResponses) {
  WindowOptions stage;
  stage.label = "stage";
  stage.url = "stage.html";
  std::vector<std::string> seen;
  stage.header_hook = [&](const std::string& path, Headers& h) {
    seen.push_back(path);
    // Appends to the value, so the hook must run after the policy header has been set.
    h["Content-Security-Policy"] += "; script-src 'self' 'wasm-unsafe-eval'";
  };
  ASSERT_TRUE(app.create_window(stage).ok());
  WindowOptions team;
  team.label = "team";
  ASSERT_TRUE(app.create_window(team).ok());

  EXPECT_EQ(app.fetch("stage", "wobblin://localhost/stage.html").headers.at("Content-Security-Policy"),
            std::string(kPolicy) + "; script-src 'self' 'wasm-unsafe-eval'");
  EXPECT_EQ(app.fetch("team", "wobblin://localhost/team.html").headers.at("Content-Security-Policy"), kPolicy);
  (void)app.fetch("stage", "wobblin://localhost/nothing.js");  // a 404 never reaches the hook
  // The hook is given the path alone, without scheme and host. Neither the team's fetch nor the
  // 404 left an entry.
  EXPECT_EQ(seen, std::vector<std::string>{"/stage.html"});
}

}  // namespace
}  // namespace wob::shell
