// The frame driver: phase order, passes, exceptions, time, pause and quit.
#include <cmath>

#include "platform/engine/static_state.hpp"
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {
namespace {

using FrameTest = EngineTest;

// Waits once on whatever it is given and then journals its label, so the label's place among the
// other lines shows where in the frame the routine was resumed.
class Waiter : public Behaviour {
 public:
  // Both parameters are taken by value: they live in the coroutine frame and are still there when
  // the routine resumes in a later frame.
  StepRoutine Wait(Yield what, std::string label) {
    co_yield std::move(what);
    Journal().push_back(label);
  }
};

// Every source of work leaves a line in the journal, and the one expected list fixes the order. A
// phase's hook comes after the phase's own work, except that routines waiting for a fixed step
// resume after the Fixed hook.
TEST_F(FrameTest, PhasesRunInTheirFixedOrder) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<Probe>();
  auto* w = o->AddComponent<Waiter>();
  Frame();  // start everything, and leave 1/60 s in the fixed accumulator
  Take();
  for (Phase phase : {Phase::PlatformPump, Phase::Input, Phase::Fixed, Phase::PerFrame, Phase::Routines,
                      Phase::AnimationMedia, Phase::Late, Phase::CanvasUpdate, Phase::Render, Phase::EndOfFrame}) {
    engine().AddPhaseHook(phase, [phase] { Journal().push_back(std::string("hook ") + ToString(phase)); });
  }
  engine().Workers().Post([] { Journal().push_back("worker task"); });
  engine().Dispatcher().Post([] { Journal().push_back("delivery"); });
  // StartRoutine runs the first step at once, so all three routines are already suspended on their
  // yields before the frame begins.
  w->StartRoutine(w->Wait(NextFrame{}, "next-frame routine"));
  w->StartRoutine(w->Wait(WaitFixedStep{}, "fixed-step routine"));
  w->StartRoutine(w->Wait(WaitEndOfFrame{}, "end-of-frame routine"));
  auto* doomed = SceneObject::Create("Doomed");
  doomed->AddComponent<QuietProbe>();
  Take();
  // Destroyed before it was ever started: it still gets OnStart in the coming frame, and is taken
  // down only in the end-of-frame phase, after the routines waiting there.
  Destroy(doomed);
  p->onTick = [](Probe& self) { EXPECT_EQ(Engine::Current().CurrentPhase(), Phase::PerFrame), (void)self; };

  // Two default frames add up to 0.0333 s, enough for exactly one 0.02 s fixed step; the first
  // frame alone, with 0.0167 s, took none.
  Frame();
  EXPECT_THAT(Take(), ElementsAre("worker task", "delivery", "hook PlatformPump", "hook Input", "Doomed.OnStart",
                                  "A.FixedTick", "hook Fixed", "fixed-step routine", "A.Tick", "hook PerFrame",
                                  "next-frame routine", "hook Routines", "hook AnimationMedia", "A.LateTick",
                                  "hook Late", "hook CanvasUpdate", "hook Render", "end-of-frame routine",
                                  "Doomed.OnDisable", "Doomed.OnDestroy", "hook EndOfFrame"));
  EXPECT_EQ(engine().CurrentPhase(), Phase::Idle);
}

TEST_F(FrameTest, PassesRunInExecutionOrderThenArrival) {
  std::vector<Probe*> probes;
  for (const char* name : {"A", "B", "C"}) probes.push_back(SceneObject::Create(name)->AddComponent<Probe>());
  Frame();
  Take();
  probes[0]->set_enabled(false);
  probes[0]->set_enabled(true);  // re-enabled: now last
  Take();
  // The short frame keeps FixedTick out of the list: 0.0167 s + 0.001 s stays below the 0.02 s
  // step.
  Frame(0.001);
  EXPECT_THAT(Take(), ElementsAre("B.Tick", "C.Tick", "A.Tick", "B.LateTick", "C.LateTick", "A.LateTick"));
}

TEST_F(FrameTest, BehaviourAddedDuringAPassIsFirstCalledNextFrame) {
  auto* a = SceneObject::Create("A")->AddComponent<Probe>();
  a->noteTicks = false;
  Frame();
  Take();
  Probe* added = nullptr;
  a->onTick = [&](Probe& self) {
    // OnCreate and OnEnable run inside AddComponent, before the tag is set in LateTick, so their
    // lines read "A." while the later ones read "A/added.".
    if (!added) added = self.sceneObject().AddComponent<Probe>();
  };
  a->onLate = [&](Probe&) {
    if (added) added->tag = "added";
  };
  Frame(0.001);
  EXPECT_THAT(Take(), ElementsAre("A.OnCreate", "A.OnEnable"));
  Frame(0.001);
  EXPECT_THAT(Take(), ElementsAre("A/added.OnStart", "A/added.Tick", "A/added.LateTick"));
}

TEST_F(FrameTest, AnExceptionInOneTickIsLoggedWithItsObjectAndTheNextRuns) {
  ExpectException("tick failed");
  ExpectException("A value that is not an exception was thrown.");
  auto* bad = SceneObject::Create("Bad")->AddComponent<Probe>();
  auto* good = SceneObject::Create("Good")->AddComponent<Probe>();
  Frame();
  Take();
  bad->onTick = [](Probe&) { throw InvalidOperationException("tick failed"); };
  // A thrown int carries no message, so the log gets the fixed text expected above.
  bad->onLate = [](Probe&) { throw 42; };
  Frame(0.001);
  // The probe notes a hook before it runs the action, so the throwing calls are listed as well.
  EXPECT_THAT(Take(), ElementsAre("Bad.Tick", "Good.Tick", "Bad.LateTick", "Good.LateTick"));
  auto ex = Exceptions();
  ASSERT_EQ(ex.size(), 2u);
  EXPECT_EQ(ex[0].type, LogType::Exception);
  EXPECT_EQ(ex[0].exceptionKind, "InvalidOperationException");
  EXPECT_EQ(ex[0].exceptionMessage, "tick failed");
  EXPECT_EQ(ex[0].context, static_cast<const LogContext*>(bad));
  EXPECT_EQ(ex[0].contextText, "Bad (Probe)");
  EXPECT_EQ(ex[1].context, static_cast<const LogContext*>(bad));
  (void)good;
}

TEST_F(FrameTest, TimeIsCappedScaledAndCounted) {
  Frame(0.1);
  EXPECT_EQ(Time::FrameCount(), 1);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
  Time::SetTimeScale(0.5f);
  Frame(1.0);  // capped at the maximum delta, then scaled
  // The 1.0 s frame is cut to 1/3 s, and the scale of 0.5 then makes it 1/6 s. Scaled time so far
  // is 0.1 + 1/6, unscaled time 0.1 + 1/3, and real time the full 1.1 s.
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.f / 3.f);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.f / 6.f);
  EXPECT_NEAR(Time::TimeSinceStartAsDouble(), 0.1 + 1.0 / 6, 1e-6);
  EXPECT_NEAR(Time::UnscaledTimeAsDouble(), 0.1 + 1.0 / 3, 1e-6);
  EXPECT_NEAR(Time::RealTimeSinceStartUpAsDouble(), 1.1, 1e-9);  // neither capped nor scaled
  EXPECT_EQ(Time::FrameCount(), 2);
  EXPECT_THROW_KIND_MSG(Time::SetTimeScale(-1.f), ArgumentOutOfRangeException,
                        "The time scale must be a finite number of 0 or more.");
  // Zero is an allowed scale: game time stands still while unscaled time goes on.
  Time::SetTimeScale(0.f);
  Frame(0.1);
  EXPECT_EQ(Time::DeltaTime(), 0.f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
}

TEST_F(FrameTest, FixedStepsFollowTheAccumulatorUpToTheCap) {
  auto* p = SceneObject::Create("A")->AddComponent<Probe>();
  p->noteTicks = false;
  int fixed = 0;
  float seenDelta = 0;
  p->onFixed = [&](Probe&) {
    ++fixed;
    // Inside a fixed step DeltaTime gives the length of the step, not of the frame.
    seenDelta = Time::DeltaTime();
  };
  struct Case {
    double dt;
    int steps;
  };
  // 0.02 s per fixed step; the accumulator carries remainders across frames.
  for (Case c : {Case{0.05, 2}, Case{0.05, 3}, Case{0.01, 0}, Case{0.2, 8}, Case{0.2, 8}}) {
    fixed = 0;
    Frame(c.dt);
    EXPECT_EQ(fixed, c.steps) << "dt " << c.dt;
  }
  EXPECT_FLOAT_EQ(seenDelta, 0.02f);
  // Past the cap the backlog is dropped, not carried.
  fixed = 0;
  // Had the backlog been carried, about 0.09 s would be waiting and this frame would run 5 steps.
  // One step is allowed for a remainder shorter than a step.
  Frame(0.01);
  EXPECT_LE(fixed, 1);
}

TEST_F(FrameTest, DeviceClockRunsWithFramesAndCanBeMoved) {
  using namespace std::chrono;
  DeviceClock& clock = engine().Clock();
  const UtcTime start = clock.UtcNow();
  EXPECT_EQ(start, DeviceClock::DefaultStart());
  for (int i = 0; i < 600; ++i) Frame(1.0 / 60);
  // Compared exactly, so rounding in single frames must not add up over the 600 frames.
  EXPECT_EQ(clock.UtcNow() - start, duration_cast<Ticks>(seconds(10)));
  // The device counts as booted one hour before the engine's start.
  EXPECT_EQ(clock.ElapsedSinceBoot(), duration_cast<Ticks>(hours(1) + seconds(10)));

  clock.SetUtcOffset(minutes(120));
  EXPECT_EQ(clock.LocalNow().time_since_epoch() - clock.UtcNow().time_since_epoch(), duration_cast<Ticks>(hours(2)));
  const UtcTime later = start + duration_cast<Ticks>(days(3));
  clock.SetUtcNow(later);
  EXPECT_EQ(clock.UtcNow(), later);
  Frame(0.5);
  EXPECT_EQ(clock.UtcNow(), later + duration_cast<Ticks>(milliseconds(500)));
  // Time since boot ignores the three-day jump of the UTC clock: 3600 s + 10 s + 0.5 s = 3610500
  // ms.
  EXPECT_EQ(engine().Device().Info().ElapsedSinceBoot(), milliseconds(3610500));
}

// A disabled behaviour on an active object is still told of the pause; one on an inactive object
// is not.
TEST_F(FrameTest, PauseStopsFramesAndReachesEveryBehaviourOnActiveObjects) {
  auto* a = SceneObject::Create("A")->AddComponent<Probe>();
  auto* off = SceneObject::Create("Off")->AddComponent<Probe>();
  off->set_enabled(false);
  auto* hidden = SceneObject::Create("Hidden");
  hidden->AddComponent<Probe>();
  hidden->SetActive(false);
  Frame();
  Take();
  engine().SetPaused(true);
  // Setting the same state again notifies nobody, hence one line per behaviour.
  engine().SetPaused(true);
  EXPECT_THAT(Take(), ElementsAre("A.OnApplicationPause(true)", "Off.OnApplicationPause(true)"));
  Frame(2.0);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(Time::FrameCount(), 1);
  // Real time moves on through the paused frame, although the frame is not counted.
  EXPECT_NEAR(Time::RealTimeSinceStartUpAsDouble(), 1.0 / 60 + 2.0, 1e-9);
  engine().SetPaused(false);
  EXPECT_THAT(Take(), ElementsAre("A.OnApplicationPause(false)", "Off.OnApplicationPause(false)"));
  Frame(0.001);
  EXPECT_THAT(Take(), ElementsAre("A.Tick", "A.LateTick"));
  (void)a;
}

TEST_F(FrameTest, BackgroundPausesLetsTimePassAndResumes) {
  SceneObject::Create("A")->AddComponent<QuietProbe>();
  auto* p = SceneObject::Create("B")->AddComponent<Probe>();
  p->noteTicks = false;
  Frame();
  Take();
  const auto before = engine().Clock().UtcNow();
  // The engine is not paused, so this adds no line to the journal.
  engine().SetPaused(false);
  // Leaves an unsaved change for the pause inside Background to write out.
  engine().Prefs().SetInt("k", 1);
  engine().Background(3600);
  EXPECT_THAT(Take(), ElementsAre("B.OnApplicationPause(true)", "B.OnApplicationPause(false)"));
  EXPECT_EQ(engine().Clock().UtcNow() - before, std::chrono::duration_cast<Ticks>(std::chrono::hours(1)));
  EXPECT_NEAR(Time::RealTimeSinceStartUpAsDouble(), 3600 + 1.0 / 60, 1e-6);
  // The hour away adds to the device clock and to real time, but not to game time.
  EXPECT_NEAR(Time::TimeSinceStartAsDouble(), 1.0 / 60, 1e-9);
  EXPECT_FALSE(engine().Prefs().HasUnsavedChanges());  // the pause saved
  EXPECT_FALSE(engine().IsPaused());
}

TEST_F(FrameTest, QuitNotifiesThenDestroysEverySceneKeptSceneLast) {
  auto* kept = SceneObject::Create("Kept");
  kept->AddComponent<QuietProbe>();
  kept->KeepAcrossLoads();
  SceneObject::Create("A")->AddComponent<QuietProbe>();
  Scene& second = engine().CreateScene("Second");
  SceneObject::CreateIn(second, "B")->AddComponent<QuietProbe>();
  auto* q = SceneObject::Create("Q")->AddComponent<Probe>();
  q->noteTicks = false;
  bool quittingSeen = false;
  q->onDestroy = [&](Probe&) {
    quittingSeen = Engine::Current().IsQuitting();
    // Written during destruction, so the final check for unsaved changes holds only if quitting
    // saves after the scenes are gone.
    Engine::Current().Prefs().SetInt("written while destroyed", 2);  // still saved
  };
  Frame();
  Take();
  engine().Prefs().SetInt("k", 1);

  engine().Quit();
  // Only Q overrides the quit hook. Scenes then go in turn, each with its objects in creation
  // order, and Kept comes last although it was created first.
  EXPECT_THAT(Take(), ElementsAre("Q.OnApplicationQuit", "A.OnDisable", "A.OnDestroy", "Q.OnDisable", "Q.OnDestroy", "B.OnDisable",
                                  "B.OnDestroy", "Kept.OnDisable", "Kept.OnDestroy"));
  EXPECT_TRUE(quittingSeen);
  EXPECT_TRUE(engine().HasQuit());
  EXPECT_TRUE(engine().Device().Application().IsQuitting());
  EXPECT_FALSE(engine().Prefs().HasUnsavedChanges());
  EXPECT_TRUE(engine().LoadedScenes().empty());
  // A frame after the quit does nothing, so the count stays at 1.
  Frame();
  EXPECT_EQ(Time::FrameCount(), 1);
  DestroyEngine();  // no second quit
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(FrameTest, QuitFromInsideAFrameWaitsForTheFrameToEnd) {
  auto* p = SceneObject::Create("A")->AddComponent<Probe>();
  Frame();
  Take();
  p->onTick = [](Probe&) { Engine::Current().Quit(); };
  Frame(0.001);
  // LateTick still runs after the Quit call in Tick; the quit hooks follow once the frame is over.
  EXPECT_THAT(Take(), ElementsAre("A.Tick", "A.LateTick", "A.OnApplicationQuit", "A.OnDisable", "A.OnDestroy"));
}

TEST_F(FrameTest, SimulatedCrashRunsNoHooksAndDropsUnsavedPreferences) {
  auto* p = SceneObject::Create("A")->AddComponent<Probe>();
  p->noteTicks = false;
  engine().Prefs().SetInt("saved", 1);
  engine().Prefs().Save();
  engine().Prefs().SetInt("lost", 2);
  Frame();
  Take();
  engine().SimulateCrash();
  EXPECT_TRUE(engine().HasCrashed());
  // Preferences fall back to what the last Save wrote.
  EXPECT_FALSE(engine().Prefs().HasKey("lost"));
  EXPECT_EQ(engine().Prefs().GetInt("saved"), 1);
  // Neither a frame, a quit nor the engine's destruction brings the hooks back after a crash.
  Frame();
  engine().Quit();
  DestroyEngine();
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(FrameTest, OneEngineAtATimeAndStaticsResetWithIt) {
  EXPECT_EQ(&Engine::Current(), &engine());
  EXPECT_THROW_KIND_MSG(Engine second, InvalidOperationException, "Only one engine can run in a process at a time.");
  static int counter = 0;
  static bool registered = false;
  // Registrations last for the process, so the flag stops a repeated run of this test from adding
  // a second reset. The reset captures nothing and touches only a static, because later engines
  // call it after this test has returned.
  if (!registered) {
    StaticState::Register([] { counter = 0; });
    registered = true;
  }
  counter = 5;
  DestroyEngine();
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(Engine::TryCurrent(), nullptr);
  EXPECT_THROW_KIND_MSG(Engine::Current(), InvalidOperationException, "No engine is running.");
  Restart();
  EXPECT_EQ(SceneObject::Create("First")->InstanceId(), 1);  // ids start again
}

TEST_F(FrameTest, RunForAndRunUntilStepWholeFrames) {
  engine().RunFor(1.0);
  EXPECT_EQ(Time::FrameCount(), 60);
  int frames = 0;
  // The condition is asked before each frame: the 11th call returns true after 10 frames, which
  // takes the count from 60 to 70.
  EXPECT_TRUE(engine().RunUntil([&] { return ++frames > 10; }, 5.0));
  EXPECT_EQ(Time::FrameCount(), 70);
  // Gives up after 0.5 s in frames of 0.1 s, which is 5 more frames.
  EXPECT_FALSE(engine().RunUntil([] { return false; }, 0.5, 0.1));
  EXPECT_EQ(Time::FrameCount(), 75);
  EXPECT_THROW_KIND_MSG(engine().Step(-1), ArgumentOutOfRangeException, "The frame time must be 0 or more.");
  auto* p = SceneObject::Create("A")->AddComponent<Probe>();
  p->noteTicks = false;
  bool refused = false;
  p->onTick = [&](Probe&) {
    try {
      // Stepping from inside a frame is refused; catching the exception here keeps it from
      // reaching the frame driver, which would log it.
      Engine::Current().Step(0.1);
    } catch (const InvalidOperationException&) {
      refused = true;
    }
  };
  Frame();
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace tv::platform::testing
