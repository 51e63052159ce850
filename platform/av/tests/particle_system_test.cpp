// Particle systems on the stepped clock: a one-shot play lasts its duration
// plus the particles' lifetime, stopping ends emission but not the live
// particles, the emission rate decides how many are emitted (none for a rate of
// zero or less), children follow their parent, clones keep the authored
// modules, and a warm frame allocates nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/av/particle_system.hpp"
#include "platform/av/register_types.hpp"
#include "platform/av/ui_particles.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/engine_fixture.hpp"

namespace tv::platform::testing {
namespace {

class ParticleSystemTest : public EngineFixture {
 protected:
  ParticleSystemTest() { av::RegisterTypes(TypeRegistry::Instance()); }

  void SetUp() override { Boot(); }

  // A system that waits to be played, on a new object (under `parent` when given).
  ParticleSystem& System(float duration, bool loop, float lifetime, float rate, Transform* parent = nullptr) {
    SceneObject* object = parent ? SceneObject::Create("Particles", *parent) : SceneObject::Create("Particles");
    // On an active object the new system would be enabled with playOnAwake still true and start on
    // the defaults. Kept inactive, it takes its settings first and is enabled by the
    // SetActive(true) below.
    object->SetActive(false);
    auto* system = object->AddComponent<ParticleSystem>();
    system->main.duration = duration;
    system->main.loop = loop;
    system->main.playOnAwake = false;
    system->main.startLifetime = lifetime;
    system->emission.rateOverTime = rate;
    object->SetActive(true);
    return *system;
  }
};

TEST_F(ParticleSystemTest, OneShotPlayLastsDurationPlusLifetime) {
  ParticleSystem& system = System(1.f, false, 0.5f, 10.f);
  EXPECT_FALSE(system.isPlaying());
  EXPECT_FALSE(system.IsAlive());
  EXPECT_FLOAT_EQ(system.TotalDuration(), 1.5f);

  system.Play();
  EXPECT_TRUE(system.isPlaying());
  EXPECT_TRUE(system.isEmitting());

  // At 1/60 s a frame, 54 frames at 10 a second give exactly 9 particles, so the sum of many small
  // steps must not fall short through rounding.
  Step(54);  // 0.9 s
  EXPECT_TRUE(system.isEmitting());
  EXPECT_EQ(system.emittedCount(), 9);

  Step(12);  // 1.1 s: the cycle is over, the last particles still live
  // isEmitting and isPlaying part here: emission ended at 1.0 s with the tenth particle, but that
  // one lives until 1.5 s and keeps the play going.
  EXPECT_FALSE(system.isEmitting());
  EXPECT_TRUE(system.isPlaying());
  EXPECT_TRUE(system.IsAlive());
  EXPECT_EQ(system.emittedCount(), 10);
  EXPECT_GT(system.particleCount(), 0);

  Step(30);  // 1.6 s
  EXPECT_FALSE(system.isPlaying());
  EXPECT_FALSE(system.IsAlive());
  EXPECT_TRUE(system.isStopped());
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_EQ(system.emittedCount(), 10);
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndTheLiveParticlesDieOutUnlessCleared) {
  struct Case {
    ParticleSystemStopBehavior behavior;
    bool aliveRightAfter;
  };
  for (const Case& c : {Case{ParticleSystemStopBehavior::StopEmitting, true},
                        Case{ParticleSystemStopBehavior::StopEmittingAndClear, false}}) {
    SCOPED_TRACE(int(c.behavior));
    ParticleSystem& system = System(5.f, true, 1.f, 30.f);
    system.Play();
    Step(30);
    // Half a second at 30 a second makes 15. The newest particle has 1 s to live, so it dies about
    // 1 s after the stop.
    const auto emitted = system.emittedCount();
    EXPECT_EQ(emitted, 15);

    system.Stop(true, c.behavior);
    EXPECT_FALSE(system.isPlaying());
    EXPECT_FALSE(system.isEmitting());
    EXPECT_EQ(system.IsAlive(), c.aliveRightAfter);
    // Half a second after the stop the newest particles still live. The 31 frames that follow pass
    // the full second by one frame, so the last check does not fall on the very moment they die.
    Step(30);
    EXPECT_EQ(system.emittedCount(), emitted) << "a stopped system emits nothing";
    EXPECT_EQ(system.IsAlive(), c.aliveRightAfter);
    Step(31);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_TRUE(system.isStopped());
  }
}

TEST_F(ParticleSystemTest, RateOverTimeDecidesTheEmissionAndNoRateBelowZeroEmits) {
  struct Case {
    float rate;
    bool emissionEnabled;
    int emittedInTwoSeconds;
  };
  // A rate of 3 gives 0.05 of a particle per frame, so the 6 in two seconds come out only if
  // fractions are carried over. At -150 the count must stay at 0 and not run backwards.
  for (const Case& c : {Case{0.f, true, 0}, Case{-150.f, true, 0}, Case{30.f, true, 60}, Case{3.f, true, 6},
                        Case{30.f, false, 0}}) {
    SCOPED_TRACE(c.rate);
    ParticleSystem& system = System(5.f, true, 1.f, c.rate);
    system.emission.enabled = c.emissionEnabled;
    system.Play();
    Step(120);
    EXPECT_EQ(system.emittedCount(), c.emittedInTwoSeconds);
    // isEmitting tells that the emission cycle runs, not that particles appear: it holds even in
    // the case with the emission module disabled.
    EXPECT_TRUE(system.isEmitting()) << "a looping system emits on, whatever its rate";
  }
}

TEST_F(ParticleSystemTest, RateChangesTakeEffectFromTheNextFrame) {
  ParticleSystem& system = System(5.f, true, 1.f, 60.f);
  system.Play();
  Step(30);
  EXPECT_EQ(system.emittedCount(), 30);
  system.emission.rateOverTime = 0.f;
  Step(30);
  EXPECT_EQ(system.emittedCount(), 30);
  // Half a second at 120 a second adds 60 to the 30 so far. Nothing is made up for the time spent
  // at rate 0.
  system.emission.rateOverTime = 120.f;
  Step(30);
  EXPECT_EQ(system.emittedCount(), 90);
}

TEST_F(ParticleSystemTest, ChildrenFollowTheirParentUnlessAskedNotTo) {
  ParticleSystem& parent = System(1.f, false, 0.2f, 10.f);
  ParticleSystem& child = System(2.f, false, 0.2f, 10.f, &parent.transform());

  parent.Play(false);
  EXPECT_TRUE(parent.isPlaying());
  EXPECT_FALSE(child.isPlaying());
  // Clears the parent, so that the next Play starts both systems from stopped and their times can
  // be counted from the same moment.
  parent.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);

  parent.Play();
  EXPECT_TRUE(child.isPlaying());
  Step(78);  // 1.3 s: the parent is over, the child still emits
  // The parent was over at 1 + 0.2 = 1.2 s, while the child lasts until 2.2 s, so the answers with
  // and without children differ.
  EXPECT_FALSE(parent.IsAlive(false));
  EXPECT_TRUE(parent.IsAlive());
  // Has to reach the child although the parent itself is already over. The child's last particles
  // live 0.2 s more, and 13 frames are about 0.217 s.
  parent.Stop();
  EXPECT_FALSE(child.isEmitting());
  Step(13);
  EXPECT_FALSE(parent.IsAlive());
}

TEST_F(ParticleSystemTest, PauseHoldsTheClockAndPlayResumesIt) {
  ParticleSystem& system = System(1.f, false, 0.5f, 10.f);
  system.Play();
  Step(30);
  system.Pause();
  EXPECT_TRUE(system.isPaused());
  EXPECT_TRUE(system.IsAlive());
  // Two seconds are longer than the whole 1.5 s play, so a clock that ran on during the pause
  // would have ended the system.
  Step(120);
  EXPECT_EQ(system.emittedCount(), 5);
  EXPECT_FLOAT_EQ(system.time(), 0.5f);
  system.Play();
  EXPECT_TRUE(system.isPlaying());
  // 24 more frames bring the cycle from 0.5 s to 0.9 s, hence 9 particles. A restarted cycle would
  // stand at 0.4 s.
  Step(24);
  EXPECT_EQ(system.emittedCount(), 9) << "resuming does not restart the cycle";
  EXPECT_NEAR(system.time(), 0.9f, 1e-4f);
}

TEST_F(ParticleSystemTest, GameTimeSystemsHoldAtTimeScaleZeroAndUnscaledOnesRunOn) {
  ParticleSystem& scaled = System(5.f, true, 1.f, 60.f);
  ParticleSystem& unscaled = System(5.f, true, 1.f, 60.f);
  unscaled.main.useUnscaledTime = true;
  scaled.Play();
  unscaled.Play();
  Time::SetTimeScale(0.f);
  // The game delta is 0 in these frames, so only the unscaled system moves: 0.5 s x 60 = 30
  // particles.
  Step(30);
  EXPECT_EQ(scaled.emittedCount(), 0);
  EXPECT_EQ(unscaled.emittedCount(), 30);
  Time::SetTimeScale(1.f);
  // At double speed the next 30 frames count as a full second, which gives 60 particles from a
  // system that had emitted none.
  scaled.main.simulationSpeed = 2.f;
  Step(30);
  EXPECT_EQ(scaled.emittedCount(), 60);
}

TEST_F(ParticleSystemTest, ActivationPlaysOnAwakeAndDeactivationDropsEverything) {
  SceneObject* object = SceneObject::Create("Sparks");
  // Built by hand because the System helper turns playOnAwake off, and this test needs the
  // default.
  object->SetActive(false);
  auto* system = object->AddComponent<ParticleSystem>();
  system->main.loop = false;
  system->main.duration = 1.f;
  EXPECT_FALSE(system->isPlaying());
  object->SetActive(true);
  EXPECT_TRUE(system->isPlaying()) << "plays on awake by default";
  Step(30);
  EXPECT_GT(system->emittedCount(), 0);

  // The default lifetime is 5 s, so the particles would outlive the switch-off if disabling did
  // not drop them.
  object->SetActive(false);
  EXPECT_FALSE(system->IsAlive());
  object->SetActive(true);
  EXPECT_TRUE(system->isPlaying());
  EXPECT_EQ(system->emittedCount(), 0) << "switched on again, it starts afresh";
}

TEST_F(ParticleSystemTest, LongestDurationCoversTheSubtreeInactiveSystemsIncluded) {
  ParticleSystem& root = System(1.f, false, 0.5f, 10.f);
  ParticleSystem& child = System(2.f, false, 0.5f, 10.f, &root.transform());
  ParticleSystem& hidden = System(2.f, false, 1.5f, 10.f, &child.transform());
  // The totals are 1.5 for root, 2.5 for child and 3.5 for hidden, so both results come from the
  // inactive system at the bottom.
  hidden.sceneObject().SetActive(false);
  EXPECT_FLOAT_EQ(ParticleSystem::LongestDuration(root.sceneObject()), 3.5f);
  EXPECT_FLOAT_EQ(ParticleSystem::LongestDuration(child.sceneObject()), 3.5f);
  // hidden falls to 2 + 0.2 = 2.2, which leaves child's 2.5 as the longest.
  hidden.main.startLifetime = ParticleMinMax(0.1f, 0.2f);
  EXPECT_FLOAT_EQ(ParticleSystem::LongestDuration(root.sceneObject()), 2.5f) << "the longest lifetime of a range counts";
}

TEST_F(ParticleSystemTest, ClonesKeepTheAuthoredModules) {
  ParticleSystem& original = System(2.5f, false, 0.75f, 12.f);
  // The values checked on the clone all differ from the defaults, so a field the copy misses shows
  // up as its default and fails.
  original.main.startSpeed = ParticleMinMax(1.f, 3.f);
  original.main.startColor = Color(1.f, 0.5f, 0.f, 1.f);
  original.emission.enabled = false;
  SceneObject* copy = Instantiate(original.sceneObject());
  auto* clone = copy->GetComponent<ParticleSystem>();
  ASSERT_NE(clone, nullptr);
  EXPECT_FLOAT_EQ(clone->main.duration, 2.5f);
  EXPECT_FALSE(clone->main.loop);
  EXPECT_FALSE(clone->main.playOnAwake);
  EXPECT_EQ(clone->main.startLifetime, ParticleMinMax(0.75f));
  EXPECT_EQ(clone->main.startSpeed, ParticleMinMax(1.f, 3.f));
  EXPECT_FLOAT_EQ(clone->main.startColor.g, 0.5f);
  EXPECT_FALSE(clone->emission.enabled);
  EXPECT_FLOAT_EQ(clone->emission.rateOverTime.constant(), 12.f);
}

TEST_F(ParticleSystemTest, UiParticlesStartColourIsItsSystemsStartColour) {
  SceneObject* object = SceneObject::Create("UiSparks");
  auto* renderer = object->AddComponent<UiParticles>();
  EXPECT_EQ(renderer->particleSystem(), nullptr);
  renderer->set_startColor(Color(0.f, 1.f, 0.f, 1.f));
  EXPECT_FLOAT_EQ(renderer->startColor().g, 1.f) << "without a system it keeps the colour itself";

  // The renderer was there first and still has to find a system added later. From then on, reading
  // and writing its colour goes to the system's main module.
  auto* system = object->AddComponent<ParticleSystem>();
  system->main.startColor = Color(0.2f, 0.3f, 0.4f, 1.f);
  EXPECT_FLOAT_EQ(renderer->startColor().b, 0.4f);
  renderer->set_startColor(Color(1.f, 0.f, 0.f, 0.5f));
  EXPECT_FLOAT_EQ(system->main.startColor.r, 1.f);
  EXPECT_FLOAT_EQ(system->main.startColor.a, 0.5f);
}

TEST_F(ParticleSystemTest, DestroyingASystemDuringPlayIsSafe) {
  ParticleSystem& doomed = System(5.f, true, 1.f, 30.f);
  ParticleSystem& kept = System(5.f, true, 1.f, 30.f);
  doomed.Play();
  kept.Play();
  Step(2);
  Destroy(&doomed.sceneObject());
  Step(30);
  // 32 frames at half a particle each make 16. If kept missed a single frame while doomed was
  // removed, it would have 15.
  EXPECT_EQ(kept.emittedCount(), 16);
}

TEST_F(ParticleSystemTest, WarmFramesAllocateNothing) {
  std::vector<ParticleSystem*> systems;
  for (int i = 0; i < 50; ++i) {
    systems.push_back(&System(1.f, true, 0.5f, 40.f));
    systems.back()->Play();
  }
  Step(120);  // every system's batch list has reached its longest
  // Counting starts only after two full cycles of warm-up, so memory taken while the lists grow is
  // left out.
  AllocationScope allocations;
  for (int i = 0; i < 60; ++i) {
    for (ParticleSystem* s : systems) {
      // The rates go round 0, 20 and 40 and never exceed the 40 of the warm-up, so the batch lists
      // have no cause to grow.
      s->emission.rateOverTime = float(i % 3) * 20.f;
      (void)s->IsAlive();
    }
    engine().Step(kFrame);
  }
  EXPECT_EQ(allocations.count(), 0u);
}

}  // namespace
}  // namespace tv::platform::testing
