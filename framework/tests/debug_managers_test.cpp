// The debug manager and its option markers, status logging, and the profiling hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "framework/debug/debug_manager.hpp"
#include "framework/debug/performance_counter.hpp"
#include "framework/debug/status_logging.hpp"
#include "framework/debug/status_logging_manager.hpp"
#include "framework/startup/register_types.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "framework/time/monotonic_time.hpp"
#include "framework/time/timers.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/engine_fixture.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using Flag = DebugManager::OptionFlag;

// A class offering its settings to a debug menu.
class AudioSettings {
  // Gives the type reflection data, through which the tests look up the markers attached to its
  // members below.
  TV_REFLECTABLE(AudioSettings);

 public:
  float Volume() const { return volume; }
  std::string Player() const { return player; }
  bool Muted() const { return false; }

  float volume = 1;
  std::string player;
};

// The option marker takes name, flags, toggle name, display format and order. The three properties
// use different numbers of arguments, so the tests can check both given values and defaults.
TV_TYPE(AudioSettings, void, "Tarvolin.Tests")
  TV_PROPERTY(Volume, &AudioSettings::Volume, nullptr,
              TV_ATTR(DebugManager::OptionAttribute("Audio/Volume", Flag::UseSubOption, "", "0.00", 2),
                      DebugManager::RangeAttribute(0.f, 1.5f)))
  TV_PROPERTY(Player, &AudioSettings::Player, nullptr,
              TV_ATTR(DebugManager::OptionAttribute("Audio/Player"), DebugManager::EditFieldAttribute("Name", 12)))
  TV_PROPERTY(Muted, &AudioSettings::Muted, nullptr,
              TV_ATTR(DebugManager::OptionAttribute("Restart Game", Flag::HideValue | Flag::CloseWhenPressed, "Muted")))
TV_TYPE_END

class DebugManagersTest : public platform::testing::EngineFixture {
 protected:
  // The initialiser is a component on a scene object, so the engine is requested before that
  // object is created. The fixture keeps a plain pointer to it and doesn't delete it.
  DebugManagersTest() {
    platform::TypeRegistry::Instance().Add<AudioSettings>();
    engine();
    initialiser = platform::SceneObject::Create("Initialiser")->AddComponent<TestInitialiser>();
  }

  // Runs one cycle and acquires the manager inside it. The optional callback sees the manager
  // before it is activated, while the returned reference is for use after the cycle. Calling this
  // twice in a test stands for two cycles of the same initialiser.
  template <class T>
  T& AcquireInCycle(const std::function<void(T&)>& beforeActivation = {}) {
    T* acquired = nullptr;
    initialiser->RunCycle([&](TestInitialiser& i) {
      acquired = &i.Acquire<T>();
      // An empty std::function throws when called, so the default argument has to be skipped.
      if (beforeActivation) beforeActivation(*acquired);
    });
    return *acquired;
  }

  TestInitialiser* initialiser = nullptr;
};

// The title belongs to the manager and not to a cycle: it survives a reset, a quit and a second
// acquisition, which yields the same instance. Setting it to nullopt brings back the unset state,
// which is distinct from an empty title.
TEST_F(DebugManagersTest, TheTitleStartsEmptyAndLastsAcrossCycles) {
  DebugManager& manager = AcquireInCycle<DebugManager>();
  EXPECT_EQ(manager.Title(), std::nullopt);
  manager.SetTitle("Workout");
  AudioSettings settings;
  manager.RegisterObject(platform::Boxed::Reference(&settings), "Audio");
  // A second box made over the same address, so the object is named by reference again and not by
  // reusing the first box.
  manager.UnregisterObject(platform::Boxed::Reference(&settings));
  manager.CompleteReset();
  manager.Quit();
  DebugManager& again = AcquireInCycle<DebugManager>();
  EXPECT_EQ(&again, &manager);
  EXPECT_EQ(again.Title(), "Workout");
  again.SetTitle(std::nullopt);
  EXPECT_EQ(again.Title(), std::nullopt);
}

TEST_F(DebugManagersTest, OptionMarkersCarryTheirFieldsInConstructorOrder) {
  const platform::TypeInfo& type = platform::TypeOf<AudioSettings>();
  const auto* volume = type.FindField("Volume")->attributes.Find<DebugManager::OptionAttribute>();
  // The lookup gives a pointer, so the test must stop here if the marker is missing, before the
  // fields are read through it.
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->Name, "Audio/Volume");
  EXPECT_EQ(volume->Flags, Flag::UseSubOption);
  EXPECT_EQ(volume->ToggleName, "");
  EXPECT_EQ(volume->DisplayFormat, "0.00");
  EXPECT_EQ(volume->Order, 2);
  const auto* range = type.FindField("Volume")->attributes.Find<DebugManager::RangeAttribute>();
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->Minimum, 0.f);
  EXPECT_EQ(range->Maximum, 1.5f);

  const auto* player = type.FindField("Player")->attributes.Find<DebugManager::OptionAttribute>();
  ASSERT_NE(player, nullptr);
  // Only the name was given for this option, so these are the constructor's defaults: no flags and
  // order 0.
  EXPECT_EQ(player->Flags, Flag::None);
  EXPECT_EQ(player->Order, 0);
  const auto* field = type.FindField("Player")->attributes.Find<DebugManager::EditFieldAttribute>();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Title, "Name");
  EXPECT_EQ(field->MaximumCharacters, 12);

  const auto* restart = type.FindField("Muted")->attributes.Find<DebugManager::OptionAttribute>();
  ASSERT_NE(restart, nullptr);
  EXPECT_EQ(restart->ToggleName, "Muted");
  // Combined flags are written as their names joined by a comma. The number 5 is binary 101, two
  // separate bits, so neither flag hides the other.
  EXPECT_EQ(platform::EnumToString(restart->Flags), "HideValue, CloseWhenPressed");
  EXPECT_EQ(static_cast<std::uint32_t>(restart->Flags), 5u);
}

// The handler comes into being with activation. Inside the callback the manager is acquired but
// not yet active, so the three calls made there fail on the null handler; after the cycle a dummy
// handler is in place.
TEST_F(DebugManagersTest, StatusLoggingBeforeTheFirstActivationHasNoHandler) {
  StatusLoggingManager& manager = AcquireInCycle<StatusLoggingManager>([&](StatusLoggingManager& m) {
    EXPECT_EQ(m.handler(), nullptr);
    EXPECT_THROW_KIND_MSG(m.SetKeyValue("level", platform::Boxed(3)), NullReferenceException,
                          "Object reference not set to an instance of an object.");
    EXPECT_THROW_KIND_MSG(m.Log("started"), NullReferenceException,
                          "Object reference not set to an instance of an object.");
    EXPECT_THROW_KIND_MSG(m.SetUserIdentifier("id"), NullReferenceException,
                          "Object reference not set to an instance of an object.");
  });
  EXPECT_NE(dynamic_cast<DummyStatusLogging*>(manager.handler().get()), nullptr);
}

// A second activation must keep the existing handler, because a new one would lose the values
// recorded so far. They are set before the second cycle and read back after it.
TEST_F(DebugManagersTest, StatusLoggingForwardsToOneHandlerKeptAcrossActivations) {
  StatusLoggingManager& manager = AcquireInCycle<StatusLoggingManager>();
  // Holding the shared pointer keeps the first handler alive, so a replacement could not turn up
  // at the same address and pass the comparison.
  const std::shared_ptr<IStatusLogging> first = manager.handler();
  manager.SetKeyValue("level", platform::Boxed(3));
  manager.SetUserIdentifier("player-1");
  manager.SetUsername("Sam");
  manager.SetUserEmailAddress("sam@example.com");
  manager.Log("a breadcrumb");

  EXPECT_EQ(&AcquireInCycle<StatusLoggingManager>(), &manager);
  EXPECT_EQ(manager.handler(), first);
  // Casting to a reference throws if the handler is of another class, so a wrong type fails the
  // test here.
  const auto& dummy = dynamic_cast<const DummyStatusLogging&>(*manager.handler());
  EXPECT_THAT(dummy.valuesByKey(), UnorderedElementsAre(Pair("level", "3")));
  EXPECT_EQ(dummy.userIdentifier, "player-1");
  EXPECT_EQ(dummy.username, "Sam");
  EXPECT_EQ(dummy.userEmailAddress, "sam@example.com");
}

// Values are kept as text, converted by their boxed type: true becomes "True", an enum its name,
// and 15,000,000 ticks become 1.5 seconds, written "00:00:01.5000000". Neither Log nor Dump
// changes the stored map.
TEST_F(DebugManagersTest, DummyStatusLoggingKeepsEachValuesText) {
  DummyStatusLogging logging;
  EXPECT_EQ(logging.userIdentifier, std::nullopt);
  logging.SetKeyValue("count", platform::Boxed(5));
  logging.SetKeyValue("name", platform::Boxed("runner"));
  logging.SetKeyValue("ready", platform::Boxed(true));
  logging.SetKeyValue("share", platform::Boxed(0.5));
  logging.SetKeyValue("style", platform::Boxed(DebugManager::OptionFlag::HideValue));
  logging.SetKeyValue("since", platform::Boxed::From(MonotonicTime(platform::Ticks(15'000'000))));
  logging.SetKeyValue("gone", platform::Boxed(1));
  // An empty box removes the key instead of storing an empty text, so "gone" is absent from the
  // result.
  logging.SetKeyValue("gone", platform::Boxed());
  logging.SetKeyValue("count", platform::Boxed(6));  // replaces
  logging.Log("ignored");
  logging.Dump();
  EXPECT_THAT(logging.valuesByKey(),
              UnorderedElementsAre(Pair("count", "6"), Pair("name", "runner"), Pair("ready", "True"),
                                   Pair("share", "0.5"), Pair("style", "HideValue"), Pair("since", "00:00:01.5000000")));
  logging.SetUserIdentifier(std::nullopt);
  EXPECT_EQ(logging.userIdentifier, std::nullopt);
}

// Timing hands out a null handle and takes null back, so callers can pair begin and end without
// checking. The nested form behaves the same way.
TEST_F(DebugManagersTest, TheProfilingHooksMeasureNothing) {
  // The count is taken before the hooks run and compared at the end, so entries logged during
  // set-up don't matter.
  const std::size_t logged = Log().Entries().size();
  const std::shared_ptr<IPerformanceCounterHandle> handle = PerformanceCounterHelper::BeginTiming("Scene load");
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(PerformanceCounterHelper::BeginTiming(handle, "Activation"), nullptr);
  PerformanceCounterHelper::EndTiming(handle);
  PerformanceCounterHelper::EndTiming(nullptr);
  EXPECT_EQ(PerformanceCounterHelper::performanceCounterLogType, platform::LogType::Log);
  ProfilerSampleGroup group("Update");
  group.BeginSample(typeid(DebugManager));
  group.EndSample();
  ProfilerSample sample("Frame");
  sample.BeginSample();
  sample.EndSample();
  EXPECT_EQ(Log().Entries().size(), logged);
}

}  // namespace
}  // namespace tv::framework::testing
