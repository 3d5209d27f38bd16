/*
 * Checks the change made to the stage page's content security policy so that it may use
 * WebAssembly and blob addresses. The policy text is split into directives, missing sources are
 * added, and the hook puts the result back into the response headers. A policy that cannot be
 * rewritten stays as it was.
 */
#include "mac/window/stage_csp.h"

#include <gtest/gtest.h>

namespace {

using namespace wob::mac;

// Empty pieces between semicolons vanish, tabs separate like spaces, and a directive without
// sources is kept with an empty list.
TEST(SplitCsp, NamesLowerCaseSourcesAsWritten) {
  auto d = split_csp_directives(" Default-Src 'self'  Blob:;;\tIMG-src\t* ; ;script-src");
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], (CspDirective{"default-src", {"'self'", "Blob:"}}));
  EXPECT_EQ(d[1], (CspDirective{"img-src", {"*"}}));
  EXPECT_EQ(d[2], (CspDirective{"script-src", {}}));
  EXPECT_TRUE(split_csp_directives("").empty());
}

// A missing directive starts as a copy of default-src, and without default-src none is created.
// 'none' is removed once a source is added, since it only has meaning alone. Sources already there
// in another case are not added twice.
TEST(StageCsp, Rewrites) {
  const std::pair<const char*, const char*> cases[] = {
      {"default-src 'self'; img-src 'self' data:",
       "default-src 'self'; img-src 'self' data: blob:; script-src 'self' 'wasm-unsafe-eval'; "
       "connect-src 'self' blob:"},
      {"script-src 'none'", "script-src 'wasm-unsafe-eval'"},  // no default-src: nothing created
      {"default-src 'none'; connect-src BLOB: 'self'",
       "default-src 'none'; connect-src BLOB: 'self'; script-src 'wasm-unsafe-eval'; img-src blob:"},
      {"script-src 'self' 'WASM-unsafe-eval'", "script-src 'self' 'WASM-unsafe-eval'"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(rewrite_stage_csp(in).value(), want) << in;
  // A line break or a byte outside ASCII makes the whole rewrite fail.
  EXPECT_FALSE(rewrite_stage_csp("default-src 'self'\n"));
  EXPECT_FALSE(rewrite_stage_csp("default-src caf\xc3\xa9"));
}

TEST(StageCsp, TheHookRewritesOnlyThePolicyHeader) {
  wob::shell::Headers h = {{"content-security-policy", "default-src 'self'"},
                           {"Content-Type", "text/html"}};
  stage_csp_hook("/stage.html", h);
  EXPECT_EQ(h["content-security-policy"],
            "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self' blob:; "
            "img-src 'self' blob:");
  EXPECT_EQ(h["Content-Type"], "text/html");
  wob::shell::Headers bad = {{"Content-Security-Policy", "default-src \x01"}};
  stage_csp_hook("/stage.html", bad);
  EXPECT_EQ(bad["Content-Security-Policy"], "default-src \x01");
}

}  // namespace
