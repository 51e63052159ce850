// A start that fails leaves nothing behind: no current engine, no main thread, and the
// next engine starts as on a fresh process. Plain tests: the point is the constructor.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/main_thread.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/tests/engine_test_support.hpp"

namespace tv::platform::testing {
namespace {

EngineConfig GoodConfig() {
  EngineConfig c;
  c.workerThreads = 1;
  return c;
}

TEST(EngineStart, AFailedStartLeavesNoEngineAndTheNextOneStarts) {
  struct Case {
    const char* what;
    std::function<void(EngineConfig&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"time settings", [](EngineConfig& c) { c.maxFixedStepsPerFrame = 0; },
       "The engine's time settings must be positive."},
      // After the main thread and the worker pool are set up.
      {"device", [](EngineConfig& c) { c.device.screen_width = 0; }, "The screen width and height must be positive."},
      // Inside the resource services, the last step of a start.
      {"resource source", [](EngineConfig& c) { c.extraSources.push_back(nullptr); }, "source"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EngineConfig bad = GoodConfig();
    c.spoil(bad);
    try {
      Engine engine(std::move(bad));
      ADD_FAILURE() << "the engine started";
    } catch (const std::exception& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
    }
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_FALSE(MainThread::IsSet());

    Journal().clear();
    {
      Engine next(GoodConfig());
      EXPECT_EQ(Engine::TryCurrent(), &next);
      SceneObject::Create("A")->AddComponent<Probe>();
      next.Step(1.0 / 60);
      EXPECT_THAT(Journal(), ::testing::Contains("A.Tick"));
    }
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    Journal().clear();
  }
}

TEST(EngineStart, ASecondEngineIsRefusedAndTheFirstRunsOn) {
  Engine first(GoodConfig());
  EXPECT_THROW(Engine{GoodConfig()}, InvalidOperationException);
  EXPECT_EQ(Engine::TryCurrent(), &first);
  EXPECT_TRUE(MainThread::IsSet());
  Journal().clear();
  SceneObject::Create("A")->AddComponent<Probe>();
  first.Step(1.0 / 60);
  EXPECT_THAT(Journal(), ::testing::Contains("A.Tick"));
  Journal().clear();
}

}  // namespace
}  // namespace tv::platform::testing
