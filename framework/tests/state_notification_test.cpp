// Notification states: the bus of the initialiser that made them, their own
// subscriptions ended at exit and disposal, and the proxy kind.
#include <memory>
#include <string>

#include "framework/state/class_state_machine.hpp"
#include "framework/state/notification_state.hpp"
#include "framework/tests/state_controller_fixture.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

// Counts the signals it hears while it is current.
class Countdown : public BaseNotificationState {
 public:
  using BaseNotificationState::BaseNotificationState;

  int signals = 0;
  void ListenForSignals() {
    // The subscription is made in the state's own name, and the base ends it at exit and disposal.
    // This class therefore needs no Exit of its own, and the captured pointer does not stay behind
    // on the bus.
    Listen<NotificationSignal>(this, [this](const NotificationSignal&) { ++signals; });
  }

  void Enter() override {
    BaseNotificationState::Enter();
    // Subscribing on entry means that a state still waiting in a machine's queue does not count
    // signals yet.
    ListenForSignals();
  }
  std::shared_ptr<IState> Update() override { return nullptr; }
  void RenderGui() override {}
};

class Idle : public BaseNotificationState {
 public:
  using BaseNotificationState::BaseNotificationState;
  std::shared_ptr<IState> Update() override { return nullptr; }
  void RenderGui() override {}
};

class ShowScore : public BaseNotificationStateWithProxy<std::string> {
 public:
  using BaseNotificationStateWithProxy<std::string>::BaseNotificationStateWithProxy;
  std::shared_ptr<IState> Update() override { return nullptr; }
  void RenderGui() override {}
};

using NotificationStateTest = StateControllerTest;

// One signal is sent through the bus and one through the state itself, and both arrive by the same
// subscription, which makes 2. After the change to Idle a third signal leaves the count at 2.
TEST_F(NotificationStateTest, AStateListensOnItsInitialisersBusUntilItExits) {
  std::shared_ptr<Countdown> countdown = BaseNotificationState::Create<Countdown>(initialiser());
  EXPECT_EQ(countdown->notificationManager(), &Bus());
  EXPECT_EQ(countdown->initialiser(), &initialiser());

  auto machine = ClassStateMachine::Create("Owner", countdown);
  Bus().Trigger(NotificationSignal());
  countdown->Trigger(NotificationSignal());
  EXPECT_EQ(countdown->signals, 2);

  machine->RequestState(BaseNotificationState::Create<Idle>(initialiser()));
  machine->Update();
  EXPECT_FALSE(Bus().IsListening<NotificationSignal>(countdown.get()));
  Bus().Trigger(NotificationSignal());
  EXPECT_EQ(countdown->signals, 2);
}

// No machine is involved, so the state is neither entered nor exited. It subscribes directly, and
// Dispose alone has to end the subscription.
TEST_F(NotificationStateTest, DisposalEndsTheStatesSubscriptions) {
  auto countdown = BaseNotificationState::Create<Countdown>(initialiser());
  countdown->ListenForSignals();
  countdown->Dispose();
  EXPECT_FALSE(Bus().IsListening<NotificationSignal>(countdown.get()));
  Bus().Trigger(NotificationSignal());
  EXPECT_EQ(countdown->signals, 0);
}

TEST_F(NotificationStateTest, SetUpNeedsTheInitialisersBus) {
  auto& fresh = *platform::SceneObject::Create("Fresh")->AddComponent<TestInitialiser>();  // no cycle: nothing mapped
  // Create fetches the bus from the initialiser straight away, so a missing one shows here and not
  // at the state's first signal.
  EXPECT_THROW(BaseNotificationState::Create<Idle>(fresh), KeyNotFoundException);
}

// The forms of Create and Setup without a proxy can still be called, but they throw, so this kind
// cannot be set up through them with its proxy missing. Setup with a proxy may be repeated on the
// same state and replaces the old value, here "hud" with "menu".
TEST_F(NotificationStateTest, TheProxyKindIsMadeAndSetUpWithItsProxyOnly) {
  using WithProxy = BaseNotificationStateWithProxy<std::string>;
  std::shared_ptr<ShowScore> score = WithProxy::Create<ShowScore>(initialiser(), "hud");
  EXPECT_EQ(score->proxy(), "hud");
  EXPECT_EQ(score->notificationManager(), &Bus());
  EXPECT_THROW_KIND_MSG(WithProxy::Create<ShowScore>(initialiser()), InvalidOperationException,
                        "Call Create(initialiser, proxy) instead.");
  EXPECT_THROW_KIND_MSG(score->Setup(initialiser()), InvalidOperationException,
                        "Call Setup(initialiser, proxy) instead.");
  score->Setup(initialiser(), "menu");
  EXPECT_EQ(score->proxy(), "menu");
}

// The type argument std::string appears under its registered name, System.String.
TEST_F(NotificationStateTest, TheNotificationStatesAreRegistered) {
  const platform::TypeInfo& state = platform::TypeOf<BaseNotificationState>();
  EXPECT_EQ(state.FullName(), "Tarvolin.BaseNotificationState");
  EXPECT_EQ(state.base, &platform::TypeOf<BaseState>());
  EXPECT_TRUE(state.IsAssignableTo(platform::TypeOf<INotificationListener>()));
  EXPECT_TRUE(state.IsAssignableTo(platform::TypeOf<IListenAndNotify>()));
  EXPECT_EQ(platform::TypeOf<BaseNotificationStateWithProxy<std::string>>().FullName(),
            "Tarvolin.BaseNotificationStateWithProxy`1[System.String]");
}

}  // namespace
}  // namespace tv::framework::testing
