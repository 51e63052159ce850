// Class and enumeration state machines: the order of exit, enter, change and
// disposal, requests that wait for the next update, interruption, the states
// a class machine drops, disposal, time in a state and the factories.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/state/class_state_machine.hpp"
#include "framework/state/enum_state_machine.hpp"
#include "framework/tests/state_controller_fixture.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {

// Notes every call as "<name>.<Hook>".
class JournalState : public BaseState {
  TV_REFLECTABLE(JournalState);

 public:
  explicit JournalState(std::string stateName) : name(std::move(stateName)) {}

  std::string name;
  // While false, the machine turns away RequestState, whether this state is the current one or is
  // itself still waiting in the queue. ForceStateChange does not ask.
  bool interruptible = true;
  std::shared_ptr<IState> next;  // returned by the next Update
  // Weak, because a state holding a shared pointer to itself would keep its own reference count
  // above zero and would not be freed.
  std::weak_ptr<IState> self;    // returned by every Update when set
  // Runs after the Enter note, so a request made here reaches the machine while it is still
  // applying states.
  std::function<void()> onEnter;
  // Kept apart from the journal, which the tests empty as they go, so that exactly one disposal
  // can still be checked at the end.
  int disposals = 0;

  bool canBeInterruptedExternally() const override { return interruptible; }
  void Enter() override {
    BaseState::Enter();
    Note("Enter");
    if (onEnter) onEnter();
  }
  std::shared_ptr<IState> Update() override {
    Note("Update");
    // A live self wins over next. The exchange below leaves next null, so that a state is handed
    // to the machine once and not again at each later update.
    if (auto itself = self.lock()) return itself;
    return std::exchange(next, nullptr);
  }
  void RenderGui() override { Note("RenderGui"); }
  void Exit() override { Note("Exit"); }
  void Dispose() override {
    ++disposals;
    Note("Dispose");
  }

 private:
  // States and change callbacks write to the same journal, so one expected list checks their order
  // across objects.
  void Note(const char* hook) const { Journal().push_back(name + "." + hook); }
};

// A log source whose category is its full type name.
class RunnerOwner : public IDebugLogType {
  TV_REFLECTABLE(RunnerOwner);
};

enum class Phase : int { Idle = 0, Run = 1, Rest = 2 };
// These names are what platform::EnumToString returns, and so what the journal shows, such as
// "change Rest>Rest".
TV_ENUM(Phase, Idle, Run, Rest)

TV_TYPE(JournalState, BaseState, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(RunnerOwner, void, "Tarvolin.Tests", TV_INTERFACES(IDebugLogType))
TV_TYPE_END

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using StatePtr = std::shared_ptr<IState>;

std::string NameOf(const StatePtr& state) {
  // The cast gives null for an empty pointer as well as for a state of another kind. A machine
  // that had no state yet therefore notes "change none>A".
  auto* journal = dynamic_cast<JournalState*>(state.get());
  return journal != nullptr ? journal->name : "none";
}

class StateMachineTest : public StateControllerTest {
 protected:
  StateMachineTest() {
    // Registered before a test body runs, since the tests rely on the full names of these types,
    // such as Tarvolin.Tests.RunnerOwner as a log category.
    auto& registry = platform::TypeRegistry::Instance();
    registry.Add<JournalState>();
    registry.Add<RunnerOwner>();
    registry.AddEnum<Phase>("Tarvolin.Tests");
  }


 public:
  // Public, like the members below, because the queue functions of one test reach them through a
  // StateMachineTest&. C++ gives a derived test class no protected access through a reference to
  // its base.
  static std::shared_ptr<JournalState> Make(const std::string& name) { return std::make_shared<JournalState>(name); }

  // Notes "change <old>><new>" and the state the machine held during the callback.
  ClassStateMachine::Handler NoteChange() {
    // The handler captures the fixture, so a machine that holds it must not call it once the
    // fixture is gone.
    return ClassStateMachine::Handler(this, [this](const StatePtr& from, const StatePtr& to) {
      Journal().push_back("change " + NameOf(from) + ">" + NameOf(to));
      // The factory tests keep their machine in a local variable, so this member is still null
      // when their callback runs.
      if (machine) currentDuringChange = NameOf(machine->currentState());
      // Runs after the note, so the change stands in the journal even when onChange throws or
      // disposes the machine.
      if (onChange) onChange(from, to);
    });
  }

  // A machine in S (entered; the journal is cleared).
  void StartInS() {
    s = Make("S");
    // The new machine enters S inside Create. When a loop calls this again, the assignment then
    // destroys the machine of the case before, which disposes the states it still had.
    machine = ClassStateMachine::Create("Owner", s, NoteChange());
    // Drops the S.Enter note and any disposal notes of an earlier machine, so that a test's next
    // TakeJournal shows what the test itself caused.
    TakeJournal();
  }

  // Shared with the machine, so that the disposal count can be read after the machine is gone.
  std::shared_ptr<JournalState> s;
  std::unique_ptr<ClassStateMachine> machine;
  // Overwritten at each change: after an update with several changes it tells of the last one.
  std::string currentDuringChange;
  // Empty unless a test sets it.
  std::function<void(const StatePtr&, const StatePtr&)> onChange;
};

// Each change runs in a fixed order: exit the old state, enter the new one, call the change
// handler, dispose the old one. The handler can therefore still use the state being left. A is
// entered and left within one Update and gets no Update of its own, because the state's hook runs
// once, after the queue has been worked through.
TEST_F(StateMachineTest, TwoQueuedRequestsAreAppliedInOneUpdateInRequestOrder) {
  StartInS();
  auto a = Make("A");
  auto b = Make("B");
  machine->RequestState(a);
  machine->RequestState(b);
  EXPECT_TRUE(machine->hasPendingState());
  EXPECT_EQ(machine->firstPendingState(), a);
  EXPECT_EQ(machine->lastPendingState(), b);
  EXPECT_THAT(TakeJournal(), IsEmpty()) << "requests wait for the update";

  EXPECT_EQ(machine->Update(), b);
  EXPECT_THAT(TakeJournal(), ElementsAre("S.Exit", "A.Enter", "change S>A", "S.Dispose", "A.Exit", "B.Enter",
                                         "change A>B", "A.Dispose", "B.Update"));
  // The machine moves on to the new state after the callback returns. The last change here is A to
  // B, so A is seen during it, while B is current once Update has returned.
  EXPECT_EQ(currentDuringChange, "A") << "the old state is current while the change callback runs";
  EXPECT_EQ(machine->currentState(), b);
  // An update that changed the state leaves the count at 0 although B.Update has run in it. The
  // next update without a change brings it to 1.
  EXPECT_EQ(machine->numFramesInState(), 0);
  EXPECT_FALSE(machine->hasPendingState());
  EXPECT_EQ(s->disposals, 1);
  EXPECT_EQ(a->disposals, 1);
  EXPECT_EQ(b->disposals, 0);
}

// The first state is entered within Create, and the handler passed to Create hears nothing of it.
// With nothing waiting, each Update calls the state once and adds one to the frame count.
TEST_F(StateMachineTest, SetUpEntersWithoutChangeAndCountsUpdatesWithoutPendingStates) {
  s = Make("S");
  machine = ClassStateMachine::Create("Owner", s, NoteChange());
  EXPECT_THAT(TakeJournal(), ElementsAre("S.Enter"));
  EXPECT_EQ(machine->currentState(), s);
  EXPECT_EQ(machine->numFramesInState(), 0);
  for (int frames = 1; frames <= 3; ++frames) {
    machine->Update();
    EXPECT_EQ(machine->numFramesInState(), frames);
  }
  EXPECT_THAT(TakeJournal(), ElementsAre("S.Update", "S.Update", "S.Update"));
  machine->RenderGui();
  EXPECT_THAT(TakeJournal(), ElementsAre("S.RenderGui"));
}

// An Update applies just the states that were waiting when it began. C, asked for in A's Enter,
// and D, forced from the callback of the change to B, stay queued in that order, and B still gets
// its Update. Without this limit, states that request one another on entry could keep a single
// Update running without end.
TEST_F(StateMachineTest, RequestsMadeWhileStatesAreAppliedWaitForTheNextUpdate) {
  StartInS();
  auto a = Make("A");
  auto b = Make("B");
  auto c = Make("C");
  auto d = Make("D");
  a->onEnter = [&] { machine->RequestState(c); };
  onChange = [&](const StatePtr&, const StatePtr& to) {
    // Tied to B so that the second update, which changes to C and then to D, queues nothing more.
    if (to == b) machine->ForceStateChange(d);
    // In the last change, C to D, no further state waits. The check holds there because the state
    // being applied still counts as pending during its own callback.
    EXPECT_TRUE(machine->hasPendingState());
  };
  machine->RequestState(a);
  machine->RequestState(b);

  machine->Update();
  EXPECT_THAT(TakeJournal(), ElementsAre("S.Exit", "A.Enter", "change S>A", "S.Dispose", "A.Exit", "B.Enter",
                                         "change A>B", "A.Dispose", "B.Update"));
  EXPECT_EQ(machine->currentState(), b);
  EXPECT_EQ(machine->firstPendingState(), c);
  EXPECT_EQ(machine->lastPendingState(), d);

  machine->Update();
  EXPECT_THAT(TakeJournal(), ElementsAre("B.Exit", "C.Enter", "change B>C", "B.Dispose", "C.Exit", "D.Enter",
                                         "change C>D", "C.Dispose", "D.Update"));
  EXPECT_EQ(machine->currentState(), d);
}

// The refusal is silent: no exception, and nothing is queued. The state returned from S's own
// Update skips the question, so a locked state can still end itself. It is queued like a request,
// which is why it takes a second Update before B is current.
TEST_F(StateMachineTest, AStateThatCannotBeInterruptedRefusesRequestsButNotItsOwnNextState) {
  StartInS();
  s->interruptible = false;
  machine->RequestState(Make("A"));
  EXPECT_FALSE(machine->hasPendingState());

  auto b = Make("B");
  s->next = b;
  machine->Update();
  EXPECT_EQ(machine->firstPendingState(), b) << "returned from the state's own Update";
  machine->Update();
  EXPECT_EQ(machine->currentState(), b);
}

// The waiting state is asked as well as the current one: S could be interrupted, yet the request
// for A is dropped because Locked is queued. Forcing adds to the end of the queue without asking,
// so Forced comes after Locked and is the state the update ends in.
TEST_F(StateMachineTest, APendingStateThatCannotBeInterruptedRefusesFurtherRequests) {
  StartInS();
  auto locked = Make("Locked");
  locked->interruptible = false;
  machine->RequestState(locked);
  machine->RequestState(Make("A"));
  EXPECT_EQ(machine->lastPendingState(), locked);

  auto forced = Make("Forced");
  machine->ForceStateChange(forced);
  EXPECT_EQ(machine->lastPendingState(), forced) << "forcing is unconditional";
  machine->Update();
  EXPECT_EQ(machine->currentState(), forced);
}

// The current object, or one already left and disposed, is dropped when its
// turn comes: no exit, enter, change or disposal, and the frame still counts.
TEST_F(StateMachineTest, TheCurrentStateOrOneAlreadyLeftIsDroppedWhateverQueuedIt) {
  struct Case {
    const char* name;
    // Puts the current state S into the queue in the way the case is named after.
    std::function<void(StateMachineTest&)> queue;
  };
  const std::vector<Case> cases = {
      {"Update returning itself",
       [](StateMachineTest& t) {
         // S returns itself from this Update, and the machine queues it like another returned
         // state.
         t.s->self = t.s;
         t.machine->Update();
       }},
      {"RequestState of the current state", [](StateMachineTest& t) { t.machine->RequestState(t.s); }},
      {"ForceStateChange of the current state", [](StateMachineTest& t) { t.machine->ForceStateChange(t.s); }},
      {"the current state twice", [](StateMachineTest& t) {
         t.machine->ForceStateChange(t.s);
         t.machine->ForceStateChange(t.s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartInS();
    c.queue(*this);
    TakeJournal();
    // The first case has already run one Update, so its count is 1 here, while the others start
    // from 0. The check below therefore compares with this value and not with a fixed number.
    const int frames = machine->numFramesInState();

    machine->Update();
    EXPECT_THAT(TakeJournal(), ElementsAre("S.Update"));
    EXPECT_EQ(machine->currentState(), s);
    EXPECT_EQ(machine->numFramesInState(), frames + 1);
    EXPECT_EQ(s->disposals, 0);
    // In the first case S has returned itself once more and is now both current and waiting. A
    // count of 1 shows that being held twice does not mean being disposed twice.
    machine.reset();
    EXPECT_EQ(s->disposals, 1);
  }
}

// S has been exited and disposed before it is queued again. Queuing it raises no error; the next
// Update drops it when its turn comes. Entering it would run a state that has already been
// disposed, and leaving it would dispose it a second time.
TEST_F(StateMachineTest, AStateAlreadyLeftAndDisposedIsNotEnteredAgain) {
  struct Case {
    const char* name;
    std::function<void(ClassStateMachine&, const StatePtr&)> queue;
  };
  const std::vector<Case> cases = {
      {"RequestState", [](ClassStateMachine& m, const StatePtr& state) { m.RequestState(state); }},
      {"ForceStateChange", [](ClassStateMachine& m, const StatePtr& state) { m.ForceStateChange(state); }},
      {"returned from Update",
       [](ClassStateMachine& m, const StatePtr& state) {
         // Makes the current state hand out S from its own Update. The static cast relies on the
         // machine holding a JournalState, which StartInS and Make ensure.
         static_cast<JournalState&>(*m.currentState()).next = state;
         m.Update();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartInS();
    auto a = Make("A");
    machine->RequestState(a);
    machine->Update();
    TakeJournal();

    c.queue(*machine, s);
    // The case that goes through Update leaves an A.Update note of its own. Clearing it lets all
    // three cases expect the same journal.
    TakeJournal();
    machine->Update();
    EXPECT_THAT(TakeJournal(), ElementsAre("A.Update"));
    EXPECT_EQ(machine->currentState(), a);
    EXPECT_EQ(s->disposals, 1);
  }
}

// The batch is A, A, B, A. The first A is entered, the second is dropped because A is already
// current, B replaces A, which is then disposed, and the last A is dropped because it has been
// left. The outcome is judged when each entry's turn comes, not when it is queued.
TEST_F(StateMachineTest, ARepeatInOneBatchIsDroppedOnceItIsCurrentOrLeft) {
  StartInS();
  auto a = Make("A");
  auto b = Make("B");
  for (const auto& state : {a, a, b, a}) machine->ForceStateChange(state);
  machine->Update();
  EXPECT_THAT(TakeJournal(), ElementsAre("S.Exit", "A.Enter", "change S>A", "S.Dispose", "A.Exit", "B.Enter",
                                         "change A>B", "A.Dispose", "B.Update"));
  EXPECT_EQ(a->disposals, 1);
  EXPECT_EQ(machine->numFramesInState(), 0);
}

// Dispose goes through the waiting states before the current one and calls no Exit. S is queued as
// well as current and is still disposed once. Afterwards the two getters read as empty, while the
// calls that would drive the machine throw.
TEST_F(StateMachineTest, DisposalDisposesEveryStateOnceAndEndsTheMachine) {
  StartInS();
  auto a = Make("A");
  machine->ForceStateChange(a);
  machine->ForceStateChange(s);  // the current state, queued as well
  machine->Dispose();
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Dispose", "S.Dispose"));
  EXPECT_EQ(machine->currentState(), nullptr);
  EXPECT_FALSE(machine->hasPendingState());
  EXPECT_EQ(s->disposals, 1);

  const char* disposed = "Cannot access a disposed object.";
  EXPECT_THROW_KIND_MSG(machine->Update(), ObjectDisposedException, disposed);
  EXPECT_THROW_KIND_MSG(machine->RequestState(Make("B")), ObjectDisposedException, disposed);
  EXPECT_THROW_KIND_MSG(machine->ForceStateChange(Make("B")), ObjectDisposedException, disposed);
  EXPECT_THROW_KIND_MSG(machine->RenderGui(), ObjectDisposedException, disposed);
  // A second Dispose, and the destructor after it, find nothing left to do and neither throw nor
  // dispose again.
  machine->Dispose();
  machine.reset();
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

// The destructor does the work of Dispose. A is disposed although it was never entered, so handing
// a state to the machine also hands over the duty to dispose it.
TEST_F(StateMachineTest, AMachineDestroyedUndisposedDisposesItsStates) {
  StartInS();
  machine->RequestState(Make("A"));
  machine.reset();
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Dispose", "S.Dispose"));
}

// The machine is disposed in the middle of the change from S to A: S has been exited but not
// disposed, A has been entered but is not yet current, and B still waits. All three must be
// disposed once. Update has to notice the end when the callback returns, so it gives null and
// neither enters B nor updates A.
TEST_F(StateMachineTest, DisposedFromAChangeCallbackEveryStateIsStillDisposedOnce) {
  StartInS();
  auto a = Make("A");
  auto b = Make("B");
  onChange = [&](const StatePtr&, const StatePtr&) { machine->Dispose(); };
  machine->RequestState(a);
  machine->RequestState(b);
  EXPECT_EQ(machine->Update(), nullptr);
  EXPECT_THAT(TakeJournal(), ElementsAre("S.Exit", "A.Enter", "change S>A", "B.Dispose", "S.Dispose", "A.Dispose"));
  for (const auto& state : {s, a, b}) EXPECT_EQ(state->disposals, 1) << state->name;
}

// The exception leaves Update, but the change is finished first: S is disposed and A is current,
// so the machine does not stay between two states. B keeps its place in the queue, A has had no
// Update, and the next call carries on from A.
TEST_F(StateMachineTest, ACallbackThatThrowsCompletesItsChangeAndTheRestWaits) {
  StartInS();
  auto a = Make("A");
  auto b = Make("B");
  onChange = [&](const StatePtr&, const StatePtr& to) {
    if (to == a) throw InvalidOperationException("change refused");
  };
  machine->RequestState(a);
  machine->RequestState(b);
  EXPECT_THROW_KIND_MSG(machine->Update(), InvalidOperationException, "change refused");
  EXPECT_THAT(TakeJournal(), ElementsAre("S.Exit", "A.Enter", "change S>A", "S.Dispose"));
  EXPECT_EQ(machine->currentState(), a);
  EXPECT_EQ(machine->firstPendingState(), b);

  // Removes just the throwing step. The handler from NoteChange stays subscribed and still writes
  // its line for the change to B.
  onChange = nullptr;
  machine->Update();
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Exit", "B.Enter", "change A>B", "A.Dispose", "B.Update"));
}

// A null state is refused at the call, not at the later update. The two pending getters need a
// waiting state and throw on an empty queue, so hasPendingState is the question to ask first.
TEST_F(StateMachineTest, RefusedArguments) {
  StartInS();
  EXPECT_THROW(machine->RequestState(nullptr), ArgumentNullException);
  EXPECT_THROW(machine->ForceStateChange(nullptr), ArgumentNullException);
  EXPECT_THROW(ClassStateMachine::Create("Owner", nullptr), ArgumentNullException);
  const char* outOfRange = "Index was out of range. Must be non-negative and less than the size of the collection.";
  EXPECT_THROW_KIND_MSG(machine->firstPendingState(), ArgumentOutOfRangeException, outOfRange);
  EXPECT_THROW_KIND_MSG(machine->lastPendingState(), ArgumentOutOfRangeException, outOfRange);
}

TEST_F(StateMachineTest, TimeInAStateRunsOnTheMonotonicClock) {
  StartInS();
  // The clock has not been stepped since Create entered S, so the present time is also the entry
  // time.
  const platform::Ticks entered = Now();
  EXPECT_EQ(s->stateEntryTime(), entered);
  EXPECT_EQ(machine->stateStartTime(), entered);
  Step(30);
  EXPECT_EQ(s->timeInState(), Now() - entered);
  EXPECT_EQ(machine->timeCurrentInState(), Now() - entered);
  // Thirty steps of a sixtieth of a second make half a second, or 5,000,000 ticks of 100 ns. One
  // step is not a whole number of ticks, hence the tolerance of one.
  EXPECT_NEAR(static_cast<double>(s->timeInState().count()), 5'000'000.0, 1.0);

  auto a = Make("A");
  machine->RequestState(a);
  machine->Update();
  EXPECT_EQ(a->stateEntryTime(), Now());
  // The update entered A without moving the clock, so the time in the state starts again from
  // exactly zero.
  EXPECT_EQ(machine->timeCurrentInState(), platform::Ticks::zero());
  EXPECT_EQ(s->ToString(), "[JournalState]");
}

// The overloads should differ in nothing but the owner categories and the change handler. The
// handler is subscribed after the first state is set up, so the entry of S gives no change note
// even where a callback is passed.
TEST_F(StateMachineTest, FactoriesSetTheOwnerCategoriesAndSubscribeAfterSetUp) {
  RunnerOwner owner;
  // A log object is stored under its full type name, built from the namespace and class given to
  // TV_TYPE.
  const std::string ownerCategory = "Tarvolin.Tests.RunnerOwner";
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ClassStateMachine>(const StatePtr&)> create;
    std::vector<std::string> categories;
  };
  const std::vector<Case> cases = {
      {"list", [](const StatePtr& st) { return ClassStateMachine::Create({"A", "B"}, st); }, {"A", "B"}},
      {"one category", [](const StatePtr& st) { return ClassStateMachine::Create("Owner", st); }, {"Owner"}},
      {"log object", [&](const StatePtr& st) { return ClassStateMachine::Create(owner, st); }, {ownerCategory}},
      {"log object pointer", [&](const StatePtr& st) { return ClassStateMachine::Create(&owner, st); },
       {ownerCategory}},
      {"list with callback",
       [this](const StatePtr& st) { return ClassStateMachine::Create({"A", "B"}, st, NoteChange()); }, {"A", "B"}},
      {"one category with callback",
       [this](const StatePtr& st) { return ClassStateMachine::Create("Owner", st, NoteChange()); }, {"Owner"}},
      {"log object with callback",
       [&](const StatePtr& st) { return ClassStateMachine::Create(owner, st, NoteChange()); }, {ownerCategory}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto initial = Make("S");
    std::unique_ptr<ClassStateMachine> made = c.create(initial);
    EXPECT_EQ(made->ownerLogCategories(), c.categories);
    EXPECT_EQ(made->currentState(), initial);
    made->RequestState(Make("A"));
    made->Update();
    // The expected journal depends on the case's name: a case that passes a handler must have the
    // word "callback" in it.
    const bool withCallback = std::string(c.name).find("callback") != std::string::npos;
    std::vector<std::string> expected = {"S.Enter", "S.Exit", "A.Enter"};
    if (withCallback) expected.push_back("change S>A");
    expected.insert(expected.end(), {"S.Dispose", "A.Update"});
    EXPECT_EQ(TakeJournal(), expected);
    // Destroying the machine disposes A. That note is thrown away so that the next case starts
    // from an empty journal.
    made.reset();
    TakeJournal();
  }
  // The pointer is given a type so that the call picks the overload that takes a log object by
  // pointer.
  const RunnerOwner* missing = nullptr;
  EXPECT_THROW(ClassStateMachine::Create(missing, Make("S")), ArgumentNullException);
}

// This factory sets up no first state. Update then returns null instead of throwing, and the first
// requested state is entered with no exit or disposal before it.
TEST_F(StateMachineTest, TheGenericFactoriesMakeAMachineWithoutAState) {
  std::unique_ptr<ClassStateMachine> bare = BaseStateMachine<>::Create<ClassStateMachine>();
  EXPECT_EQ(bare->currentState(), nullptr);
  EXPECT_THAT(bare->ownerLogCategories(), IsEmpty());

  std::unique_ptr<ClassStateMachine> made = BaseStateMachine<>::Create<ClassStateMachine>({"Owner"});
  EXPECT_THAT(made->ownerLogCategories(), ElementsAre("Owner"));
  // Subscribed while the machine is still without a state, so the handler does hear of the first
  // one, with a null old state.
  made->AddOnStateChanged(NoteChange());
  EXPECT_EQ(made->Update(), nullptr);
  made->RequestState(Make("A"));
  made->Update();
  EXPECT_THAT(TakeJournal(), ElementsAre("A.Enter", "change none>A", "A.Update"));
}

class EnumStateMachineTest : public StateMachineTest {
 protected:
  using Machine = EnumStateMachine<Phase>;

  // Values have no hooks that could note themselves, so an enumeration machine is followed through
  // its change, update and render callbacks.
  Machine::Handler Note() {
    return Machine::Handler(this, [](Phase from, Phase to) {
      Journal().push_back("change " + platform::EnumToString(from) + ">" + platform::EnumToString(to));
    });
  }
  Machine::StateHandler NoteUpdate() {
    return Machine::StateHandler(this, [](Phase state) { Journal().push_back("update " + platform::EnumToString(state)); });
  }
};

// A class machine drops its current state when it is requested again; here the same value is
// applied as a full change. The handler gets Rest as both old and new value, and the count falls
// from 3 to 0.
TEST_F(EnumStateMachineTest, RequestingTheCurrentValueIsAChangeThatRestartsTheFrameCount) {
  auto phases = Machine::Create("Owner", Phase::Rest, Note());
  phases->AddOnUpdate(NoteUpdate());
  for (int i = 0; i < 3; ++i) phases->Update();
  EXPECT_EQ(phases->numFramesInState(), 3);
  TakeJournal();

  phases->RequestState(Phase::Rest);
  EXPECT_EQ(phases->Update(), Phase::Rest);
  EXPECT_THAT(TakeJournal(), ElementsAre("change Rest>Rest", "update Rest"));
  EXPECT_EQ(phases->numFramesInState(), 0);
}

TEST_F(EnumStateMachineTest, QueuedValuesAreAppliedInOrderAndTheCallbacksGetTheCurrentOne) {
  // The log object is a temporary that is gone after this statement, so the next check relies on
  // Create having taken the category from it.
  auto phases = Machine::Create(RunnerOwner(), Phase::Idle, Note());
  EXPECT_THAT(phases->ownerLogCategories(), ElementsAre("Tarvolin.Tests.RunnerOwner"));
  phases->AddOnUpdate(NoteUpdate());
  phases->AddOnRenderGui(Machine::StateHandler(this, [](Phase state) {
    Journal().push_back("gui " + platform::EnumToString(state));
  }));
  phases->RequestState(Phase::Run);
  phases->RequestState(Phase::Rest);
  phases->Update();
  phases->RenderGui();
  // Both changes come before the one update call, which gets the value in force after them. Run is
  // passed through without an update.
  EXPECT_THAT(TakeJournal(), ElementsAre("change Idle>Run", "change Run>Rest", "update Rest", "gui Rest"));

  phases->Dispose();
  // An enumeration has no null to fall back on, so a disposed machine reads as the zero value,
  // Idle, although Rest was current. The value alone does not tell a disposed machine from an idle
  // one.
  EXPECT_EQ(phases->currentState(), Phase::Idle);
  EXPECT_THROW(phases->Update(), ObjectDisposedException);
}

// The full names take the .NET form for generic types: a backquote with the number of type
// arguments, then the arguments in brackets.
TEST_F(EnumStateMachineTest, TheMachinesAreRegistered) {
  EXPECT_EQ(platform::TypeOf<ClassStateMachine>().FullName(), "Tarvolin.ClassStateMachine");
  EXPECT_TRUE(platform::TypeOf<ClassStateMachine>().IsAssignableTo(platform::TypeOf<IStateMachine<>>()));
  const platform::TypeInfo& phases = platform::TypeOf<Machine>();
  EXPECT_EQ(phases.FullName(), "Tarvolin.EnumStateMachine`1[Tarvolin.Tests.Phase]");
  ASSERT_NE(phases.base, nullptr);
  EXPECT_EQ(phases.base->FullName(), "Tarvolin.BaseStateMachine`1[Tarvolin.Tests.Phase]");
  // The direct base is the machine typed on Phase, checked above; BaseStateMachine<> lies further
  // up the chain.
  EXPECT_TRUE(phases.IsSubclassOf(platform::TypeOf<BaseStateMachine<>>()));
  EXPECT_TRUE(platform::TypeOf<JournalState>().IsAssignableTo(platform::TypeOf<IState>()));
  EXPECT_TRUE(platform::TypeOf<BaseState>().IsAssignableTo(platform::TypeOf<IDebugLogType>()));
  EXPECT_EQ(BaseStateMachine<>::logCategory, platform::TypeOf<BaseStateMachine<>>().FullName());
}

}  // namespace
}  // namespace tv::framework::testing
