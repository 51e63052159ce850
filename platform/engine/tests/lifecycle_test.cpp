// Creation, enabling, activation, start and destruction order.
#include "platform/engine/tests/engine_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::platform::testing {
namespace {

using LifecycleTest = EngineTest;

// Drives scene objects and their probe components through waking, sleeping, starting and
// destruction, and compares the hooks with an exact expected order. Probes write "object.Hook" to
// a journal, or "object/tag.Hook" when they have a tag; Take() returns the entries and empties it,
// so a bare Take() discards the setup. Frame() runs pending starts, then due fixed steps, ticks
// and late ticks, and carries out deferred destruction last. Create, enable, disable and
// DestroyNow run their hooks inside the call itself, while OnStart waits for a frame.
TEST_F(LifecycleTest, AddComponentOnActiveObjectCreatesAndEnablesBeforeReturning) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<QuietProbe>();
  EXPECT_THAT(Take(), ElementsAre("A.OnCreate", "A.OnEnable"));
  EXPECT_TRUE(p->isActiveAndEnabled());
  Frame();
  EXPECT_THAT(Take(), ElementsAre("A.OnStart"));
}

TEST_F(LifecycleTest, AddComponentOnInactiveObjectWaitsForFirstActivation) {
  auto* parent = SceneObject::Create("P");
  parent->SetActive(false);
  // The child's own flag is on; it is inactive only through its parent, so activating the parent
  // is enough to wake it.
  auto* child = SceneObject::Create("C", parent->transform());
  child->AddComponent<QuietProbe>();
  Frame();
  EXPECT_THAT(Take(), IsEmpty());

  parent->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("C.OnCreate", "C.OnEnable"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("C.OnStart"));
}

TEST_F(LifecycleTest, ActivationWalksDepthFirstAndEachComponentInOrder) {
  auto* root = SceneObject::Create("R");
  root->SetActive(false);
  auto* a = SceneObject::Create("A", root->transform());
  auto* a1 = SceneObject::Create("A1", a->transform());
  auto* b = SceneObject::Create("B", root->transform());
  for (auto* o : {root, a, a1, b}) {
    o->AddComponent<QuietProbe>();
  }
  auto* second = root->AddComponent<Probe>();
  second->tag = "second";
  second->noteTicks = false;
  // A disabled behaviour is created but not enabled.
  b->GetComponent<QuietProbe>()->set_enabled(false);

  root->SetActive(true);
  // Each component gets OnCreate and OnEnable back to back before the next one is touched, and A's
  // whole subtree is finished before B.
  EXPECT_THAT(Take(), ElementsAre("R.OnCreate", "R.OnEnable", "R/second.OnCreate", "R/second.OnEnable", "A.OnCreate",
                                  "A.OnEnable", "A1.OnCreate", "A1.OnEnable", "B.OnCreate"));

  root->SetActive(false);
  // Disabling takes the same parent-first order, not the reverse. B is missing because its
  // behaviour was not enabled in the first place.
  EXPECT_THAT(Take(), ElementsAre("R.OnDisable", "R/second.OnDisable", "A.OnDisable", "A1.OnDisable"));

  // Re-activation enables again but never creates twice.
  root->SetActive(true);
  EXPECT_THAT(Take(), ElementsAre("R.OnEnable", "R/second.OnEnable", "A.OnEnable", "A1.OnEnable"));
}

TEST_F(LifecycleTest, InactiveChildStaysAsleepWhenParentActivates) {
  auto* root = SceneObject::Create("R");
  auto* child = SceneObject::Create("C", root->transform());
  child->SetActive(false);
  child->AddComponent<QuietProbe>();
  // Switching the root off and on must not overwrite the child's own flag.
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(child->IsActiveInHierarchy());
  EXPECT_TRUE(root->IsActiveInHierarchy());
}

TEST_F(LifecycleTest, EnabledFlagCallsHooksOnlyWhileActive) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<QuietProbe>();
  Take();
  p->set_enabled(false);
  // Setting the flag to the value it already has runs no hook, so a single OnDisable is expected.
  p->set_enabled(false);
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable"));
  p->set_enabled(true);
  EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));

  o->SetActive(false);
  Take();
  p->set_enabled(false);
  p->set_enabled(true);
  // While the object is inactive the flag changes silently. Only its last value, false, counts
  // when the object is activated again.
  p->set_enabled(false);
  EXPECT_THAT(Take(), IsEmpty());
  o->SetActive(true);
  EXPECT_THAT(Take(), IsEmpty());  // still disabled
  p->set_enabled(true);
  EXPECT_THAT(Take(), ElementsAre("A.OnEnable"));
}

TEST_F(LifecycleTest, StartRunsOnceAtTheNextFlushBeforeTheFirstTick) {
  auto* o = SceneObject::Create("A");
  o->AddComponent<Probe>();
  EXPECT_THAT(Take(), ElementsAre("A.OnCreate", "A.OnEnable"));
  Frame();
  // No fixed step in the first 1/60 s (fixed delta 0.02).
  EXPECT_THAT(Take(), ElementsAre("A.OnStart", "A.Tick", "A.LateTick"));
  Frame();
  // Two frames add up to 0.033 s, which passes the fixed delta of 0.02 once, so one fixed step
  // runs ahead of the tick.
  EXPECT_THAT(Take(), ElementsAre("A.FixedTick", "A.Tick", "A.LateTick"));
}

TEST_F(LifecycleTest, StartFlushRunsBeforeTheFixedLoopWhenAFixedStepIsDue) {
  auto* o = SceneObject::Create("A");
  o->AddComponent<Probe>();
  Take();
  Frame(0.03);
  // A frame of 0.03 s makes a fixed step due at once, and the start must still come before it.
  EXPECT_THAT(Take(), ElementsAre("A.OnStart", "A.FixedTick", "A.Tick", "A.LateTick"));
}

TEST_F(LifecycleTest, ComponentAddedDuringTickStartsAtTheNextFramesFlush) {
  auto* host = SceneObject::Create("Host");
  auto* p = host->AddComponent<Probe>();
  p->noteTicks = false;
  Frame();
  Take();
  bool made = false;
  p->onTick = [&](Probe&) {
    // The exchange returns the old value and sets the flag, so only the first tick creates an
    // object.
    if (!std::exchange(made, true)) SceneObject::Create("Late")->AddComponent<Probe>();
  };
  Frame();
  // Not even its late hook runs before its start.
  EXPECT_THAT(Take(), ElementsAre("Late.OnCreate", "Late.OnEnable"));
  // The two frames so far left about 0.013 s after one fixed step. A frame of 0.001 s keeps the
  // sum below 0.02; a normal one would reach 0.03 and add a FixedTick to the list.
  Frame(0.001);
  EXPECT_THAT(Take(), ElementsAre("Late.OnStart", "Late.Tick", "Late.LateTick"));
}

TEST_F(LifecycleTest, DisabledBeforeTheFlushStartsOnlyOnceEnabledAgain) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<QuietProbe>();
  p->set_enabled(false);
  Take();
  Frame();
  Frame();
  // A pending start is neither run nor dropped while the component is disabled; it waits over any
  // number of frames.
  EXPECT_THAT(Take(), IsEmpty());
  p->set_enabled(true);
  Frame();
  EXPECT_THAT(Take(), ElementsAre("A.OnEnable", "A.OnStart"));
  p->set_enabled(false);
  p->set_enabled(true);
  Frame();
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnEnable"));  // never a second start
}

TEST_F(LifecycleTest, StartHookThatCreatesComponentsStartsThemInTheSameFlush) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<Probe>();
  p->noteTicks = false;
  p->onStart = [](Probe&) { SceneObject::Create("Made")->AddComponent<QuietProbe>(); };
  Take();
  Frame();
  // The flush also picks up components added while it is running, so Made does not have to wait a
  // frame. Compare a component made during Tick, whose start falls in the next frame.
  EXPECT_THAT(Take(), ElementsAre("A.OnStart", "Made.OnCreate", "Made.OnEnable", "Made.OnStart"));
}

TEST_F(LifecycleTest, DeferredDestroyKeepsTheObjectUsableUntilTheEndOfTheFrame) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<Probe>();
  p->noteTicks = false;
  Ref<SceneObject> ref(o);
  Ref<Probe> pref(p);
  Frame();
  Take();

  Destroy(o);
  Destroy(o);  // a second request is ignored
  // The references still count as alive because nothing is torn down before the frame ends.
  EXPECT_TRUE(ref);
  EXPECT_TRUE(pref);
  EXPECT_EQ(ref->name(), "A");
  Frame();
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnDestroy"));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(pref);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(pref.get(), nullptr);
  // A dead reference compares equal to null, yet can still be told from one that was not set: it
  // stays assigned and reports itself destroyed. Access through it throws an error that names the
  // type.
  EXPECT_TRUE(ref.IsAssigned());
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_THROW_KIND_MSG((void)ref->name(), DestroyedObjectError,
                        "The object of type 'SceneObject' has been destroyed but you are still trying to access it.");
  EXPECT_THROW_KIND_MSG((void)pref->enabled(), DestroyedObjectError,
                        "The object of type 'Probe' has been destroyed but you are still trying to access it.");
  EXPECT_EQ(engine().ActiveScene().rootCount(), 0u);
}

TEST_F(LifecycleTest, DestroyNowRunsHooksDepthFirstDisablesBeforeDestroying) {
  auto* root = SceneObject::Create("R");
  auto* child = SceneObject::Create("C", root->transform());
  auto* inactive = SceneObject::Create("I", root->transform());
  inactive->SetActive(false);
  root->AddComponent<QuietProbe>();
  child->AddComponent<QuietProbe>();
  inactive->AddComponent<QuietProbe>();  // never woke: gets no hook at all
  auto* disabled = child->AddComponent<Probe>();
  disabled->tag = "off";
  disabled->set_enabled(false);
  Take();
  std::vector<Ref<Object>> refs = {root, child, inactive, disabled, root->GetComponent<QuietProbe>(),
                                   &child->transform()};

  DestroyNow(root);
  // The whole tree is disabled first and only then destroyed, so an OnDisable hook can still use
  // its parent and children. The component that is switched off was created, so it gets OnDestroy
  // without OnDisable; the one that did not wake gets neither.
  EXPECT_THAT(Take(), ElementsAre("R.OnDisable", "C.OnDisable", "R.OnDestroy", "C.OnDestroy", "C/off.OnDestroy"));
  for (auto& r : refs) {
    EXPECT_FALSE(r);
    EXPECT_EQ(r.get(), nullptr);
  }
  EXPECT_EQ(SceneObject::FindByName("R"), nullptr);
  Frame();
  // The hooks ran inside DestroyNow, and the end of the frame must not repeat them.
  EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(LifecycleTest, DestroyingItselfInsideTickCompletesSafely) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<Probe>();
  auto* after = SceneObject::Create("B")->AddComponent<Probe>();
  p->noteTicks = after->noteTicks = false;
  Frame();
  Take();
  std::string seen;
  p->onTick = [&](Probe& self) {
    // The hooks run right here, in the middle of the object's own Tick, and the object is marked
    // destroyed from this point on.
    DestroyNow(&self.sceneObject());
    // Memory is kept until the frame ends: the method may go on.
    seen = self.sceneObject().name() + (self.IsDestroyed() ? " destroyed" : "");
  };
  after->onTick = [](Probe& self) { self.Note("Tick"); };
  Frame();
  EXPECT_EQ(seen, "A destroyed");
  // The tick pass goes on to B in the same frame although the entry before it was destroyed.
  EXPECT_THAT(Take(), ElementsAre("A.OnDisable", "A.OnDestroy", "B.Tick"));
  Frame();
  EXPECT_THAT(Take(), ElementsAre("B.Tick"));
}

TEST_F(LifecycleTest, DestroyedBeforeItsTurnInAPassIsSkipped) {
  auto* first = SceneObject::Create("First")->AddComponent<Probe>();
  auto* second = SceneObject::Create("Second")->AddComponent<Probe>();
  auto* third = SceneObject::Create("Third")->AddComponent<Probe>();
  Frame();
  Take();
  // With automatic notes off, a "Tick" entry can only come from the handlers set below, so its
  // absence proves that the handler was skipped.
  first->noteTicks = third->noteTicks = second->noteTicks = false;
  first->onTick = [&](Probe&) {
    // First was created first and ticks first, so both changes land before the other two have had
    // their turn in this pass.
    DestroyNow(second);
    third->set_enabled(false);
  };
  second->onTick = third->onTick = [](Probe& self) { self.Note("Tick"); };
  Frame();
  EXPECT_THAT(Take(), ElementsAre("Second.OnDisable", "Second.OnDestroy", "Third.OnDisable"));
  EXPECT_EQ(first->sceneObject().componentCount(), 2u);
  // Destroying a component leaves its object in place: one component remains, the transform,
  // against two on First.
  EXPECT_EQ(SceneObject::FindByName("Second")->componentCount(), 1u);
}

TEST_F(LifecycleTest, DestroyingAComponentAloneLeavesItsObject) {
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<QuietProbe>();
  auto* keep = o->AddComponent<Probe>();
  keep->noteTicks = false;
  keep->tag = "keep";
  Take();
  Ref<QuietProbe> ref(p);
  Destroy(p);
  Frame();
  // Destroy was requested before the first frame, yet OnStart still runs, because the removal
  // happens only at the end of that frame.
  EXPECT_THAT(Take(), ElementsAre("A.OnStart", "A/keep.OnStart", "A.OnDisable", "A.OnDestroy"));
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->GetComponent<QuietProbe>(), nullptr);
  EXPECT_EQ(o->GetComponent<Probe>(), keep);
  EXPECT_TRUE(o->IsActiveInHierarchy());
}

TEST_F(LifecycleTest, TheTransformCannotBeDestroyedAlone) {
  ExpectError("The transform of 'A' cannot be destroyed");
  auto* o = SceneObject::Create("A");
  DestroyNow(&o->transform());
  // The request is refused with a logged error, not an exception, and the transform stays alive.
  EXPECT_FALSE(o->transform().IsDestroyed());
  ASSERT_EQ(Log().Count(LogType::Error), 1u);
  EXPECT_EQ(Log().Texts().back(), "The transform of 'A' cannot be destroyed; destroy the object instead.");
}

TEST_F(LifecycleTest, HooksThatThrowAreLoggedAndTheLifecycleGoesOn) {
  ExpectException("enable failed");
  ExpectException("start failed");
  auto* o = SceneObject::Create("A");
  auto* p = o->AddComponent<Probe>();
  p->noteTicks = false;
  // AddComponent has already run OnEnable by now, so this handler first fires when the component
  // is enabled again further down.
  p->onEnable = [](Probe&) { throw InvalidOperationException("enable failed"); };
  p->onStart = [](Probe&) { throw ArgumentException("start failed"); };
  Frame();
  auto ex = Exceptions();
  ASSERT_EQ(ex.size(), 1u);  // the enable hook ran before the handler was set
  EXPECT_EQ(ex[0].exceptionKind, "ArgumentException");
  // The cast gives the address of the LogContext part of the probe, which is what the log entry
  // holds.
  EXPECT_EQ(ex[0].context, static_cast<const LogContext*>(p));
  EXPECT_EQ(ex[0].contextText, "A (Probe)");
  // OnStart is in the journal although its handler threw, so the probe notes a hook before calling
  // the handler.
  EXPECT_THAT(Take(), ElementsAre("A.OnCreate", "A.OnEnable", "A.OnStart"));
  // A later enable that throws is logged the same way and leaves it enabled.
  p->set_enabled(false);
  p->set_enabled(true);
  ASSERT_EQ(Exceptions().size(), 2u);
  EXPECT_EQ(Exceptions()[1].exceptionMessage, "enable failed");
  EXPECT_TRUE(p->isActiveAndEnabled());
}

TEST_F(LifecycleTest, SceneObjectLookupsSkipInactiveObjectsUnlessAsked) {
  auto* a = SceneObject::Create("A");
  a->set_tag("Mount");
  auto* b = SceneObject::Create("B", a->transform());
  auto* c = SceneObject::Create("C", b->transform());
  c->AddComponent<QuietProbe>();
  auto* d = SceneObject::Create("D");
  d->SetActive(false);
  d->set_tag("Mount");
  d->AddComponent<QuietProbe>();

  EXPECT_EQ(SceneObject::FindByName("C"), c);
  EXPECT_EQ(SceneObject::FindByName("D"), nullptr);
  EXPECT_EQ(SceneObject::FindByTag("Mount"), a);
  std::vector<SceneObject*> tagged;
  SceneObject::FindAllByTag("Mount", tagged);
  EXPECT_THAT(tagged, ElementsAre(a));
  EXPECT_EQ(a->GetComponentInChildren<QuietProbe>(), c->GetComponent<QuietProbe>());
  // The search through the parents begins at the object itself, so C finds its own components
  // first.
  EXPECT_EQ(c->GetComponentInParent<Transform>(), &c->transform());
  EXPECT_EQ(c->GetComponentInParent<QuietProbe>(), c->GetComponent<QuietProbe>());
  std::vector<QuietProbe*> all;
  SceneObject::FindAllOfType(all, true);
  EXPECT_EQ(all.size(), 2u);
  SceneObject::FindAllOfType(all);
  // The vector still held two entries from the call above. One is left, so the function replaces
  // the contents instead of appending to them.
  EXPECT_THAT(all, ElementsAre(c->GetComponent<QuietProbe>()));
  // C's own flag stays on, but an inactive parent is enough to hide it from the lookups.
  b->SetActive(false);
  EXPECT_EQ(a->GetComponentInChildren<QuietProbe>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<QuietProbe>(true), c->GetComponent<QuietProbe>());
  EXPECT_EQ(SceneObject::FindFirstOfType<QuietProbe>(), nullptr);
  // C and D are both inactive now, and the earlier one is returned.
  EXPECT_EQ(SceneObject::FindFirstOfType<QuietProbe>(true), c->GetComponent<QuietProbe>());
}

TEST_F(LifecycleTest, LayerMustBeInRange) {
  auto* o = SceneObject::Create("A");
  o->set_layer(31);
  EXPECT_EQ(o->layer(), 31);
  // The range includes both ends: 31 was accepted just above, and 32 and -1 are the nearest values
  // outside it.
  EXPECT_THROW_KIND_MSG(o->set_layer(32), ArgumentOutOfRangeException, "A layer must be between 0 and 31.");
  EXPECT_THROW_KIND_MSG(o->set_layer(-1), ArgumentOutOfRangeException, "A layer must be between 0 and 31.");
}

TEST_F(LifecycleTest, TemplatesNeverWakeTheirComponents) {
  auto tpl = SceneObject::CreateDetached("Template");
  auto* child = SceneObject::Create("Part", tpl->transform());
  child->AddComponent<QuietProbe>();
  tpl->AddComponent<QuietProbe>();
  // The flag alone cannot wake a template. Activity also needs a scene, and a detached tree has
  // none, so neither this call nor the frame runs a hook.
  tpl->SetActive(true);
  Frame();
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(tpl->IsActiveInHierarchy());
  EXPECT_TRUE(tpl->IsDetached());
  EXPECT_LT(tpl->InstanceId(), 0);
  // A child created under a template belongs to it: it gets a negative id as well and is not found
  // by name.
  EXPECT_LT(child->InstanceId(), 0);
  EXPECT_EQ(tpl->scene(), nullptr);
  EXPECT_EQ(SceneObject::FindByName("Part"), nullptr);
}

}  // namespace
}  // namespace tv::platform::testing
