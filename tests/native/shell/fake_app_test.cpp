// The thread rules every backend keeps, on the fake one: posts from the main thread run inline,
// a post-and-wait from the main thread never deadlocks, exit works from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "shell/fake/fake_app.h"

namespace wob::shell::fake {
namespace {

TEST(FakeApp, PostRunsInlineOnTheMainThreadAndQueuesFromOthers) {
  FakeApp app{AppSpec{}};
  int ran = 0;
  app.post([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(app.call([&] { return ran + 1; }), 2);  // inline, no deadlock

  std::thread worker([&] { app.post([&] { ran += 10; }); });
  worker.join();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(app.pump(), 1u);
  EXPECT_EQ(ran, 11);
}

TEST(FakeApp, CallFromAWorkerWaitsForTheMainThread) {
  FakeApp app{AppSpec{}};
  std::atomic<int> got{0};
  std::thread worker([&] { got = app.call([&] { return app.on_main_thread() ? 7 : -1; }); });
  while (app.pump() == 0) std::this_thread::yield();
  worker.join();
  EXPECT_EQ(got, 7);
}

TEST(FakeApp, RunEndsWithTheCodeOfAnExitFromAnyThread) {
  AppSpec spec;
  std::thread* worker = nullptr;
  spec.setup = [&](App& app) -> Status {
    worker = new std::thread([&app] { app.post([&app] { app.exit(3); }); });
    return {};
  };
  FakeApp app(std::move(spec));
  EXPECT_EQ(app.run(), 3);
  worker->join();
  delete worker;
}

TEST(FakeApp, FailedSetUpStopsTheLoopWithItsMessage) {
  AppSpec spec;
  spec.setup = [](App&) -> Status { return error("tray not built: no tray host"); };
  FakeApp app(std::move(spec));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app.run(), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "tray not built: no tray host\n");
}

TEST(FakeApp, AccessoryPolicyKeepsLaterWindowsOutOfTheTaskBar) {
  FakeApp app{AppSpec{}};
  WindowOptions a;
  a.label = "a";
  ASSERT_TRUE(app.create_window(a).ok());
  app.set_accessory_policy();
  WindowOptions b;
  b.label = "b";
  ASSERT_TRUE(app.create_window(b).ok());
  EXPECT_FALSE(app.window("a")->skip_taskbar);
  EXPECT_TRUE(app.window("b")->skip_taskbar);
  EXPECT_FALSE(app.create_window(b).ok());  // labels are unique
}

}  // namespace
}  // namespace wob::shell::fake
