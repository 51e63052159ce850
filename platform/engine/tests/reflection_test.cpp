// The engine through the type registry: run-time types, creation by type,
// declared hooks, routines and messages by name.
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {

// Registers three small types with the type registry and drives engine objects through type
// descriptors and method names rather than static C++ calls. The TV_TYPE blocks list the fields,
// methods and hooks, and the fixture's constructor adds the types before each test body runs.
// Mover records into its own calls vector, while Early and Notes write to the shared journal that
// Take() empties, so a test has to read the right one. Frame() moves time on, so recorded entries
// depend on how many frames have run.
class Mover : public Behaviour {
  TV_REFLECTABLE(Mover);

 public:
  std::vector<std::string> calls;
  int speed = 0;

  // The part before the first yield runs inside StartRoutine, so "walk" is recorded at once and
  // "walked" one frame later.
  StepRoutine Walk() {
    calls.push_back("walk");
    co_yield NextFrame{};
    calls.push_back("walked");
  }
  StepRoutine Run(int steps) {
    for (int i = 0; i < steps; ++i) {
      calls.push_back("step " + std::to_string(i));
      // A null yield waits one frame: Run(3) records "step 0" on starting and "step 1" in the next
      // frame.
      co_yield nullptr;
    }
  }
  void Footstep() { calls.push_back("footstep"); }
  void SetSpeed(int value) { calls.push_back("speed " + std::to_string(value)); }
  void Stumble() { throw InvalidOperationException("stumbled"); }
  // Listed in the type entry like the others, so StartRoutine finds the name and has to refuse it
  // for its int return type.
  int NotARoutine() { return 1; }

 protected:
  // Adds one "late" per frame, which expected call lists must count or clear away.
  void LateTick() override { calls.push_back("late"); }
};

// Declares a hook it does not override, and runs before everyone else.
class Early : public Behaviour {
  TV_REFLECTABLE(Early);

 protected:
  void Tick() override { Journal().push_back("Early.Tick"); }
};

class Notes : public DataObject {
  TV_REFLECTABLE(Notes);

 public:
  int count = 0;

 protected:
  void OnEnable() override { Journal().push_back("Notes.OnEnable"); }
};

TV_TYPE(Mover, Behaviour, "Tarvolin.Tests", TV_CALLBACKS(LateTick))
  TV_FIELD(speed)
  TV_METHOD(Walk)
  TV_METHOD(Run)
  TV_METHOD(Footstep)
  TV_METHOD(SetSpeed)
  TV_METHOD(Stumble)
  TV_METHOD(NotARoutine)
TV_TYPE_END

TV_TYPE(Early, Behaviour, "Tarvolin.Tests", TV_CALLBACKS(Tick | FixedTick), TV_EXECUTION_ORDER(-100))
TV_TYPE_END

TV_TYPE(Notes, DataObject, "Tarvolin.Tests")
  TV_FIELD(count)
TV_TYPE_END

namespace {

class ReflectionTest : public EngineTest {
 protected:
  ReflectionTest() {
    // The test framework builds a new fixture per test, so these Adds repeat on one shared
    // registry and must tolerate types it already holds.
    auto& r = TypeRegistry::Instance();
    r.Add<Mover>();
    r.Add<Early>();
    r.Add<Notes>();
  }
};

TEST_F(ReflectionTest, ObjectsReportTheirExactRunTimeType) {
  auto* o = SceneObject::Create("A");
  Component* m = o->AddComponent<Mover>();
  // Comparing addresses, not names, checks that a type has a single descriptor.
  EXPECT_EQ(&o->GetType(), &TypeOf<SceneObject>());
  EXPECT_EQ(o->GetType().FullName(), "Engine.SceneObject");
  EXPECT_EQ(&o->transform().GetType(), &TypeOf<Transform>());
  EXPECT_EQ(m->GetType().FullName(), "Tarvolin.Tests.Mover");
  EXPECT_TRUE(m->GetType().IsAssignableTo(TypeOf<Behaviour>()));
  EXPECT_EQ(m->ToString(), "A (Mover)");
  EXPECT_EQ(o->GetComponent(TypeOf<Behaviour>()), m);
  EXPECT_EQ(o->GetComponent(TypeOf<Transform>()), &o->transform());
  std::vector<Component*> all;
  o->GetComponents(TypeOf<Component>(), all);
  // The two are the Transform that came with the object and the added Mover.
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(ReflectionTest, AddComponentByTypeRunsTheSameLifecycle) {
  auto* o = SceneObject::Create("A");
  Component* c = o->AddComponent(TypeOf<Mover>());
  ASSERT_NE(dynamic_cast<Mover*>(c), nullptr);
  EXPECT_TRUE(static_cast<Mover*>(c)->isActiveAndEnabled());
  EXPECT_EQ(&c->sceneObject(), o);
  // Notes is registered, so the refusal comes from its not being a component, not from an unknown
  // type.
  EXPECT_THROW_KIND_MSG(o->AddComponent(TypeOf<Notes>()), ArgumentException,
                        "The type 'Tarvolin.Tests.Notes' is not a concrete component.");
  // A clone of a component made by type is made by type too.
  SceneObject* clone = Instantiate(*o);
  EXPECT_NE(clone->GetComponent<Mover>(), nullptr);
}

TEST_F(ReflectionTest, DeclaredHooksAndExecutionOrderComeFromTheEntry) {
  auto* mover = SceneObject::Create("M")->AddComponent<Mover>();
  auto* first = SceneObject::Create("P")->AddComponent<Probe>();
  SceneObject::Create("E")->AddComponent<Early>();
  Frame(0.03);
  // Drops what the first frame journalled; with the clear below, the checks see the second frame
  // alone.
  Take();
  mover->calls.clear();
  Frame(0.001);
  // Early was added last but ticks first because of its order of -100. Its declared FixedTick has
  // no override and leaves no entry.
  EXPECT_THAT(Take(), ElementsAre("Early.Tick", "P.Tick", "P.LateTick"));
  EXPECT_THAT(mover->calls, ElementsAre("late"));
  (void)first;
}

TEST_F(ReflectionTest, RoutinesStartAndStopByMethodName) {
  ExpectError("could not be started: Tarvolin.Tests.Mover has no such routine method.");
  auto* m = SceneObject::Create("M")->AddComponent<Mover>();
  RoutineHandle walk = m->StartRoutine("Walk");
  RoutineHandle run = m->StartRoutine("Run", Boxed(3));
  EXPECT_TRUE(walk.IsRunning());
  // Both routines have already run to their first yield, before any frame.
  EXPECT_THAT(m->calls, ElementsAre("walk", "step 0"));
  Frame();
  EXPECT_FALSE(walk.IsRunning());
  m->StopRoutine("Run");
  EXPECT_FALSE(run.IsRunning());
  Frame();
  // Routines resume before LateTick, hence "walked" and "step 1" ahead of the first "late". The
  // second frame adds only "late", since Run was stopped before "step 2".
  EXPECT_THAT(m->calls, ElementsAre("walk", "step 0", "walked", "step 1", "late", "late"));

  EXPECT_FALSE(m->StartRoutine("NotARoutine"));
  EXPECT_FALSE(m->StartRoutine("Missing"));
  // The method exists, but boxed text does not fit its int parameter, so this counts as the third
  // error.
  EXPECT_FALSE(m->StartRoutine("Run", Boxed("text")));
  ASSERT_EQ(Log().Count(LogType::Error), 3u);
  EXPECT_EQ(Log().Texts()[0],
            "The routine 'NotARoutine' could not be started: Tarvolin.Tests.Mover has no such routine method.");
}

TEST_F(ReflectionTest, MessagesReachEveryReceiverOnTheObject) {
  ExpectException("stumbled");
  ExpectError("The message 'Nobody' has no receiver.");
  auto* o = SceneObject::Create("A");
  auto* a = o->AddComponent<Mover>();
  auto* b = o->AddComponent<Mover>();
  o->DeliverMessage("Footstep");
  o->DeliverMessage("SetSpeed", Boxed(4));
  o->DeliverMessage("Footstep", Boxed(1));  // a receiver without a parameter ignores the argument
  EXPECT_THAT(a->calls, ElementsAre("footstep", "speed 4", "footstep"));
  EXPECT_EQ(a->calls, b->calls);

  o->DeliverMessage("Stumble");
  auto ex = Exceptions();
  // One exception per Mover: the throw from the first does not keep the message from the second,
  // and each log entry carries its own component as context.
  ASSERT_EQ(ex.size(), 2u);
  EXPECT_EQ(ex[0].exceptionMessage, "stumbled");
  EXPECT_EQ(ex[0].context, static_cast<const LogContext*>(a));
  EXPECT_EQ(ex[1].context, static_cast<const LogContext*>(b));

  o->DeliverMessage("Nobody");
  EXPECT_EQ(Log().Count(LogType::Error), 0u);
  // The third argument makes a receiver mandatory; the same call without it logged nothing.
  o->DeliverMessage("Nobody", {}, true);
  EXPECT_EQ(Log().Texts().back(), "The message 'Nobody' has no receiver.");
  o->SetActive(false);
  o->DeliverMessage("Footstep");
  // Still the three earlier entries, as an inactive object passes no message on.
  EXPECT_EQ(a->calls.size(), 3u);
}

TEST_F(ReflectionTest, DataObjectsAreCreatedByExactType) {
  AssetRef<DataObject> d = DataObject::CreateInstance(TypeOf<Notes>());
  EXPECT_THAT(Take(), ElementsAre("Notes.OnEnable"));
  EXPECT_EQ(&d->GetType(), &TypeOf<Notes>());
  static_cast<Notes&>(*d).count = 2;
  EXPECT_THROW_KIND_MSG(DataObject::CreateInstance(TypeOf<Mover>()), ArgumentException,
                        "The type 'Tarvolin.Tests.Mover' is not a concrete data object.");
  // The source is seen here only as a DataObject, so the copy must take its type from the run-time
  // descriptor.
  AssetRef<DataObject> copy = InstantiateData(*d);
  EXPECT_EQ(&copy->GetType(), &TypeOf<Notes>());
}

TEST_F(ReflectionTest, ABoxedYieldWaitsOneFrame) {
  auto* m = SceneObject::Create("M")->AddComponent<Mover>();
  struct Boxer {
    static StepRoutine Run(Mover* owner) {
      // The boxed number is not a frame count: 5 waits one frame, just like the plain 0 below.
      co_yield Boxed(5);
      owner->calls.push_back("after boxed");
      co_yield 0;
      owner->calls.push_back("after zero");
    }
  };
  m->StartRoutine(Boxer::Run(m));
  // Nothing is recorded yet because the routine yields before its first push.
  EXPECT_TRUE(m->calls.empty());
  Frame();
  EXPECT_THAT(m->calls, ElementsAre("after boxed", "late"));
  Frame();
  EXPECT_THAT(m->calls, ElementsAre("after boxed", "late", "after zero", "late"));
}

}  // namespace
}  // namespace tv::platform::testing
