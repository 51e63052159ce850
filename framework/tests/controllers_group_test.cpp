// Controller groups: the deferral of the group's completion, registration
// rules and their messages, keys by registry type, reset and disposal.
#include <memory>
#include <string>
#include <vector>

#include "framework/controllers/controller_group.hpp"
#include "framework/tests/controllers_test_support.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives each test two fresh controllers that are not yet registered, so the test itself decides
// the order of registration. The group's handler writes to the same journal as the controllers,
// which lets a test check who announced first.
class ControllerGroupTest : public ControllerTest {
 protected:
  ControllerGroupTest() {
    follow = MakeController<Follow>();
    zoom = MakeController<Zoom>();
    group = ControllerGroup::Create(ControllerGroup::AllInitialisedHandler(this, [this] {
      ++groupCompletions;
      Journal().push_back("group complete");
    }));
  }

  // Both registered, both completed, and the group's completion announced.
  void CompleteBoth() {
    group->RegisterController(follow);
    group->RegisterController(zoom);
    follow->set_isInitialised(true);
    zoom->set_isInitialised(true);
    // The first pass completes both controllers and the second runs the group completion that the
    // later of them scheduled. One pass would leave the group waiting.
    Step(2);
    ASSERT_TRUE(group->allControllersInitialised());
    // Drops the lines written so far, so that a test starts from an empty journal.
    TakeJournal();
  }
  // Not ready, then ready again.
  static void Redeclare(JournalController& controller) {
    // The step through false is needed: declaring an initialised controller ready again starts
    // nothing, and the group would never hear from it.
    controller.set_isInitialised(false);
    controller.set_isInitialised(true);
  }

  std::shared_ptr<Follow> follow;
  std::shared_ptr<Zoom> zoom;
  std::shared_ptr<ControllerGroup> group;
  int groupCompletions = 0;
};

TEST_F(ControllerGroupTest, TheLastCompletionSchedulesTheGroupsForTheNextPass) {
  group->RegisterController(follow);
  group->RegisterController(zoom);
  follow->set_isInitialised(true);
  Step();
  EXPECT_THAT(TakeJournal(), ElementsAre("Follow.OnInitialisationComplete", "Follow announced"));
  EXPECT_FALSE(group->allControllersInitialised());
  // Follow has reported, so only zoom is still waited for.
  EXPECT_EQ(group->waitingCount(), 1u);

  zoom->set_isInitialised(true);
  Step();
  EXPECT_THAT(TakeJournal(), ElementsAre("Zoom.OnInitialisationComplete", "Zoom announced"));
  EXPECT_FALSE(group->allControllersInitialised()) << "scheduled for the next pass";

  Step();
  EXPECT_THAT(TakeJournal(), ElementsAre("group complete"));
  EXPECT_TRUE(group->allControllersInitialised());
  // Two further passes show that the scheduled completion runs once and is not repeated on each
  // frame.
  Step(2);
  EXPECT_EQ(groupCompletions, 1);
}

TEST_F(ControllerGroupTest, ControllersReadyInOneFrameAnnounceBeforeTheGroup) {
  group->RegisterController(follow);
  group->RegisterController(zoom);
  // Zoom is declared ready first and announces first, although follow was registered first: the
  // order of declaration counts. The group's line needs the second pass.
  zoom->set_isInitialised(true);
  follow->set_isInitialised(true);
  Step(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("Zoom.OnInitialisationComplete", "Zoom announced",
                                         "Follow.OnInitialisationComplete", "Follow announced", "group complete"));
}

TEST_F(ControllerGroupTest, RegistrationOnlyWhileWaitingAndUnregistrationOnlyOnceCompleted) {
  group->RegisterController(follow);
  EXPECT_THROW_KIND_MSG(group->UnregisterController(*follow), InvalidOperationException,
                        "Cannot unregister controllers during initialisation.");
  EXPECT_EQ(group->controllerCount(), 1u);
  // The refused call must leave the controller both registered and waited for, or the group could
  // complete without it.
  EXPECT_TRUE(group->IsWaitingFor(*follow));

  follow->set_isInitialised(true);
  Step(2);
  ASSERT_TRUE(group->allControllersInitialised());
  EXPECT_THROW_KIND_MSG(group->RegisterController(zoom), InvalidOperationException,
                        "Cannot add any controllers to a group once it's fully initialised.");
  EXPECT_EQ(group->controllerCount(), 1u);

  group->UnregisterController(*follow);
  EXPECT_EQ(group->controllerCount(), 0u);
  TakeJournal();
  // Follow completes a second time, which would have made a group that still listened check its
  // waiting controllers. Only follow's own two lines appear.
  Redeclare(*follow);
  Step(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("Follow.OnInitialisationComplete", "Follow announced"))
      << "the group no longer listens";
  EXPECT_EQ(groupCompletions, 1);
}

TEST_F(ControllerGroupTest, OneControllerPerRegistryType) {
  group->RegisterController(follow);
  // A different object of the same type. The key is the registered type and not the instance, so
  // it collides with follow.
  auto second = MakeController<Follow>();
  EXPECT_THROW_KIND_MSG(group->RegisterController(second), ArgumentException,
                        "An item with the same key has already been added. Key: Tarvolin.Tests.Follow");
  EXPECT_EQ(group->controllerCount(), 1u);
  // A refused controller must not stay among those waited for, because the group would then wait
  // for one it does not hold.
  EXPECT_FALSE(group->IsWaitingFor(*second));
  EXPECT_THROW(group->RegisterController(nullptr), ArgumentNullException);
}

TEST_F(ControllerGroupTest, FormsOfAGenericClosedAtRunTimeAreToldApart) {
  auto& registry = platform::TypeRegistry::Instance();
  // One generic definition with a single parameter is closed over Follow and over Zoom, which
  // gives two distinct type records and therefore two keys.
  const platform::TypeInfo& rigDefinition = registry.AddGenericDefinition("CameraRig`1", "Tarvolin.Tests", 1).type();
  const platform::TypeInfo& followRig = registry.CloseGeneric(rigDefinition, {&platform::TypeOf<Follow>()});
  const platform::TypeInfo& zoomRig = registry.CloseGeneric(rigDefinition, {&platform::TypeOf<Zoom>()});
  auto MakeRig = [&](const platform::TypeInfo& closed) {
    auto rig = MakeController<Rig>();
    // All rigs share one C++ class, so the type set here is what tells them apart. It has to be
    // set before registration, when the key is taken.
    rig->set_type(closed);
    return rig;
  };
  auto first = MakeRig(followRig);
  auto second = MakeRig(zoomRig);
  group->RegisterController(first);
  group->RegisterController(second);
  EXPECT_EQ(group->controllerCount(), 2u);
  EXPECT_EQ(&ControllerGroup::RegistryTypeOf(*second), &zoomRig);
  // A third rig closed over Follow has the same key as the first, and the message names the closed
  // type, not the definition.
  EXPECT_THROW_KIND_MSG(group->RegisterController(MakeRig(followRig)), ArgumentException,
                        "An item with the same key has already been added. Key: " + followRig.FullName());
}

// Kept as designed: only a controller's completion makes the group check.
TEST_F(ControllerGroupTest, AGroupWithoutControllersNeverCompletes) {
  Step(5);
  EXPECT_FALSE(group->allControllersInitialised());
  EXPECT_EQ(groupCompletions, 0);
}

// Kept as designed: an earlier completion does not count for the group.
TEST_F(ControllerGroupTest, ACompletedControllerKeepsTheGroupWaitingUntilItCompletesAgain) {
  follow->set_isInitialised(true);
  Step();
  ASSERT_TRUE(follow->isInitialised());
  group->RegisterController(follow);
  // Passing frames do not help: follow was already initialised when registered, and no new
  // completion is under way.
  Step(3);
  EXPECT_FALSE(group->allControllersInitialised());
  EXPECT_TRUE(group->IsWaitingFor(*follow));

  Redeclare(*follow);
  Step(2);
  EXPECT_TRUE(group->allControllersInitialised());
}

TEST_F(ControllerGroupTest, AResetWaitsUntilEveryControllerHasCompletedAgain) {
  CompleteBoth();
  group->Reset();
  EXPECT_FALSE(group->allControllersInitialised());
  // Reset puts both controllers back among those waited for, although they themselves stay
  // initialised. Each has to be declared not ready and ready again before the group can complete.
  EXPECT_EQ(group->waitingCount(), 2u);
  EXPECT_TRUE(follow->isInitialised()) << "a controller reset after completing stays initialised";
  Step(3);
  EXPECT_FALSE(group->allControllersInitialised());

  Redeclare(*follow);
  Step(3);
  EXPECT_FALSE(group->allControllersInitialised());
  // With follow already done, zoom is the last one: the first pass completes it and the second
  // completes the group. The total of 2 is the completion from CompleteBoth plus this one.
  Redeclare(*zoom);
  Step();
  EXPECT_FALSE(group->allControllersInitialised());
  Step();
  EXPECT_TRUE(group->allControllersInitialised());
  EXPECT_EQ(groupCompletions, 2);
}

TEST_F(ControllerGroupTest, AResetCancelsAScheduledGroupCompletion) {
  group->RegisterController(follow);
  group->RegisterController(zoom);
  follow->set_isInitialised(true);
  zoom->set_isInitialised(true);
  Step();  // both complete; the group's completion waits for the next pass
  group->Reset();
  // Without the cancellation, the first of these passes would announce the group as complete while
  // it waits for both controllers again.
  Step(3);
  EXPECT_FALSE(group->allControllersInitialised());
  EXPECT_EQ(groupCompletions, 0);
}

TEST_F(ControllerGroupTest, AResetDuringTheControllersInitialisationLeavesThemUsable) {
  group->RegisterController(follow);
  group->RegisterController(zoom);
  follow->set_isInitialised(true);
  group->Reset();  // follow's completion is cancelled with it
  Step(2);
  EXPECT_FALSE(follow->isInitialised());
  // Follow can be declared ready straight away, with no step through false, because the reset took
  // it back to uninitialised.
  follow->set_isInitialised(true);
  zoom->set_isInitialised(true);
  Step(2);
  EXPECT_TRUE(group->allControllersInitialised());
}

TEST_F(ControllerGroupTest, ForeachControllerGoesInRegistrationOrderAndChecksTheKind) {
  group->RegisterController(zoom);
  group->RegisterController(follow);
  std::vector<std::string> seen;
  group->ForeachController<JournalController>([&](JournalController& c) { seen.push_back(c.TypeName()); });
  EXPECT_THAT(seen, ElementsAre("Zoom", "Follow"));

  seen.clear();
  // The kind is checked as each controller is reached and not beforehand. Zoom has already been
  // handled when Follow fails the cast, so a caller must expect part of the work to be done.
  EXPECT_THROW_KIND_MSG(group->ForeachController<Zoom>([&](Zoom& c) { seen.push_back(c.TypeName()); }),
                        InvalidCastException, "Specified cast is not valid.");
  EXPECT_THAT(seen, ElementsAre("Zoom"));
}

TEST_F(ControllerGroupTest, DisposalDisposesTheControllers) {
  CompleteBoth();
  group->Dispose();
  EXPECT_EQ(group->controllerCount(), 0u);
  EXPECT_FALSE(group->allControllersInitialised());
  // The fixture's own shared pointers keep both objects alive after the group lets go, so their
  // state can still be read. The casts give the list a single element type.
  for (JournalController* controller : {static_cast<JournalController*>(follow.get()), static_cast<JournalController*>(zoom.get())}) {
    EXPECT_EQ(controller->initialisationWrapper(), nullptr);
    EXPECT_FALSE(controller->isInitialised());
  }
}

TEST_F(ControllerGroupTest, SubscribersComeAndGo) {
  // Added after the fixture's handler, so it is called after it: "group complete" comes before
  // "second".
  auto second = ControllerGroup::AllInitialisedHandler(this, [] { Journal().push_back("second"); });
  group->AddOnAllControllersInitialised(second);
  group->RegisterController(follow);
  follow->set_isInitialised(true);
  Step(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("Follow.OnInitialisationComplete", "Follow announced", "group complete",
                                         "second"));
  EXPECT_TRUE(group->RemoveOnAllControllersInitialised(second));
  EXPECT_EQ(platform::TypeOf<ControllerGroup>().base, &platform::TypeOf<FrameworkDataObject>());
}

}  // namespace
}  // namespace tv::framework::testing
