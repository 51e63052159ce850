// Managed objects: registration, persistence, release, the end of both sets,
// and components the engine destroys behind their owner's back.
#include <memory>
#include <string>
#include <vector>

#include "framework/managers/managed_object.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

// Makes the registration, persistence and listing members callable from the tests.
// ReleaseManagedObject needs no such line, as it can already be called from outside.
class OwnerManager : public Manager {
 public:
  using BaseManager::CreateManagedObject;
  using BaseManager::ForEachManaged;
  using BaseManager::GetManagedObjects;
  using BaseManager::ManagedCount;
  using BaseManager::PersistManagedObject;
  using BaseManager::RegisterManagedBehaviour;
  using BaseManager::RegisterManagedDataObject;
  using BaseManager::RegisterManagedObject;
};
// A manager type that OwnerManager is not, needed to make the owner cast fail.
class OtherManager : public Manager {};

class Loader : public ManagedObject<OwnerManager> {
 public:
  explicit Loader(std::string n = "loader") : name(std::move(n)) {}
  // The journal entry is made before the base shutdown runs, so each attempt to end the object
  // leaves a trace even if a later step throws.
  void OnShutdown() override {
    Journal().push_back(name + ".OnShutdown");
    ManagedObject::OnShutdown();
  }
  // Answers Updating so that the object stays registered and is called again in the next frame.
  UpdateState OnUpdate() override {
    ++updates;
    return UpdateState::Updating;
  }
  std::string name;
  int updates = 0;
};

class Stray : public ManagedObject<OtherManager> {};

class Panel : public ManagedBehaviour<OwnerManager> {
 public:
  void OnShutdown() override {
    // Uses the name of the scene object, which is still there when a release shuts down the
    // component.
    Journal().push_back(sceneObject().name() + ".OnShutdown");
    ManagedBehaviour::OnShutdown();
  }
};

// Data objects end through Dispose, so the journal entry is made there rather than in OnShutdown.
class Table : public ManagedDataObject<OwnerManager> {
 public:
  void Dispose() override {
    Journal().push_back("table.Dispose");
    ManagedDataObject::Dispose();
  }
};

class ManagedObjectTest : public ManagerTest {
 protected:
  // The member initialisers below run before this body, so initialiser is already bound, and the
  // null owner is replaced before a test can use it.
  ManagedObjectTest() { Cycle(); }

  // One acquisition cycle that acquires the owner again.
  void Cycle() {
    // A manager left out of a cycle is shut down, so the callback has to acquire the owner each
    // time. What it holds as persistent then survives the cycle.
    initialiser.RunCycle([&](TestInitialiser& i) { owner = &i.Acquire<OwnerManager>(); });
  }
  NotificationManager& Bus() { return *initialiser.notificationManager(); }
  Panel* AddPanel(const std::string& name) { return platform::SceneObject::Create(name)->AddComponent<Panel>(); }

  TestInitialiser& initialiser = NewInitialiser();
  OwnerManager* owner = nullptr;
};

TEST_F(ManagedObjectTest, ACreatedObjectIsRegisteredAndOwnedByItsManager) {
  std::weak_ptr<Loader> watch;
  {
    auto loader = owner->CreateManagedObject<OwnerManager, Loader>("a");
    watch = loader;
    EXPECT_EQ(loader->manager(), owner);
    EXPECT_EQ(loader->initialiser(), &initialiser);
  }
  // The local pointer ended with the block, so only the manager's share can be keeping the object
  // alive.
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(owner->ManagedCount(), 1);
  // The temporary from lock() holds the object through the call and is gone at the end of the
  // statement, so watch can expire by the next line.
  owner->ReleaseManagedObject(watch.lock().get());
  EXPECT_TRUE(watch.expired());
  EXPECT_THAT(TakeJournal(), ElementsAre("a.OnShutdown"));
}

TEST_F(ManagedObjectTest, RegisteringTwiceKeepsOneEntryAndRefusesTheSecondOwner) {
  auto loader = std::make_shared<Loader>();
  owner->RegisterManagedObject<OwnerManager>(loader);
  // The object is already in the set, so the second attempt adds no entry; it fails because an
  // owner is already assigned.
  EXPECT_THROW_KIND_MSG(owner->RegisterManagedObject<OwnerManager>(loader), InvalidOperationException,
                        "Object has already been registered with a manager");
  EXPECT_EQ(owner->ManagedCount(), 1);
  owner->RegisterManagedObject<OwnerManager>(std::shared_ptr<Loader>());  // none: ignored
  EXPECT_EQ(owner->ManagedCount(), 1);
}

TEST_F(ManagedObjectTest, AnOwnerOfAnotherTypeIsAnInvalidCast) {
  // The template argument names the owner type the object expects. The call compiles for any
  // manager, so the mismatch with OwnerManager shows only at run time.
  auto stray = std::make_shared<Stray>();
  EXPECT_THROW_KIND_MSG(owner->RegisterManagedObject<OtherManager>(stray), InvalidCastException,
                        "Specified cast is not valid.");
  EXPECT_EQ(stray->manager(), nullptr);
  EXPECT_EQ(owner->ManagedCount(), 1);  // entered before the cast
}

TEST_F(ManagedObjectTest, PersistingMovesAnObjectOnceAndRefusesStrangers) {
  auto loader = owner->CreateManagedObject<OwnerManager, Loader>();
  owner->PersistManagedObject(loader.get());
  owner->PersistManagedObject(loader.get());  // already persistent: harmless
  EXPECT_EQ(owner->ManagedCount(), 1);
  auto stranger = std::make_shared<Loader>();
  EXPECT_THROW_KIND_MSG(owner->PersistManagedObject(stranger.get()), InvalidOperationException,
                        "Managed object cannot be found. Ensure that it is created with CreateManaged*Object()?");
  // Looking for the stranger fails without adding it; the one entry is still the loader.
  EXPECT_EQ(owner->ManagedCount(), 1);

  // Registering the persistent object again puts it in both sets.
  EXPECT_THROW(owner->RegisterManagedObject<OwnerManager>(loader), InvalidOperationException);
  // The refused registration above had already entered the object in the non-persistent set. From
  // here on both persisting and releasing find it twice and refuse.
  EXPECT_THROW_KIND_MSG(owner->PersistManagedObject(loader.get()), InvalidOperationException,
                        "Managed object was both persistent and non-persistent");
  // Empties the journal so that the next check sees the release alone.
  TakeJournal();
  EXPECT_THROW_KIND_MSG(owner->ReleaseManagedObject(loader.get()), InvalidOperationException,
                        "Managed object was both persistent and non-persistent");
  EXPECT_THAT(TakeJournal(), ElementsAre("loader.OnShutdown"));  // disposed first, always
}

TEST_F(ManagedObjectTest, ReleasingTwiceDisposesTwiceAndThenRefuses) {
  // The local pointer must outlive both releases: the manager drops its share in the first, and
  // the second still passes the raw pointer.
  auto loader = owner->CreateManagedObject<OwnerManager, Loader>();
  owner->ReleaseManagedObject(loader.get());
  EXPECT_THROW_KIND_MSG(owner->ReleaseManagedObject(loader.get()), InvalidOperationException,
                        "Object is not owned by this manager. Ensure OwnerManager.Create/RegisterManagedObject was "
                        "called");
  // Shutdown runs before the ownership check, so even the refused release leaves an entry. An
  // OnShutdown override has to bear being called twice.
  EXPECT_THAT(TakeJournal(), ElementsAre("loader.OnShutdown", "loader.OnShutdown"));
  EXPECT_EQ(owner->ManagedCount(), 0);
}

TEST_F(ManagedObjectTest, ObjectsAreListedNonPersistentFirst) {
  auto kept = owner->CreateManagedObject<OwnerManager, Loader>("kept");
  owner->PersistManagedObject(kept.get());
  auto transient = owner->CreateManagedObject<OwnerManager, Loader>("transient");
  Panel* panel = AddPanel("panel");
  owner->RegisterManagedBehaviour<OwnerManager>(panel);
  // kept was created first but is listed last, because the persistent set follows the other. The
  // panel is filtered out by type.
  EXPECT_THAT(owner->GetManagedObjects<Loader>(), ElementsAre(transient.get(), kept.get()));
  EXPECT_THAT(owner->GetManagedObjects<Panel>(), ElementsAre(panel));
  int visited = 0;
  owner->ForEachManaged([&](IManaged<>&) { ++visited; });
  // The visit covers both sets whatever the type: transient, panel and kept.
  EXPECT_EQ(visited, 3);
}

TEST_F(ManagedObjectTest, DeactivationEndsTheTransientObjectsAndShutdownThePersistentOnes) {
  auto kept = owner->CreateManagedObject<OwnerManager, Loader>("kept");
  owner->PersistManagedObject(kept.get());
  auto first = owner->CreateManagedObject<OwnerManager, Loader>("first");
  auto second = owner->CreateManagedObject<OwnerManager, Loader>("second");
  // Gives first a subscription and an update registration, so the cycle below has something to
  // take away.
  first->Listen<NotificationSignal>(first.get(), [](const NotificationSignal&) {});
  first->RegisterForUpdate(UpdateType::PerFrame);
  Frame();
  EXPECT_EQ(first->updates, 1);
  EXPECT_TRUE(Bus().IsListening<NotificationSignal>(first.get()));

  Cycle();  // deactivates, then acquires the owner again
  // Only the two non-persistent objects end, in the order they were registered. kept is the one
  // entry left.
  EXPECT_THAT(TakeJournal(), ElementsAre("first.OnShutdown", "second.OnShutdown"));
  EXPECT_EQ(owner->ManagedCount(), 1);
  // The test still holds first, so the object exists, but its subscription, its updates and its
  // manager are gone.
  EXPECT_FALSE(Bus().IsListening<NotificationSignal>(first.get()));
  EXPECT_FALSE(first->IsRegisteredForUpdate(UpdateType::PerFrame));
  EXPECT_EQ(first->manager(), nullptr);
  Frame();
  EXPECT_EQ(first->updates, 1);

  // With no callback nobody acquires the owner, and its shutdown ends the persistent object too.
  initialiser.RunCycle();  // not acquired again: shut down
  EXPECT_THAT(TakeJournal(), ElementsAre("kept.OnShutdown"));
  EXPECT_EQ(owner->ManagedCount(), 0);
}

TEST_F(ManagedObjectTest, APlainObjectHasUpdateServicesOnlyWhileRegistered) {
  // Never given to a manager: asking about updates answers false, while registering for them
  // throws.
  Loader loose;
  EXPECT_FALSE(loose.IsRegisteredForUpdate(UpdateType::PerFrame));
  EXPECT_THROW(loose.RegisterForUpdate(UpdateType::PerFrame), NullReferenceException);
  EXPECT_THROW_KIND_MSG(loose.OnLateFrame(), InvalidOperationException,
                        "Don't call down to this base method - it's not necessary.");

  auto loader = owner->CreateManagedObject<OwnerManager, Loader>();
  loader->RegisterForUpdate(UpdateType::PerFrame);
  Frame();
  Frame();
  EXPECT_EQ(loader->updates, 2);
  loader->UnregisterForUpdate(UpdateType::PerFrame);
  Frame();
  // The count stays at the 2 from the earlier frames, as unregistering took effect before this
  // one.
  EXPECT_EQ(loader->updates, 2);
}

TEST_F(ManagedObjectTest, AManagedComponentEndsByDestroyingItself) {
  Panel* panel = AddPanel("panel");
  owner->RegisterManagedBehaviour<OwnerManager>(panel);
  panel->Listen<NotificationSignal>(panel, [](const NotificationSignal&) {});
  // Follows the component so that its end can be seen without touching the raw pointer after the
  // engine has freed it.
  platform::Ref<Panel> handle(panel);
  owner->ReleaseManagedObject(panel);
  EXPECT_THAT(TakeJournal(), ElementsAre("panel.OnShutdown"));
  EXPECT_FALSE(Bus().IsListening<NotificationSignal>(panel));
  // OnShutdown and the end of the subscription are checked right after the release; the handle is
  // checked only once a frame has passed.
  Frame();
  EXPECT_FALSE(handle);
  EXPECT_NE(platform::SceneObject::FindByName("panel"), nullptr);  // only the component goes
}

TEST_F(ManagedObjectTest, AComponentTheEngineDestroyedStaysAsADeadEntry) {
  // Two panels for the two ways a dead entry can go: one is released by hand, the other is left
  // for deactivation.
  Panel* released = AddPanel("released");
  Panel* left = AddPanel("left");
  owner->RegisterManagedBehaviour<OwnerManager>(released);
  owner->RegisterManagedBehaviour<OwnerManager>(left);
  int ticks = 0;
  left->Listen<NotificationSignal>(left, [&](const NotificationSignal&) { ++ticks; });
  // Taken while the component is alive. After the destruction the raw pointer must not be used,
  // but the handle can still tell the manager which entry is meant.
  platform::Ref<Panel> releasedHandle(released);
  platform::DestroyNow(released);
  platform::DestroyNow(left);
  Frame();  // the engine frees both; their subscriptions end with them
  Bus().Trigger(NotificationSignal());
  EXPECT_EQ(ticks, 0);

  // Destroying a component does not tell the manager, so both entries still count, while the typed
  // listing skips them.
  EXPECT_EQ(owner->ManagedCount(), 2);
  EXPECT_THAT(owner->GetManagedObjects<Panel>(), IsEmpty());
  owner->ReleaseManagedObject(releasedHandle);
  EXPECT_EQ(owner->ManagedCount(), 1);
  // The first release removed the entry, so the handle now matches nothing. The other dead panel
  // is not taken in its place.
  EXPECT_THROW(owner->ReleaseManagedObject(releasedHandle), InvalidOperationException);

  Cycle();  // the dead entry goes at deactivation, without an error
  EXPECT_EQ(owner->ManagedCount(), 0);
  // OnShutdown ran for neither panel: not when the engine destroyed them, nor at the release or
  // the cycle.
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(ManagedObjectTest, AManagedDataObjectEndsWithItsDisposal) {
  // The test keeps its own share, so the table can still be examined after the manager has let it
  // go.
  auto table = FrameworkDataObject::CreateOwned<Table>();
  owner->RegisterManagedDataObject<OwnerManager>(table);
  table->Listen<NotificationSignal>(table.get(), [](const NotificationSignal&) {});
  EXPECT_EQ(table->initialiser(), &initialiser);
  Cycle();
  EXPECT_THAT(TakeJournal(), ElementsAre("table.Dispose"));
  EXPECT_FALSE(Bus().IsListening<NotificationSignal>(table.get()));
  EXPECT_EQ(table->manager(), nullptr);
  // Once disposed it is like an object that was never registered: with no manager there is no
  // update service to reach.
  EXPECT_THROW(table->RegisterForUpdate(UpdateType::PerFrame), NullReferenceException);
}

}  // namespace
}  // namespace tv::framework::testing
