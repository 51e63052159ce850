// A start that fails leaves nothing behind: no current engine, no main thread, and the
// next engine starts as in a fresh process.
#include <functional>
#include <string>

#include "platform/core/main_thread.hpp"
#include "platform/engine/tests/engine_test_support.hpp"

namespace tv::platform::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

using EngineStartTest = EngineTest;

TEST_F(EngineStartTest, AFailedStartLeavesNoEngineAndTheNextOneStarts) {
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
    const EngineConfig good = Config();
    c.spoil(Config());
    try {
      Restart();
      ADD_FAILURE() << "the engine started";
    } catch (const std::exception& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
    EXPECT_FALSE(HasEngine());
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_FALSE(MainThread::IsSet());

    Config() = good;
    Restart();
    EXPECT_EQ(Engine::TryCurrent(), &engine());
    SceneObject::Create("A")->AddComponent<Probe>();
    Frame();
    EXPECT_THAT(Take(), Contains("A.Tick"));
  }
}

TEST_F(EngineStartTest, ASecondEngineIsRefusedAndTheFirstRunsOn) {
  EXPECT_THROW(Engine{DefaultConfig()}, InvalidOperationException);
  EXPECT_EQ(Engine::TryCurrent(), &engine());
  EXPECT_TRUE(MainThread::IsSet());
  SceneObject::Create("A")->AddComponent<Probe>();
  Frame();
  EXPECT_THAT(Take(), Contains("A.Tick"));
}

}  // namespace
}  // namespace tv::platform::testing
