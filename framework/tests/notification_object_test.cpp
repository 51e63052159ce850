// Notification data objects: the bus of the initialiser that set them up,
// their own subscriptions ended at reset and disposal, and the proxy kind.
#include <memory>
#include <string>

#include "framework/services/base_notification_object.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

// A data object that listens on its own behalf and counts what reaches it.
class Screen : public BaseNotificationObject<> {
 public:
  int shown = 0;
  void Subscribe() {
    // Captures `this`, so the subscription must end before the object does.
    Listen<NotificationSignal>(this, [this](const NotificationSignal&) { ++shown; });
  }
};

// Opens up the proxy and the Setup overload without one, so the tests can call both directly.
class Labelled : public BaseNotificationObject<std::string> {
 public:
  using BaseNotificationObject<std::string>::proxy;
  void SetupWithoutProxy(IInitialiser& initialiser) { Setup(initialiser); }
};

// The member initialiser makes `initialiser` before the constructor body runs its cycle, which
// sets up the bus that Bus() dereferences.
class NotificationObjectTest : public ManagerTest {
 protected:
  NotificationObjectTest() { initialiser.RunCycle(); }
  NotificationManager& Bus() { return *initialiser.notificationManager(); }

  TestInitialiser& initialiser = NewInitialiser();
};

// The count of 2 is one trigger through the object and one on the bus itself, which shows both are
// the same bus. It stays at 2 because Dispose ends the second subscription before the last
// trigger.
TEST_F(NotificationObjectTest, ListensOnItsInitialisersBusUntilReset) {
  auto screen = BaseNotificationObject<>::Create<Screen>(initialiser);
  screen->Subscribe();
  screen->Trigger(NotificationSignal());
  Bus().Trigger(NotificationSignal());
  EXPECT_EQ(screen->shown, 2);
  screen->Reset();
  EXPECT_FALSE(Bus().IsListening<NotificationSignal>(screen.get()));
  screen->Subscribe();  // still usable after a reset
  screen->Dispose();
  Bus().Trigger(NotificationSignal());
  EXPECT_EQ(screen->shown, 2);
}

// Create fails at once instead of handing out an object that has no bus.
TEST_F(NotificationObjectTest, SetUpNeedsTheInitialisersBus) {
  TestInitialiser& fresh = NewInitialiser("Fresh");  // has run no cycle: nothing mapped
  EXPECT_THROW(BaseNotificationObject<>::Create<Screen>(fresh), KeyNotFoundException);
}

// With a proxy type, both ways of leaving the proxy out are refused. Dispose puts the proxy back
// to its empty value.
TEST_F(NotificationObjectTest, TheProxyKindIsMadeWithItsProxyOnly) {
  auto labelled = BaseNotificationObject<std::string>::Create<Labelled>(initialiser, "panel");
  EXPECT_EQ(labelled->proxy(), "panel");
  EXPECT_THROW_KIND_MSG(BaseNotificationObject<std::string>::Create<Labelled>(initialiser), InvalidOperationException,
                        "Call Create(initialiser, proxy) instead.");
  EXPECT_THROW_KIND_MSG(labelled->SetupWithoutProxy(initialiser), InvalidOperationException,
                        "Incorrect version of Setup() called.");
  labelled->Dispose();
  EXPECT_EQ(labelled->proxy(), "");
}

}  // namespace
}  // namespace tv::framework::testing
