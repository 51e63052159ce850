// Which per-frame lists a behaviour joins is read from its C++ type: the hooks it
// overrides, however it is made (by type, by registry entry, as a clone).
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/tests/engine_test_support.hpp"

namespace tv::platform::testing {

class LateOnly : public Behaviour {
  TV_REFLECTABLE(LateOnly);

 protected:
  void LateTick() override { Journal().push_back(sceneObject().name() + ".LateTick"); }
};

// Adds nothing: its base's hook still counts.
class LateHeir : public LateOnly {
  TV_REFLECTABLE(LateHeir);
};

// A hook overridden in a private section.
class HiddenTick : public Behaviour {
  TV_REFLECTABLE(HiddenTick);

 private:
  void Tick() override { Journal().push_back(sceneObject().name() + ".Tick"); }
};

class SealedFixed final : public Behaviour {
  TV_REFLECTABLE(SealedFixed);

 protected:
  void FixedTick() override { Journal().push_back(sceneObject().name() + ".FixedTick"); }
};

// Lifecycle hooks only.
class NoFrames : public Behaviour {
  TV_REFLECTABLE(NoFrames);

 protected:
  void OnStart() override { Journal().push_back(sceneObject().name() + ".OnStart"); }
};

TV_TYPE(LateOnly, Behaviour, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(LateHeir, LateOnly, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(HiddenTick, Behaviour, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(SealedFixed, Behaviour, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(NoFrames, Behaviour, "Tarvolin.Tests")
TV_TYPE_END

namespace {

constexpr std::uint32_t kTick = std::uint32_t(EngineCallback::Tick);
constexpr std::uint32_t kLate = std::uint32_t(EngineCallback::LateTick);
constexpr std::uint32_t kFixed = std::uint32_t(EngineCallback::FixedTick);
constexpr std::uint32_t kFrameHooks = kTick | kLate | kFixed;

class HookOverridesTest : public EngineTest {
 protected:
  HookOverridesTest() {
    auto& r = TypeRegistry::Instance();
    r.Add<LateOnly>();
    r.Add<LateHeir>();
    r.Add<HiddenTick>();
    r.Add<SealedFixed>();
    r.Add<NoFrames>();
  }
};

TEST_F(HookOverridesTest, RegistrationReadsTheOverriddenHooks) {
  struct Case {
    const TypeInfo& type;
    std::uint32_t hooks;
  };
  const Case cases[] = {
      {TypeOf<Behaviour>(), 0u},
      {TypeOf<LateOnly>(), kLate},
      {TypeOf<LateHeir>(), kLate},
      // What cannot be seen from outside the type is called rather than skipped.
      {TypeOf<HiddenTick>(), kTick},
      {TypeOf<SealedFixed>(), kFrameHooks},
      {TypeOf<NoFrames>(), 0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.type.callbacks & kFrameHooks, c.hooks) << c.type.FullName();
  }
  static_assert(detail::OverriddenHooks<Probe>() == kFrameHooks);
  static_assert(detail::OverriddenHooks<QuietProbe>() == 0u);
}

TEST_F(HookOverridesTest, EveryWayOfMakingABehaviourRunsItsHooks) {
  using ::testing::UnorderedElementsAre;
  auto* byType = SceneObject::Create("T");
  byType->AddComponent<LateHeir>();
  byType->AddComponent<HiddenTick>();
  byType->AddComponent<SealedFixed>();
  auto* byEntry = SceneObject::Create("E");
  byEntry->AddComponent(TypeOf<LateHeir>());
  byEntry->AddComponent(TypeOf<HiddenTick>());
  byEntry->AddComponent(TypeOf<SealedFixed>());
  Frame();  // starts them
  Take();
  Frame(0.02);  // one fixed step
  EXPECT_THAT(Take(),
              UnorderedElementsAre("T.FixedTick", "E.FixedTick", "T.Tick", "E.Tick", "T.LateTick", "E.LateTick"));

  // Clones are made by the original's factory, or by its entry.
  Instantiate(*byType);
  Instantiate(*byEntry);
  Frame(0.02);  // starts the clones
  Take();
  Frame(0.02);
  EXPECT_THAT(Take(), UnorderedElementsAre("T.FixedTick", "E.FixedTick", "T(Clone).FixedTick", "E(Clone).FixedTick",
                                           "T.Tick", "E.Tick", "T(Clone).Tick", "E(Clone).Tick", "T.LateTick",
                                           "E.LateTick", "T(Clone).LateTick", "E(Clone).LateTick"));
}

}  // namespace
}  // namespace tv::platform::testing
