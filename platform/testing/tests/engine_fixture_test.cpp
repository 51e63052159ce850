/*
 * Tests the engine fixture by driving a second fixture by hand inside a test body, so that its
 * tear-down check can be seen to pass or fail. The cases log errors or throw from hooks, declare
 * some of them as expected, and then call TearDown. Others check that overrides are undone, that
 * files survive an engine restart and that each fixture gets a fresh type registry. The last case
 * checks the allocation counter. Globals and the layer call list are shared between tests, so each
 * test must restore or clear what it uses.
 */
#include "platform/testing/engine_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/layer_types.hpp"

namespace tv::platform::testing {
namespace {

using ::testing::ElementsAre;

class Thrower : public Behaviour {
 protected:
  void Tick() override { throw InvalidOperationException("tick failed"); }
};

// The fixture under test is driven by hand inside one test body, so its own
// end-of-test check can be observed.
class Probe final : public EngineFixture {
 public:
  // The base needs a body to be instantiable; it stays empty because the tests call the steps
  // themselves.
  void TestBody() override {}
  using EngineFixture::DestroyEngine;
  using EngineFixture::engine;
  using EngineFixture::ExpectError;
  using EngineFixture::ExpectException;
  using EngineFixture::Files;
  using EngineFixture::Log;
  using EngineFixture::Override;
  using EngineFixture::Restart;
  using EngineFixture::Step;
  using EngineFixture::TearDown;
  using EngineFixture::UnexpectedEntries;
};

TEST(EngineFixture, UnexpectedExceptionFailsTheTest) {
  // The macro passes only if the block makes exactly one non-fatal failure containing this text.
  // Its statement cannot use the test's local variables, so the probe is made inside.
  EXPECT_NONFATAL_FAILURE(
      {
        Probe probe;
        SceneObject::Create("thrower")->AddComponent<Thrower>();
        probe.Step();
        probe.TearDown();
      },
      "unexpected exception logged: InvalidOperationException: tick failed");
}

TEST(EngineFixture, ExpectedExceptionPassesAndFramesAdvance) {
  Probe probe;
  probe.ExpectException("tick failed");
  SceneObject::Create("thrower")->AddComponent<Thrower>();
  probe.Step(3);
  // All three frames count although a component throws from Tick.
  EXPECT_EQ(probe.engine().Times().frameCount, 3u);
  probe.TearDown();
}

TEST(EngineFixture, UnexpectedErrorsAndAssertsFailTheTestEvenWhenTheTestClearedTheLog) {
  EXPECT_NONFATAL_FAILURE(
      {
        Probe probe;
        Logger::Get().Log(LogType::Error, "the belt snapped");
        probe.Log().Clear();
        probe.TearDown();
      },
      "unexpected error logged: the belt snapped");
  EXPECT_NONFATAL_FAILURE(
      {
        Probe probe;
        Logger::Get().Log(LogType::Assert, "reps below zero");
        probe.TearDown();
      },
      "unexpected assert logged: reps below zero");
}

TEST(EngineFixture, EachKindOfExpectationCoversOnlyItsOwnKind) {
  Probe probe;
  // The texts are crossed on purpose: the thrown "tick failed" is declared as an error and the
  // logged "the belt snapped" as an exception, so neither is covered.
  probe.ExpectError("tick failed");
  probe.ExpectException("the belt snapped");
  SceneObject::Create("thrower")->AddComponent<Thrower>();
  probe.Step();
  Logger::Get().Log(LogType::Error, "the belt snapped");
  // Covered by ExpectError("tick failed"): the declared text need only be part of the entry.
  Logger::Get().Log(LogType::Error, "tick failed, as declared");
  Logger::Get().Log(LogType::Warning, "warnings never fail a test");
  // Logged without a throw, yet it counts as an exception because the level decides the kind.
  Logger::Get().LogFormat(LogType::Exception, nullptr, "{0}", std::array<std::string, 1>{"at the exception level"});
  std::vector<std::string> unexpected;
  for (const LogEntry& entry : probe.UnexpectedEntries()) unexpected.push_back(entry.text);
  EXPECT_THAT(unexpected,
              ElementsAre("InvalidOperationException: tick failed", "the belt snapped", "at the exception level"));
  // Expectations declared after the entries still cover them, so this tear-down adds no failure.
  probe.ExpectException("tick failed");
  probe.ExpectException("at the exception level");
  probe.ExpectError("the belt snapped");
  probe.TearDown();
}

// Exceptions of hooks that run while the engine quits belong to the test too.
TEST(EngineFixture, QuitHooksAreCheckedAtTheEnd) {
  class QuitThrower : public Behaviour {
   protected:
    void OnApplicationQuit() override { throw InvalidOperationException("quit failed"); }
  };
  EXPECT_NONFATAL_FAILURE(
      {
        Probe probe;
        SceneObject::Create("quitter")->AddComponent<QuitThrower>();
        probe.TearDown();
      },
      "unexpected exception logged: InvalidOperationException: quit failed");
}

// Shared by the override tests, each of which must leave false and "original" behind for the next.
bool gSwitch = false;
std::string gLabel = "original";

TEST(EngineFixture, OverridesAreUndoneLastFirstInTearDownEvenAfterAThrow) {
  Probe probe;
  try {
    probe.Override(gSwitch, true);
    probe.Override(gLabel, "first");
    // This override saves "first" and the one before it saved "original". Undoing them in the
    // order they were made would leave "first" behind.
    probe.Override(gLabel, "second");
    EXPECT_TRUE(gSwitch);
    EXPECT_EQ(gLabel, "second");
    throw std::runtime_error("the test body failed");
  } catch (const std::runtime_error&) {
  }
  probe.TearDown();
  EXPECT_FALSE(gSwitch);
  EXPECT_EQ(gLabel, "original");
}

TEST(EngineFixture, OverridesAreUndoneByTheDestructorWhenTearDownDidNotRun) {
  {
    // No TearDown call here: leaving the block destroys the probe, which must restore the switch
    // by itself.
    Probe probe;
    probe.Override(gSwitch, true);
  }
  EXPECT_FALSE(gSwitch);
  {
    // T is deduced as std::string from gLabel alone, and the literal converts to it.
    ScopedOverride scoped(gLabel, "scoped");
    EXPECT_EQ(gLabel, "scoped");
    EXPECT_EQ(scoped.saved(), "original");
  }
  EXPECT_EQ(gLabel, "original");
}

TEST(EngineFixture, RestartKeepsTheFilesAndDestroyEngineStopsIt) {
  Probe probe;
  probe.Files().Add("texts/motto.txt", "keep moving");
  probe.Step(2);
  probe.DestroyEngine();
  EXPECT_EQ(Engine::TryCurrent(), nullptr);
  probe.Restart();
  // Two frames had run before, so 0 shows that this is a new engine, while the file added earlier
  // still loads.
  EXPECT_EQ(probe.engine().Times().frameCount, 0u);
  AssetRef<TextAsset> motto = probe.engine().GetResources().Load<TextAsset>("texts/motto");
  ASSERT_TRUE(motto);
  EXPECT_EQ(motto->text(), "keep moving");
  probe.TearDown();
}

// Two layers added out of order, one of them twice: each fixture's fresh
// registry gets them once each, lowest layer first.
std::vector<std::string>& LayerCalls() {
  // A function-local static is built on first use, so the list exists whenever a registration
  // runs.
  static std::vector<std::string> calls;
  return calls;
}
void RegisterUiTypes(TypeRegistry&) { LayerCalls().push_back("ui"); }
void RegisterFrameworkTypes(TypeRegistry&) { LayerCalls().push_back("framework"); }
// These objects live at namespace scope, so their registrations run for every fixture in this
// program, not just in the test below.
const LayerTypes kUi{Layer::Ui, &RegisterUiTypes};
const LayerTypes kFramework{Layer::Framework, &RegisterFrameworkTypes};
const LayerTypes kUiAgain{Layer::Ui, &RegisterUiTypes};

// No layer registers this type. Only the test adds it by hand, so finding it later would mean that
// the registry was not reset.
class Marker {
  TV_REFLECTABLE(Marker);
};
TV_TYPE(Marker, void, "Tests")
TV_TYPE_END

TEST(EngineFixture, EachFixtureStartsWithAFreshRegistryAndEveryLayerInOrder) {
  // Earlier tests' fixtures have already added calls to the list.
  LayerCalls().clear();
  {
    Probe probe;
    EXPECT_THAT(LayerCalls(), ElementsAre("framework", "ui"));
    EXPECT_NE(TypeRegistry::Instance().FindByFullName("Engine.SceneObject"), nullptr);
    TypeRegistry::Instance().Add<Marker>();
    probe.TearDown();
  }
  Probe next;
  // The second fixture adds one more pair; the repeated Ui entry would show up as an extra "ui".
  EXPECT_THAT(LayerCalls(), ElementsAre("framework", "ui", "framework", "ui"));
  EXPECT_EQ(TypeRegistry::Instance().FindByFullName("Tests.Marker"), nullptr);
  next.TearDown();
}

TEST(AllocationScope, CountsTheAllocationsMadeWhileItLives) {
  std::vector<int> warm;
  // Reserved before the scope begins, so the eight push_backs need no allocation and the count
  // stays 0.
  warm.reserve(8);
  AllocationScope scope;
  for (int i = 0; i < 8; ++i) warm.push_back(i);
  EXPECT_EQ(scope.count(), 0u);
  auto one = std::make_unique<int>(1);
  auto two = std::make_shared<std::string>(64, 'x');
  // A lower bound, because the number of allocations behind make_shared and a 64-character string
  // depends on the library.
  EXPECT_GE(scope.count(), 2u);
  scope.Restart();
  EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace tv::platform::testing
