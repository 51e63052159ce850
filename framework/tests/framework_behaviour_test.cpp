// Framework behaviours and data objects: per-frame registration by update
// type, its end, and the set-up guard.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/objects/behaviour_setup_handler.hpp"
#include "framework/execution/async_executor_collection.hpp"
#include "framework/objects/framework_behaviour.hpp"
#include "framework/objects/framework_data_object.hpp"
#include "framework/tests/frame_loop_fixture.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/expect_throw.hpp"
#include "platform/testing/scoped_override.hpp"

namespace tv::framework {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how behaviours and data objects register for the engine's per-frame, late and fixed
// passes, using small subclasses that count their hook calls. A test registers an object for an
// update type, Frames steps the engine, and the counters show which hooks ran; the state a hook
// returns decides whether its registration continues. Registering needs a wrapper, which a
// behaviour has between creation and destruction and a data object has while enabled; without it
// the message below is expected. The set-up guard is tested alone, with no engine.
constexpr const char* kNoWrapper = "Object reference not set to an instance of an object.";

// Counts calls separately for each hook and lets a test inject code at chosen moments. The plain
// counters can be read only while the object lives; hookCalls points to a counter in the test for
// checks made after destruction.
class Ticker : public FrameworkBehaviour {
 public:
  int updates = 0, lates = 0, fixeds = 0;
  int* hookCalls = nullptr;  // outlives the behaviour
  UpdateState answer = UpdateState::Updating;  // of every hook
  // Empty functions are skipped, so a test sets only those it needs. onQuit and afterDestroy run
  // after the base class has handled the event and see the state it left.
  std::function<void(Ticker&)> onUpdate, onQuit, afterDestroy;

  UpdateState OnUpdate() override {
    ++updates;
    Count();
    if (onUpdate) onUpdate(*this);
    // Read after the callback, so onUpdate can change the answer for the pass in progress.
    return answer;
  }
  UpdateState OnLateFrame() override {
    ++lates;
    Count();
    return answer;
  }
  UpdateState OnFixedStep() override {
    ++fixeds;
    Count();
    return answer;
  }
  void OnApplicationQuit() override {
    FrameworkBehaviour::OnApplicationQuit();
    if (onQuit) onQuit(*this);
  }
  void OnDestroy() override {
    // The base goes first so that afterDestroy sees the object once its wrapper is gone, when
    // registering throws.
    FrameworkBehaviour::OnDestroy();
    if (afterDestroy) afterDestroy(*this);
  }

 private:
  void Count() {
    if (hookCalls) ++*hookCalls;
  }
};

// Does not call Ticker's OnUpdate, so updates staying at 0 while derivedUpdates grows shows which
// override ran.
class DerivedTicker : public Ticker {
 public:
  int derivedUpdates = 0;
  UpdateState OnUpdate() override {
    ++derivedUpdates;
    return UpdateState::Updating;
  }
};

// Registers without overriding a hook.
class Plain : public FrameworkBehaviour {};

class TickingData : public FrameworkDataObject {
 public:
  int lates = 0;
  UpdateState OnLateFrame() override {
    ++lates;
    return UpdateState::Updating;
  }
};

using FrameworkBehaviourTest = testing::FrameLoopTest;

TEST_F(FrameworkBehaviourTest, SecondRegistrationOfATypeFailsAndTheFirstStays) {
  Ticker& ticker = Add<Ticker>();
  ticker.RegisterForUpdate(UpdateType::PerFrame);
  EXPECT_THROW_KIND_MSG(ticker.RegisterForUpdate(UpdateType::PerFrame), DuplicateKeyException,
                        "An item with the same key has already been added.");
  EXPECT_TRUE(ticker.IsRegisteredForUpdate(UpdateType::PerFrame));
  Frames(2);
  // Two frames give two calls; had the refused registration been kept as well, there would be
  // four.
  EXPECT_EQ(ticker.updates, 2);
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 1);
}

TEST_F(FrameworkBehaviourTest, FinishedEndsTheRegistrationAndTheTypeMayBeRegisteredAgain) {
  Ticker& ticker = Add<Ticker>();
  ticker.answer = UpdateState::Finished;
  ticker.RegisterForUpdate(UpdateType::PerFrame);
  Frames(3);
  EXPECT_EQ(ticker.updates, 1);
  EXPECT_FALSE(ticker.IsRegisteredForUpdate(UpdateType::PerFrame));
  // Zero and not -1: the host keeps its collection for this type after the last callback has left.
  EXPECT_EQ(CallbackCount(UpdateType::PerFrame), 0);

  ticker.answer = UpdateState::Updating;
  ticker.RegisterForUpdate(UpdateType::PerFrame);
  Frames(2);
  // One call from before Finished plus two new ones.
  EXPECT_EQ(ticker.updates, 3);
}

TEST_F(FrameworkBehaviourTest, EachTypeCallsItsHookInItsPassFromTheNextPassOn) {
  Ticker& ticker = Add<Ticker>();
  Ticker& late = Add<Ticker>("Late");
  int firstLateFrame = 0;
  ticker.onUpdate = [&](Ticker&) {
    // This runs every frame, and a second registration of the same type would throw.
    if (!late.IsRegisteredForUpdate(UpdateType::PerFrame)) {
      late.RegisterForUpdate(UpdateType::PerFrame);
      // Setting the callback after registering is early enough, because the first call comes in
      // the next pass.
      late.onUpdate = [&](Ticker&) {
        if (!firstLateFrame) firstLateFrame = platform::Time::FrameCount();
      };
    }
  };
  for (UpdateType type : {UpdateType::PerFrame, UpdateType::LateFrame, UpdateType::FixedStep})
    ticker.RegisterForUpdate(type);
  Frames(3);
  EXPECT_EQ(ticker.updates, 3);
  EXPECT_EQ(ticker.lates, 3);
  // Fixed steps match frames one to one only because the fixture advances by exactly one fixed
  // delta per frame.
  EXPECT_EQ(ticker.fixeds, 3);
  EXPECT_EQ(firstLateFrame, 2);  // registered during frame 1's pass
}

TEST_F(FrameworkBehaviourTest, UnregisterEndsTheRegistrationAndAMissingOneIsNotFound) {
  Ticker& ticker = Add<Ticker>();
  ticker.RegisterForUpdate(UpdateType::FixedStep);
  Frames(1);
  ticker.UnregisterForUpdate(UpdateType::FixedStep);
  EXPECT_FALSE(ticker.IsRegisteredForUpdate(UpdateType::FixedStep));
  Frames(2);
  EXPECT_EQ(ticker.fixeds, 1);
  EXPECT_THROW_KIND_MSG(ticker.UnregisterForUpdate(UpdateType::FixedStep), KeyNotFoundException,
                        "The given key 'FixedStep' was not present in the dictionary.");
  EXPECT_THROW_KIND_MSG(ticker.RegisterForUpdate(static_cast<UpdateType>(3)), ArgumentException,
                        "Unexpected update-type 3");
  // The query answers false for a value that registering rejects with an exception.
  EXPECT_FALSE(ticker.IsRegisteredForUpdate(static_cast<UpdateType>(3)));
}

TEST_F(FrameworkBehaviourTest, DestroyedWithAllThreeTypesRegisteredLeavesNothingRunning) {
  Ticker& ticker = Add<Ticker>();
  int hookCalls = 0;
  ticker.hookCalls = &hookCalls;
  for (UpdateType type : {UpdateType::PerFrame, UpdateType::LateFrame, UpdateType::FixedStep})
    ticker.RegisterForUpdate(type);
  int deferredRuns = 0;
  Frames(1);
  // Deferred after the frame, so it is still waiting when the object is destroyed and must be
  // cancelled with it.
  ticker.GetAsynchronousExecutors().DeferExecution([&] { ++deferredRuns; }, UpdateType::PerFrame);
  platform::DestroyNow(&ticker.sceneObject());

  Frames(3);
  // One call for each of the three types, all from the single frame before destruction.
  EXPECT_EQ(hookCalls, 3);
  EXPECT_EQ(deferredRuns, 0);
  for (UpdateType type : {UpdateType::PerFrame, UpdateType::LateFrame, UpdateType::FixedStep})
    EXPECT_EQ(CallbackCount(type), 0);
  EXPECT_THAT(ReportedExceptions(), IsEmpty());
}

TEST_F(FrameworkBehaviourTest, UnregisterWhileQuittingIsIgnoredEvenWithoutAWrapper) {
  Ticker& ticker = Add<Ticker>();
  int hookCalls = 0;
  ticker.hookCalls = &hookCalls;
  ticker.RegisterForUpdate(UpdateType::PerFrame);
  ticker.onQuit = [](Ticker& t) {
    EXPECT_TRUE(t.isQuittingApplication());
    t.UnregisterForUpdate(UpdateType::PerFrame);
    t.UnregisterForUpdate(UpdateType::LateFrame);  // never registered
  };
  // Outside a quit, unregistering after the base OnDestroy throws for want of a wrapper; during a
  // quit the same call must be ignored.
  ticker.afterDestroy = [](Ticker& t) { t.UnregisterForUpdate(UpdateType::PerFrame); };
  Frames(1);
  engine().Quit();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_THAT(ReportedExceptions(), IsEmpty());
}

TEST_F(FrameworkBehaviourTest, BaseHookRefusesToRunAndTheRegistrationStays) {
  ExpectException("Don't call down to this base method - it's not necessary.");
  Plain& plain = Add<Plain>();
  plain.RegisterForUpdate(UpdateType::PerFrame);
  Frames(2);
  // The hook throws in each pass and the registration survives, so two frames give two reports.
  EXPECT_THAT(ReportedExceptions(), ElementsAre("Don't call down to this base method - it's not necessary.",
                                                "Don't call down to this base method - it's not necessary."));
  EXPECT_TRUE(plain.IsRegisteredForUpdate(UpdateType::PerFrame));
  // Called directly, the hook throws to its caller; only a throw inside a pass ends up among the
  // reported exceptions.
  EXPECT_THROW_KIND_MSG(plain.OnLateFrame(), InvalidOperationException,
                        "Don't call down to this base method - it's not necessary.");
}

TEST_F(FrameworkBehaviourTest, TheMostDerivedHookIsTheOneCalled) {
  DerivedTicker& ticker = Add<DerivedTicker>();
  ticker.RegisterForUpdate(UpdateType::PerFrame);
  Frames(2);
  EXPECT_EQ(ticker.derivedUpdates, 2);
  EXPECT_EQ(ticker.updates, 0);
  EXPECT_EQ(DebugString(&ticker), "[DerivedTicker]");
}

TEST_F(FrameworkBehaviourTest, OutsideItsCreationAndDestructionNothingCanBeRegistered) {
  platform::SceneObject* object = platform::SceneObject::Create("Inactive");
  // Deactivating before the component is added holds back its creation, so it has no wrapper yet.
  object->SetActive(false);
  Ticker& ticker = *object->AddComponent<Ticker>();  // not created yet
  EXPECT_FALSE(ticker.IsRegisteredForUpdate(UpdateType::PerFrame));
  EXPECT_THROW_KIND_MSG(ticker.RegisterForUpdate(UpdateType::PerFrame), NullReferenceException, kNoWrapper);
  EXPECT_THROW_KIND_MSG(ticker.GetAsynchronousExecutors(), NullReferenceException, kNoWrapper);

  Ticker& destroyed = Add<Ticker>();
  // These checks run inside the DestroyNow call below, while the object can still be used; the
  // reference must not be touched after that.
  destroyed.afterDestroy = [](Ticker& t) {
    EXPECT_THROW_KIND_MSG(t.RegisterForUpdate(UpdateType::LateFrame), NullReferenceException, kNoWrapper);
    EXPECT_THROW_KIND_MSG(t.UnregisterForUpdate(UpdateType::LateFrame), NullReferenceException, kNoWrapper);
    EXPECT_FALSE(t.IsRegisteredForUpdate(UpdateType::LateFrame));
  };
  platform::DestroyNow(&destroyed);
}

TEST_F(FrameworkBehaviourTest, ResetCancelsRegistrationsAndExecutorsAndTheObjectStaysUsable) {
  Ticker& ticker = Add<Ticker>();
  ticker.RegisterForUpdate(UpdateType::PerFrame);
  ticker.RegisterForUpdate(UpdateType::LateFrame);
  int deferredRuns = 0;
  ticker.GetAsynchronousExecutors().DeferExecution([&] { ++deferredRuns; }, UpdateType::FixedStep);
  ticker.Reset();
  EXPECT_FALSE(ticker.IsRegisteredForUpdate(UpdateType::PerFrame));
  EXPECT_FALSE(ticker.IsRegisteredForUpdate(UpdateType::LateFrame));
  // The wrapper is still there, or this call would throw; only its executor set has been dropped.
  EXPECT_EQ(ticker.GetAsynchronousExecutors().executors(), nullptr);
  Frames(1);
  // No counter can go negative, so a sum of zero means that none of the three ran.
  EXPECT_EQ(ticker.updates + ticker.lates + deferredRuns, 0);

  ticker.RegisterForUpdate(UpdateType::PerFrame);
  Frames(1);
  EXPECT_EQ(ticker.updates, 1);
}

TEST_F(FrameworkBehaviourTest, DataObjectRegistersWhileEnabled) {
  platform::AssetRef<TickingData> data = platform::DataObject::CreateInstance<TickingData>();
  data->RegisterForUpdate(UpdateType::LateFrame);
  Frames(2);
  EXPECT_EQ(data->lates, 2);

  // Reset cancels; the object stays usable and starts a new executor set.
  data->Reset();
  EXPECT_FALSE(data->IsRegisteredForUpdate(UpdateType::LateFrame));
  Frames(1);
  EXPECT_EQ(data->lates, 2);
  data->RegisterForUpdate(UpdateType::LateFrame);
  // The registration just above started this new set, since Reset had discarded the old one.
  EXPECT_NE(data->GetAsynchronousExecutors().executors(), nullptr);
  Frames(1);
  EXPECT_EQ(data->lates, 3);

  // Disabling disposes the wrapper: nothing runs and nothing can register.
  platform::DataObject::NotifyUnloaded(*data);
  Frames(1);
  EXPECT_EQ(data->lates, 3);
  EXPECT_THROW_KIND_MSG(data->RegisterForUpdate(UpdateType::LateFrame), NullReferenceException, kNoWrapper);
  EXPECT_FALSE(data->IsRegisteredForUpdate(UpdateType::LateFrame));

  // Enabled again, it registers again; destroying it ends that.
  platform::DataObject::NotifyLoaded(*data);
  data->RegisterForUpdate(UpdateType::LateFrame);
  Frames(1);
  // Three calls before the unload plus one now; the frame spent disabled added nothing.
  EXPECT_EQ(data->lates, 4);
  platform::DestroyNow(data);
  Frames(1);
  EXPECT_EQ(CallbackCount(UpdateType::LateFrame), 0);
}

TEST_F(FrameworkBehaviourTest, DataObjectFreedWhileRegisteredLeavesNoCallbackBehind) {
  std::shared_ptr<TickingData> data = FrameworkDataObject::CreateOwned<TickingData>();
  data->RegisterForUpdate(UpdateType::LateFrame);
  Frames(1);
  // Drops the owning pointer without an unload or DestroyNow first, so freeing the object must
  // itself withdraw the callback; one left behind would call into freed memory in the next frame.
  data.reset();
  Frames(1);
  EXPECT_EQ(CallbackCount(UpdateType::LateFrame), 0);
}

// ---- set-up guard ------------------------------------------------------------------

TEST(BehaviourSetupHandlerTest, SetUpExactlyOnce) {
  const platform::TypeInfo& type = platform::TypeOf<int>();
  BehaviourSetupHandler handler;
  // No type is known before set-up, so the message has an empty gap where its name would stand,
  // hence the two spaces.
  EXPECT_THROW_KIND_MSG(handler.Validate("Panel"), InvalidOperationException,
                        "Setup() hasn't been called for  with name Panel.");
  EXPECT_THROW_KIND_MSG(handler.UnregisterSetup(), InvalidOperationException,
                        "Cannot call Shutdown() while not initialised");

  handler.RegisterSetup(nullptr, type);
  EXPECT_EQ(handler.setupCount(), 1);
  // Compares addresses: the guard refers to the caller's type information and does not copy it.
  EXPECT_EQ(handler.type(), &type);
  handler.Validate("Panel");
  // The guard holds int at this point, so the message names the type of the refused call and not
  // the one already registered.
  EXPECT_THROW_KIND_MSG(handler.RegisterSetup(nullptr, platform::TypeOf<std::string>()), InvalidOperationException,
                        "Cannot call Setup() more than once for System.String.");

  handler.UnregisterSetup();
  EXPECT_EQ(handler.type(), nullptr);
  // Set-up has just been undone, so with validation on the next call would throw as the first one
  // did.
  const platform::testing::ScopedOverride noValidation(BehaviourSetupHandler::enableValidation, false);
  handler.Validate("Panel");
}

}  // namespace
}  // namespace tv::framework
