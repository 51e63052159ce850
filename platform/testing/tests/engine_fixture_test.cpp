#include "platform/testing/engine_fixture.hpp"

#include <gtest/gtest-spi.h>

#include "platform/engine/scene_object.hpp"

namespace tv::platform::testing {
namespace {

class Thrower : public Behaviour {
 protected:
  void Tick() override { throw InvalidOperationException("tick failed"); }
};

// The fixture under test is driven by hand inside one test body, so its own
// end-of-test check can be observed.
class Probe final : public EngineFixture {
 public:
  void TestBody() override {}
  using EngineFixture::engine;
  using EngineFixture::ExpectException;
  using EngineFixture::Files;
  using EngineFixture::Step;
  using EngineFixture::TearDown;
};

TEST(EngineFixture, UnexpectedExceptionFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        Probe probe;
        probe.engine();
        SceneObject::Create("thrower")->AddComponent<Thrower>();
        probe.Step();
        probe.TearDown();
      },
      "unexpected exception logged: InvalidOperationException: tick failed");
}

TEST(EngineFixture, ExpectedExceptionPassesAndFramesAdvance) {
  Probe probe;
  probe.ExpectException("tick failed");
  probe.engine();
  SceneObject::Create("thrower")->AddComponent<Thrower>();
  probe.Step(3);
  EXPECT_EQ(probe.engine().Times().frameCount, 3u);
  probe.TearDown();
}

}  // namespace
}  // namespace tv::platform::testing
