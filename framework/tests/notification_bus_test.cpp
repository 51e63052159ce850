// Delivery by exact type, order, re-entrancy and the end of subscriptions.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/services/notification_manager.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/allocation_scope.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

// The basic notification in these tests. Its value matters where a predicate reads it and where a
// sum counts deliveries; elsewhere the default of 0 will do.
class NotificationPing : public BaseNotification {
  TV_REFLECTABLE(NotificationPing);

 public:
  explicit NotificationPing(int v = 0) : value(v) {}
  int value;
};

// Adds nothing to its base but a type of its own, so a delivery that confused the two types would
// show up. Made without arguments, it carries the value 0.
class NotificationPingDerived : public NotificationPing {
  TV_REFLECTABLE(NotificationPingDerived);
};

class NotificationPong : public BaseNotification {
  TV_REFLECTABLE(NotificationPong);
};

// Behaviour classes a generic notification is closed over.
class Target {
  TV_REFLECTABLE(Target);

 public:
  virtual ~Target() = default;
};
class Fan : public Target {
  TV_REFLECTABLE(Fan);
};
class Tile : public Target {
  TV_REFLECTABLE(Tile);
};

// A generic notification: one carrier class for every closed form, made by
// the registry for a class known only at run time.
class TouchCarrier : public BaseNotification {
  // The closed type is held per object, because objects of this one C++ class stand for many
  // notification types.
  TV_REFLECTABLE(TouchCarrier);

 public:
  // Keeps the address of the type description, not a copy, so `closed` must outlive the
  // notification.
  TouchCarrier(const platform::TypeInfo& closed, Target* touched) : target(touched), type_(&closed) {}
  // Reports the closed type instead of TouchCarrier. Delivery goes by this answer, so without the
  // override a touch on a Fan and a touch on a Tile would look alike to the bus.
  const platform::TypeInfo& GetType() const override { return *type_; }
  Target* target;

 private:
  const platform::TypeInfo* type_;
};

// The compile-time spelling of a closed form. It adds no data to the carrier, so an object the
// registry builds as a plain TouchCarrier can serve the same listeners.
template <class B>
class NotificationTouch : public TouchCarrier {
 public:
  using Carrier = TouchCarrier;
  explicit NotificationTouch(B* b) : TouchCarrier(platform::TypeOf<NotificationTouch<B>>(), b) {}
};

// The second argument is the base type, void for a root such as Target. The last one is the
// namespace that prefixes the full name, as in the lookup of "Tarvolin.Tests.NotificationTouch`1"
// below.
TV_TYPE(NotificationPing, BaseNotification, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(NotificationPingDerived, NotificationPing, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(NotificationPong, BaseNotification, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(Target, void, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(Fan, Target, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(Tile, Target, "Tarvolin.Tests")
TV_TYPE_END
TV_TYPE(TouchCarrier, BaseNotification, "Tarvolin.Tests")
TV_TYPE_END

// A named listener that writes its name to the shared call list.
struct Recorder : INotificationListener {
  Recorder(std::string n, std::vector<std::string>& c) : name(std::move(n)), calls(&c) {}
  void Note() const { calls->push_back(name); }
  std::string name;
  std::vector<std::string>* calls;
};

// A listener that is a scene component.
class ListeningBehaviour : public platform::Behaviour, public INotificationListener {};

// Puts one bus, five recorders and their shared call list around each test. Tests subscribe
// recorders, trigger, and compare the names in the list with the expected order of delivery.
class NotificationBusTest : public ManagerTest {
 protected:
  NotificationBusTest() {
    auto& r = platform::TypeRegistry::Instance();
    r.Add<NotificationPing>();
    r.Add<NotificationPingDerived>();
    r.Add<NotificationPong>();
    r.Add<Target>();
    r.Add<Fan>();
    r.Add<Tile>();
    r.Add<TouchCarrier>();
    // The definition has no C++ class of its own to construct. On closing, it is given the
    // TouchCarrier constructor taking a Target*, which lets NewAs build a form that was chosen at
    // run time.
    r.AddGenericDefinition<NotificationTouch>("NotificationTouch`1", "Tarvolin.Tests")
        .Base(platform::TypeOf<BaseNotification>())
        .OnClose([](platform::ClosedGeneric& c) { c.CarrierCtor<TouchCarrier, Target*>(); });
    // The recorders live on the heap, so the references and listener addresses handed out stay
    // valid when the vector grows, and a test can free one of them by resetting its slot.
    for (const char* name : {"A", "B", "C", "D", "E"}) recorders.push_back(std::make_unique<Recorder>(name, calls));
  }

  // at() throws for an index out of range, but a slot that a test has reset is null and must not
  // be asked for again.
  Recorder& R(std::size_t index) { return *recorders.at(index); }
  Recorder& A() { return R(0); }
  Recorder& B() { return R(1); }
  Recorder& C() { return R(2); }
  Recorder& D() { return R(3); }
  Recorder& E() { return R(4); }

  // Subscribes the recorder to pings; `then` runs after it noted the call.
  void ListenPing(Recorder& recorder, std::function<void()> then = {}) {
    // The recorder is captured by reference and `then` by copy. Whatever `then` itself refers to,
    // usually locals of the test, must still exist at each later trigger.
    bus.Listen<NotificationPing>(&recorder, [&recorder, then](const NotificationPing&) {
      recorder.Note();
      if (then) then();
    });
  }
  // Clears the list first, so the result holds the calls of this trigger and of those nested in
  // it. Tests that call bus.Trigger directly have to clear the list themselves.
  std::string Ping(int value = 0) {
    calls.clear();
    bus.Trigger(NotificationPing(value));
    return Calls();
  }
  // Joins the names with single spaces and gives an empty string when nobody was called.
  std::string Calls() const {
    std::string text;
    for (const auto& call : calls) text += (text.empty() ? "" : " ") + call;
    return text;
  }

  NotificationManager& bus = *platform::SceneObject::Create("Bus")->AddComponent<NotificationManager>();
  // Declared before the recorders, so it is destroyed after them and their pointers to it stay
  // good to the end.
  std::vector<std::string> calls;
  std::vector<std::unique_ptr<Recorder>> recorders;
};

// A new entry goes where the binary search first meets an equal priority, before that entry. B
// lands before A, C before B; with C B A in place the search starts at the middle, index 1, so D
// goes before B: C D B A.
TEST_F(NotificationBusTest, EqualPrioritiesRunInTheBinarySearchInsertionOrder) {
  for (std::size_t i = 0; i < 4; ++i) ListenPing(R(i));
  EXPECT_EQ(Ping(), "C D B A");
  EXPECT_EQ(Ping(), "C D B A");
}

// With B(5) A(0) C(-3) in place, D(5) misses at A, moves left and lands before B. For E(0) the
// search starts at B in D B A C, moves right and lands before A, which gives D B E A C.
TEST_F(NotificationBusTest, HigherPrioritiesRunFirst) {
  const int priorities[] = {0, 5, -3, 5, 0};
  for (std::size_t i = 0; i < 5; ++i) {
    Recorder& recorder = R(i);
    bus.Listen<NotificationPing>(&recorder, std::make_shared<NotificationTriggerAction<NotificationPing>>(
                                                [&recorder](const NotificationPing&) { recorder.Note(); }, priorities[i]));
  }
  EXPECT_EQ(Ping(), "D B E A C");
}

// Neither a base nor a derived subscription is reached: a derived ping runs B alone, a plain ping
// A alone, and C, listening to the base type, stays silent throughout.
TEST_F(NotificationBusTest, DeliversToTheExactRunTimeTypeOnly) {
  bus.Listen<NotificationPing>(&A(), [&](const NotificationPing&) { A().Note(); });
  bus.Listen<NotificationPingDerived>(&B(), [&](const NotificationPingDerived&) { B().Note(); });
  bus.Listen<BaseNotification>(&C(), [&](const BaseNotification&) { C().Note(); });

  bus.Trigger(NotificationPingDerived());
  EXPECT_EQ(Calls(), "B");
  calls.clear();
  // Through the base type, the object's own type still decides.
  const NotificationPing& asBase = NotificationPingDerived();
  bus.Trigger(asBase);
  EXPECT_EQ(Calls(), "B");
  EXPECT_EQ(Ping(), "A");

  calls.clear();
  bus.Trigger(NotificationPong());
  EXPECT_EQ(Calls(), "");
  // Ping, derived ping and base. Triggering a Pong that nobody listens to adds no entry.
  EXPECT_EQ(bus.NotificationTypeCount(), 3);
}

TEST_F(NotificationBusTest, ANotificationClosedAtRunTimeMeetsTheTemplateListeners) {
  Fan fan;
  Tile tile;
  std::vector<Target*> fanTouches, tileTouches;
  // The callback takes the carrier, not NotificationTouch<Fan>, because an object made by the
  // registry is a TouchCarrier in C++ and only its reported type is the closed one.
  bus.Listen<NotificationTouch<Fan>>(&A(), [&](const TouchCarrier& n) { fanTouches.push_back(n.target); });
  bus.Listen<NotificationTouch<Tile>>(&B(), [&](const TouchCarrier& n) { tileTouches.push_back(n.target); });

  // As the touch manager does: close the definition over a class found at run time.
  auto& registry = platform::TypeRegistry::Instance();
  const platform::TypeInfo& definition = *registry.FindByFullName("Tarvolin.Tests.NotificationTouch`1");
  // Closing must yield the same type description that TypeOf<NotificationTouch<Fan>>() gave at
  // subscription, or the notification would find no listener.
  const platform::TypeInfo& closed = registry.CloseGeneric(definition, {&platform::GetTypeOf(fan)});
  std::unique_ptr<BaseNotification> made = platform::NewAs<BaseNotification>(closed, {platform::Boxed(&fan)});
  bus.Trigger(*made);
  EXPECT_THAT(fanTouches, ElementsAre(&fan));
  EXPECT_THAT(tileTouches, IsEmpty());

  // A notification made from the template reaches the same subscriptions.
  bus.Trigger(NotificationTouch<Tile>(&tile));
  EXPECT_THAT(tileTouches, ElementsAre(&tile));
  EXPECT_THAT(fanTouches, ElementsAre(&fan));
}

// The delivery under way must notice that an entry has ended since it began, and must still go on
// to A after the gap.
TEST_F(NotificationBusTest, AListenerRemovedBeforeItsTurnIsSkipped) {
  // Order C D B A: C removes B, which has not been called yet.
  ListenPing(A());
  ListenPing(B());
  ListenPing(C(), [&] { bus.StopListener<NotificationPing>(&B()); });
  ListenPing(D());
  EXPECT_EQ(Ping(), "C D A");
  EXPECT_FALSE(bus.IsListening<NotificationPing>(&B()));
  EXPECT_EQ(Ping(), "C D A");
}

// Stricter than a plain removal: B's memory is gone when its turn comes, so the delivery must not
// touch the listener to find out that it has ended.
TEST_F(NotificationBusTest, AListenerFreedBeforeItsTurnIsSkipped) {
  ListenPing(A());
  ListenPing(B());
  ListenPing(C(), [&] { recorders[1].reset(); });  // B's destructor ends its subscription
  ListenPing(D());
  EXPECT_EQ(Ping(), "C D A");
  EXPECT_EQ(Ping(), "C D A");
}

// E is inserted at index 1 of C D B A while that list is being delivered. The first trigger keeps
// to its old list; the second shows E in its place.
TEST_F(NotificationBusTest, ASubscriptionMadeDuringDeliveryRunsFromTheNextTrigger) {
  bool subscribed = false;
  ListenPing(A());
  ListenPing(B());
  ListenPing(C(), [&] {
    // The flag matters on the second trigger: subscribing E again would be refused with an
    // exception.
    if (!subscribed) ListenPing(E());
    subscribed = true;
  });
  ListenPing(D());
  EXPECT_EQ(Ping(), "C D B A");
  EXPECT_EQ(Ping(), "C E D B A");
}

// The inner trigger takes a fresh list, E B A, while the outer one carries on with its own, B A.
// So a delivery in progress must not have its list overwritten by a nested one.
TEST_F(NotificationBusTest, ANestedTriggerSeesTheSubscriptionsMadeSoFar) {
  int depth = 0;
  ListenPing(A());
  ListenPing(B(), [&] {
    // Stops the recursion: B is called again by the inner trigger and would otherwise trigger
    // without end.
    if (depth++ > 0) return;
    ListenPing(E());
    bus.Trigger(NotificationPing());
  });
  // Outer: B (subscribes E, nested: E B A), then A.
  EXPECT_EQ(Ping(), "B E B A A");
}

// The exception passes out of Trigger, and B and A are not called. E, subscribed just before the
// throw, stays subscribed, so the next delivery has to start from an up-to-date list: C E D B A.
TEST_F(NotificationBusTest, AThrowingListenerEndsTheDeliveryAndTheNextTriggerReachesEveryone) {
  bool thrown = false;
  ListenPing(A());
  ListenPing(B());
  ListenPing(C());
  ListenPing(D(), [&] {
    if (thrown) return;
    thrown = true;
    ListenPing(E());
    throw std::runtime_error("listener failed");
  });
  calls.clear();
  EXPECT_THROW(bus.Trigger(NotificationPing()), std::runtime_error);
  EXPECT_EQ(Calls(), "C D");
  EXPECT_EQ(Ping(), "C E D B A");
}

TEST_F(NotificationBusTest, EndingTheLastSubscriptionDuringItsDeliveryDropsTheTypeAtOnce) {
  bool droppedInside = false;
  // 64 characters exceed the usual in-place storage of a string, so the text lies on the heap and
  // reading it after an early release of the callback would be a use of freed memory.
  std::string payload(64, 'x');  // the running callback still reads its own capture afterwards
  // `payload` is captured by copy and the rest by reference; that copy belongs to the callback
  // being removed.
  bus.Listen<NotificationPing>(&A(), [&, payload](const NotificationPing&) {
    bus.StopListener(&A());
    droppedInside = bus.FindTriggerMap(platform::TypeOf<NotificationPing>()) == nullptr;
    A().calls->push_back(payload.substr(0, 1));
  });
  EXPECT_EQ(Ping(), "x");
  EXPECT_TRUE(droppedInside);
  EXPECT_EQ(bus.NotificationTypeCount(), 0);

  ListenPing(B());
  EXPECT_EQ(Ping(), "B");
}

// A listener may hold one subscription per notification type. The refused attempt must leave no
// trace, so the last Ping runs each listener once; the behaviour, inserted before A, comes first.
TEST_F(NotificationBusTest, ASecondSubscriptionToOneTypeIsRefusedAndTheFirstStays) {
  ListenPing(A());
  EXPECT_THROW_KIND_MSG(ListenPing(A()), ArgumentException, "The key '[Recorder]' already exists in this dictionary.");
  auto* behaviour = platform::SceneObject::Create("Listener")->AddComponent<ListeningBehaviour>();
  bus.Listen<NotificationPing>(behaviour, [&](const NotificationPing&) { calls.push_back("behaviour"); });
  EXPECT_THROW_KIND_MSG(bus.Listen<NotificationPing>(behaviour, [](const NotificationPing&) {}), ArgumentException,
                        "The key '[ListeningBehaviour]' already exists in this dictionary.");
  // Engine objects are named like every other listener, not by the engine's "name (Type)".
  EXPECT_THROW_KIND_MSG(bus.ValidateListenerRemoval(behaviour), InvalidOperationException,
                        "Listener [ListeningBehaviour] is still present in listener-map");
  EXPECT_EQ(Ping(), "behaviour A");
}

// The form without a type argument ends the subscriptions to all types. Ping and derived ping lose
// their last listener and vanish; Pong stays because of B, hence the count of 1.
TEST_F(NotificationBusTest, StopListenerEndsEveryTypeOfTheListener) {
  ListenPing(A());
  bus.Listen<NotificationPong>(&A(), [](const NotificationPong&) {});
  bus.Listen<NotificationPingDerived>(&A(), [](const NotificationPingDerived&) {});
  bus.Listen<NotificationPong>(&B(), [](const NotificationPong&) {});
  EXPECT_EQ(bus.NotificationTypeCount(), 3);

  bus.StopListener(&A());
  EXPECT_FALSE(bus.IsListening<NotificationPing>(&A()));
  EXPECT_FALSE(bus.IsListening<NotificationPong>(&A()));
  EXPECT_FALSE(bus.IsListening<NotificationPingDerived>(&A()));
  EXPECT_TRUE(bus.IsListening<NotificationPong>(&B()));
  EXPECT_EQ(bus.NotificationTypeCount(), 1);
  // Passes quietly now; it throws while the listener still has a subscription.
  bus.ValidateListenerRemoval(&A());
  bus.StopListener(&A());  // nothing left: no effect
}

// A false predicate skips the action without ending the subscription: A is silent at 0 and runs at
// 1.
TEST_F(NotificationBusTest, PredicatesDecideWhetherTheActionRuns) {
  bus.Listen<NotificationPing>(
      &A(), [&](const NotificationPing&) { A().Note(); }, [](const NotificationPing& n) { return n.value > 0; });
  // The predicate of a derived type's subscription may look at a base.
  bus.Listen<NotificationPingDerived, BaseNotification>(
      &B(), [&](const NotificationPingDerived&) { B().Note(); },
      [](const BaseNotification& n) { return &n.GetType() == &platform::TypeOf<NotificationPingDerived>(); });
  EXPECT_EQ(Ping(0), "");
  EXPECT_EQ(Ping(1), "A");
  calls.clear();
  bus.Trigger(NotificationPingDerived());
  EXPECT_EQ(Calls(), "B");
}

// Subscribing and unsubscribing reject null with one message, while the query simply answers
// false.
TEST_F(NotificationBusTest, AMissingListenerIsRefused) {
  const char* message = "Specified notificationListener cannot be null";
  EXPECT_THROW_KIND_MSG(bus.Listen<NotificationPing>(nullptr, [](const NotificationPing&) {}), ArgumentException,
                        message);
  EXPECT_THROW_KIND_MSG(bus.StopListener(nullptr), ArgumentException, message);
  EXPECT_THROW_KIND_MSG(bus.StopListener<NotificationPing>(nullptr), ArgumentException, message);
  EXPECT_FALSE(bus.IsListening<NotificationPing>(nullptr));
}

// The given type, not the object's own, picks the subscriptions. A derived ping converts to what A
// expects; a Pong finds A as well, but the conversion fails and the exception reaches the caller.
TEST_F(NotificationBusTest, TriggeringWithAGivenTypeConvertsInEachSubscription) {
  ListenPing(A());
  bus.Trigger(platform::TypeOf<NotificationPing>(), NotificationPingDerived());
  EXPECT_EQ(Calls(), "A");
  EXPECT_THROW_KIND_MSG(bus.Trigger(platform::TypeOf<NotificationPing>(), NotificationPong()), InvalidCastException,
                        "Specified cast is not valid.");
}

TEST_F(NotificationBusTest, DiagnosticsReportMismatches) {
  ListenPing(A());
  const auto& ping = platform::TypeOf<NotificationPing>();
  bus.ValidateMaps(ping, &A(), true, true);
  // B has no subscription, though the map for pings exists because of A, so expecting nothing is
  // right.
  bus.ValidateMaps(ping, &B(), false, false);
  EXPECT_THROW_KIND_MSG(bus.ValidateMaps(ping, &A(), true, false), InvalidOperationException, "Map validation failed");
  EXPECT_THROW_KIND_MSG(bus.ValidateMaps(platform::TypeOf<NotificationPong>(), &A(), true, false),
                        InvalidOperationException, "Map validation failed");
  // The longer message appears because pings have a map but B is not in it; the one listener
  // counted is A.
  EXPECT_THROW_KIND_MSG(bus.ValidateMaps(ping, &B(), true, false), InvalidOperationException,
                        "Listener mismatch in [TriggerMap: notificationType=" + ping.FullName() +
                            ", numListeners=1] (expectedListener=True, "
                        "listenerPresent=False, listener=[Recorder])");
  EXPECT_THROW_KIND_MSG(bus.ValidateListenerRemoval(&A()), InvalidOperationException,
                        "Listener [Recorder] is still present in listener-map");

  auto map = bus.FindTriggerMap(ping);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetListener(map->SortedTriggers().at(0)), &A());
  // Same kind of action as a subscribed one but never given to the bus, so the lookup, which goes
  // by the object itself, must fail.
  NotificationTriggerAction<NotificationPing> stranger([](const NotificationPing&) {});
  // Caught by hand because the parameter name is checked along with the message.
  try {
    map->GetListener(&stranger);
    ADD_FAILURE() << "no error";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(), "Cannot find the specified trigger.");
    EXPECT_EQ(e.ParamName(), "trigger");
  }
}

// The listener's destructor ends its subscriptions to both types, and with no listeners left both
// types are dropped.
TEST_F(NotificationBusTest, AFreedListenerEndsItsSubscriptions) {
  ListenPing(A());
  bus.Listen<NotificationPong>(&A(), [](const NotificationPong&) {});
  recorders[0].reset();
  EXPECT_EQ(bus.NotificationTypeCount(), 0);
  EXPECT_EQ(Ping(), "");
}

TEST_F(NotificationBusTest, ADestroyedBehaviourListensUntilTheEngineFreesIt) {
  auto* behaviour = platform::SceneObject::Create("Listener")->AddComponent<ListeningBehaviour>();
  bus.Listen<NotificationPing>(behaviour, [&](const NotificationPing&) { calls.push_back("behaviour"); });
  platform::Destroy(behaviour);
  EXPECT_EQ(Ping(), "behaviour");  // queued: still there until the end of the frame
  Frame();
  EXPECT_EQ(Ping(), "");
  EXPECT_EQ(bus.NotificationTypeCount(), 0);
}

// Between DestroyNow and Frame the bus object still exists, so Ping may use it. After Frame the
// fixture's `bus` reference dangles, and the recorder's destructor must know that its bus is gone.
TEST_F(NotificationBusTest, ABusDestroyedFirstIsLeftAloneByItsListeners) {
  ListenPing(A());
  platform::DestroyNow(&bus);
  EXPECT_EQ(Ping(), "");  // a destroyed bus delivers nothing more
  Frame();                // frees the bus
  recorders[0].reset();   // must not reach the freed bus
  SUCCEED();
}

TEST_F(NotificationBusTest, AWarmTriggerToAHundredListenersAllocatesNothing) {
  std::vector<std::unique_ptr<Recorder>> many;
  int delivered = 0;
  for (int i = 0; i < 100; ++i) {
    many.push_back(std::make_unique<Recorder>("L", calls));
    // Adds to a number instead of noting names, since growing the call list could allocate and
    // spoil the count.
    bus.Listen<NotificationPing>(many.back().get(), [&delivered](const NotificationPing& n) { delivered += n.value; });
  }
  const NotificationPing ping(1);
  bus.Trigger(ping);  // warms the snapshot buffer
  const platform::testing::AllocationScope allocations;
  for (int i = 0; i < 10; ++i) bus.Trigger(ping);
  EXPECT_EQ(allocations.count(), 0u);
  // The warming trigger and ten measured ones, each reaching 100 listeners with the value 1: 11 *
  // 100 = 1100.
  EXPECT_EQ(delivered, 1100);
}

}  // namespace
}  // namespace tv::framework::testing
