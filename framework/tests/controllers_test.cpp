// Controllers that announce their completion one per-frame pass after they
// declared themselves ready, their reset and disposal, the wrapper on its own,
// and the reference counter.
#include <memory>
#include <string>
#include <vector>

#include "framework/controllers/controller_initialisation_wrapper.hpp"
#include "framework/controllers/notification_controller.hpp"
#include "framework/controllers/reference_count.hpp"
#include "framework/execution/async_executor_collection.hpp"
#include "framework/tests/controllers_test_support.hpp"
#include "platform/engine/time.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = ControllerInitialisationWrapper<>::State;

TEST_F(ControllerTest, CompletionIsAnnouncedInTheNextPerFramePass) {
  auto follow = MakeController<Follow>();
  follow->set_isInitialised(true);
  // Declaring readiness only schedules the completion. The controller stays in Initialising and
  // answers false until the pass has run.
  EXPECT_FALSE(follow->isInitialised());
  EXPECT_EQ(follow->initialisationWrapper()->state(), State::Initialising);
  EXPECT_THAT(TakeJournal(), IsEmpty());

  Step();
  EXPECT_TRUE(follow->isInitialised());
  EXPECT_THAT(TakeJournal(), ElementsAre("Follow.OnInitialisationComplete", "Follow announced"));
  // Further passes must add nothing, since the completion runs once.
  Step(2);
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(ControllerTest, ReadinessDeclaredDuringAPassIsAnnouncedOnALaterFrame) {
  auto follow = MakeController<Follow>();
  // Starts at -1, so the assertion after the passes fails if the deferred call never ran.
  int declaredIn = -1;
  int announcedIn = -1;
  follow->AddOnInitialisationComplete(
      IController<>::InitialisationCompleteHandler(this, [&](IController<>&) { announcedIn = platform::Time::FrameCount(); }));
  follow->GetAsynchronousExecutors().DeferExecution(
      [&] {
        // This runs inside a pass. The completion it schedules must not be picked up by that same
        // pass, so a declaration in frame n is announced in frame n + 1.
        follow->set_isInitialised(true);
        declaredIn = platform::Time::FrameCount();
      },
      UpdateType::PerFrame);
  Step(3);
  ASSERT_GE(declaredIn, 0);
  EXPECT_EQ(announcedIn, declaredIn + 1);
}

TEST_F(ControllerTest, DeclarationsWithinOneFrame) {
  struct Case {
    const char* name;
    std::vector<bool> declarations;
    std::vector<std::string> announced;
  };
  const std::vector<Case> cases = {
      {"ready twice completes once", {true, true}, {"Follow.OnInitialisationComplete", "Follow announced"}},
      {"ready then not ready never completes", {true, false}, {}},
      {"not ready then ready completes", {false, true}, {"Follow.OnInitialisationComplete", "Follow announced"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto follow = MakeController<Follow>();
    // The last declaration within the frame decides. After true, false the scheduled completion is
    // withdrawn, and after true, true there is still only one.
    for (bool ready : c.declarations) follow->set_isInitialised(ready);
    Step(3);
    EXPECT_EQ(TakeJournal(), c.announced);
    // The expected state follows from the journal: a case that announces nothing must also end
    // uninitialised.
    EXPECT_EQ(follow->isInitialised(), !c.announced.empty());
    follow->Dispose();
  }
}

TEST_F(ControllerTest, AResetAfterCompletingKeepsTheControllerInitialised) {
  auto follow = MakeController<Follow>();
  follow->set_isInitialised(true);
  Step();
  TakeJournal();

  follow->Reset();
  // A controller reset after completing keeps its state, whereas the wrapper used on its own goes
  // back to Uninitialised.
  EXPECT_TRUE(follow->isInitialised());
  follow->set_isInitialised(true);  // already initialised: nothing starts
  Step(2);
  EXPECT_THAT(TakeJournal(), IsEmpty());

  // Declaring false first makes the next true count as a new start, so a second completion is
  // announced.
  follow->set_isInitialised(false);
  follow->set_isInitialised(true);
  EXPECT_FALSE(follow->isInitialised());
  Step();
  EXPECT_THAT(TakeJournal(), ElementsAre("Follow.OnInitialisationComplete", "Follow announced"));
}

// A reset while the completion waits for its pass cancels it; the controller
// forgets the cancelled completion and is not ready, so each of these works
// (the fixture fails the test on any exception the frame loop reports).
TEST_F(ControllerTest, AResetWhileInitialisingLeavesTheControllerUsable) {
  struct Case {
    const char* name;
    std::function<void(Follow&)> then;
    std::vector<std::string> announced;
  };
  const std::vector<Case> cases = {
      {"not ready", [](Follow& f) { f.set_isInitialised(false); }, {}},
      {"ready", [](Follow& f) { f.set_isInitialised(true); },
       {"Follow.OnInitialisationComplete", "Follow announced"}},
      {"dispose", [](Follow& f) { f.Dispose(); }, {}},
      {"reset again", [](Follow& f) { f.Reset(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh controller per case, brought to the same point: ready declared, then reset before
    // any pass has run.
    auto follow = MakeController<Follow>();
    follow->set_isInitialised(true);
    follow->Reset();
    EXPECT_EQ(follow->initialisationWrapper()->state(), State::Uninitialised);
    EXPECT_FALSE(follow->initialisationWrapper()->hasPendingCompletion());
    // Runs the pass in which the completion would have come, before the case acts, so a line found
    // later can only stem from the case itself.
    Step();
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "the reset cancelled the completion";

    // Of the four actions, only declaring ready again schedules a new completion; the others must
    // run without an exception and stay silent.
    EXPECT_NO_THROW(c.then(*follow));
    Step(2);
    EXPECT_EQ(TakeJournal(), c.announced);
  }
}

TEST_F(ControllerTest, DisposalCancelsThePendingCompletionAndDropsTheSubscribers) {
  auto follow = MakeController<Follow>();
  // Gives the controller a subscription on the bus, so the test can see that disposal ends it
  // along with the pending completion.
  follow->Listen<NotificationSignal>(follow.get(), [](const NotificationSignal&) {});
  follow->set_isInitialised(true);
  follow->Dispose();
  EXPECT_EQ(follow->initialisationWrapper(), nullptr);
  EXPECT_FALSE(follow->isInitialised());
  EXPECT_FALSE(Bus().IsListening<NotificationSignal>(follow.get()));
  Step(2);
  EXPECT_THAT(TakeJournal(), IsEmpty());
  // With the wrapper gone, reading isInitialised still answers false, but setting it throws.
  // Callers must not declare a disposed controller ready.
  EXPECT_THROW_KIND_MSG(follow->set_isInitialised(true), NullReferenceException,
                        "Object reference not set to an instance of an object.");
}

TEST_F(ControllerTest, TheProxyKindIsSetUpWithItsProxy) {
  auto framing = BaseNotificationController<std::string>::Create<Framing>(initialiser(), "wide");
  EXPECT_EQ(framing->Proxy(), "wide");
  framing->AddOnInitialisationComplete(Announcer("Framing"));
  framing->set_isInitialised(true);
  Step();
  EXPECT_THAT(TakeJournal(), ElementsAre("Framing.OnInitialisationComplete", "Framing announced"));
  // This kind of controller cannot be made without its proxy; the form that lacks it refuses and
  // names the one to use.
  EXPECT_THROW_KIND_MSG(BaseNotificationController<std::string>::Create<Framing>(initialiser()),
                        InvalidOperationException, "Call Create(initialiser, proxy) instead.");
}

// A controller of any kind, for the wrapper on its own.
struct Probe {
  int completions = 0;
};

TEST_F(ControllerTest, TheWrapperOnItsOwn) {
  // Both locals come before the wrapper and so are destroyed after it, which matters because the
  // wrapper works with them until its end. Step drives this collection even though the fixture is
  // never given it.
  AsyncExecutorCollection executors;
  Probe probe;
  using Wrapper = ControllerInitialisationWrapper<Probe>;
  auto count = Wrapper::InitialisedHandler(this, [](Probe& p) { ++p.completions; });
  Wrapper wrapper(probe, executors, count);
  EXPECT_EQ(wrapper.state(), State::Uninitialised);

  wrapper.set_isInitialised(true);
  EXPECT_TRUE(wrapper.hasPendingCompletion());
  Step();
  EXPECT_EQ(wrapper.state(), State::Initialised);
  EXPECT_EQ(probe.completions, 1);

  // On its own the wrapper returns to Uninitialised even after completing, so ready can be
  // declared again without a step through false.
  wrapper.Reset();
  EXPECT_EQ(wrapper.state(), State::Uninitialised);
  wrapper.set_isInitialised(true);
  wrapper.Reset();  // cancels the completion
  Step(2);
  EXPECT_EQ(probe.completions, 1);

  // Without the handler the wrapper still completes: its state becomes Initialised while the count
  // stays at 1.
  EXPECT_TRUE(wrapper.RemoveOnInitialised(count));
  wrapper.set_isInitialised(true);
  Step();
  EXPECT_EQ(probe.completions, 1);
  EXPECT_TRUE(wrapper.isInitialised());

  // The wrapper is initialised at this point, so it has to be taken back before a new completion
  // can be scheduled for Dispose to cancel.
  wrapper.set_isInitialised(false);
  wrapper.AddOnInitialised(count);
  wrapper.set_isInitialised(true);
  wrapper.Dispose();
  Step(2);
  EXPECT_EQ(probe.completions, 1);
  EXPECT_EQ(wrapper.state(), State::Uninitialised);
  // The wrapper reports its own disposal with this error, unlike a disposed controller, which no
  // longer has a wrapper and reports a null reference.
  EXPECT_THROW_KIND_MSG(wrapper.set_isInitialised(true), ObjectDisposedException, "Cannot access a disposed object.");
}

TEST_F(ControllerTest, AWrapperFreedWhileItsCompletionWaitsCancelsIt) {
  AsyncExecutorCollection executors;
  Probe probe;
  {
    ControllerInitialisationWrapper<Probe> wrapper(
        probe, executors, ControllerInitialisationWrapper<Probe>::InitialisedHandler(this, [](Probe& p) { ++p.completions; }));
    // The wrapper leaves its scope with this completion still waiting. Its destruction must cancel
    // the completion, or the next pass would call into an object that no longer exists.
    wrapper.set_isInitialised(true);
  }
  Step(2);
  EXPECT_EQ(probe.completions, 0);
}

TEST(ReferenceCountTest, CountsHoldsAndRefusesAReleaseAtZero) {
  ReferenceCount<std::string> counted("atlas");
  EXPECT_EQ(counted.referenceCount(), 0);
  EXPECT_THROW_KIND_MSG(counted.Release(), InvalidOperationException,
                        "Reference count is already 0, cannot release any more.");
  // The refused release leaves the count at 0 and not at -1, so the two holds below are counted as
  // 2.
  EXPECT_EQ(counted.referenceCount(), 0);

  counted.Acquire();
  counted.Acquire();
  EXPECT_EQ(counted.referenceCount(), 2);
  counted.Release();
  counted.Release();
  EXPECT_EQ(counted.referenceCount(), 0);
  EXPECT_THROW(counted.Release(), InvalidOperationException);

  EXPECT_EQ(counted.data(), "atlas");
  counted.set_data("sprites");
  EXPECT_EQ(counted.data(), "sprites");
  // The interface refers to the same object, so a hold taken through it shows in the same count: 0
  // becomes 1.
  IReferenceCount& hold = counted;
  hold.Acquire();
  EXPECT_EQ(hold.referenceCount(), 1);
}

TEST_F(ControllerTest, TheControllerTypesAreRegistered) {
  const platform::TypeInfo& base = platform::TypeOf<BaseNotificationController<>>();
  EXPECT_EQ(base.FullName(), "Tarvolin.BaseNotificationController");
  EXPECT_EQ(base.base, &platform::TypeOf<BaseNotificationObject<>>());
  EXPECT_TRUE(platform::TypeOf<Follow>().IsAssignableTo(platform::TypeOf<IController<>>()));
  const platform::TypeInfo& proxied = platform::TypeOf<BaseNotificationController<std::string>>();
  // The name of a closed generic type holds the number of its parameters after the backtick and
  // the registered names of its arguments in brackets; std::string is registered as System.String.
  // The base is closed over the same argument.
  EXPECT_EQ(proxied.FullName(), "Tarvolin.BaseNotificationController`1[System.String]");
  ASSERT_NE(proxied.base, nullptr);
  EXPECT_EQ(proxied.base->FullName(), "Tarvolin.BaseNotificationObject`1[System.String]");
  // The plus sign marks State as nested in the wrapper, and the name carries no type argument
  // although the wrapper is a template.
  EXPECT_EQ(platform::TypeOf<State>().FullName(), "Tarvolin.ControllerInitialisationWrapper+State");
  EXPECT_EQ(platform::EnumToString(State::Initialising), "Initialising");
  EXPECT_EQ(platform::TypeOf<IProxy>().kind, platform::TypeKind::Interface);
}

}  // namespace
}  // namespace tv::framework::testing
