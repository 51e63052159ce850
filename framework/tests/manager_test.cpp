// The manager life cycle, the pause bookkeeping, the clocks, the manager's own
// asset and the notification facade.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "framework/managers/managed_object.hpp"
#include "framework/tests/manager_test_support.hpp"
#include "platform/engine/resource_source.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

// Notes every hook it receives.
class JournalManager : public Manager {
 public:
  using BaseManager::AssetPath;
  using BaseManager::LoadAsset;
  using BaseManager::ValidateManager;

 protected:
  void OnInitialise() override { Note("OnInitialise"); }
  void OnRegister() override { Note("OnRegister"); }
  void OnActivate(bool firstActivation) override {
    Note(firstActivation ? "OnActivate(true)" : "OnActivate(false)");
    Manager::OnActivate(firstActivation);
  }
  void OnDeactivate() override {
    Note("OnDeactivate");
    Manager::OnDeactivate();
  }
  void OnShutdown() override {
    Note("OnShutdown");
    Manager::OnShutdown();
  }
  void OnPause(bool paused) override { Note(paused ? "OnPause(true)" : "OnPause(false)"); }

 private:
  static void Note(const char* hook) { Journal().push_back(hook); }
};

class ManagerLifecycleTest : public ManagerTest {
 protected:
  // Each call runs a whole cycle, so a second call takes the same manager over from the first one,
  // and a RunCycle without this callback shuts it down.
  JournalManager& AcquireJournal() {
    JournalManager* acquired = nullptr;
    // The callback runs before RunCycle returns, so the pointer is set by the time it is
    // dereferenced.
    initialiser.RunCycle([&](TestInitialiser& i) { acquired = &i.Acquire<JournalManager>(); });
    return *acquired;
  }

  // The base fixture is constructed before this member, so the journal has been cleared and the
  // notification type registered before the initialiser is created.
  TestInitialiser& initialiser = NewInitialiser();
};

TEST_F(ManagerLifecycleTest, HooksFollowTheAcquisitionCycles) {
  JournalManager& manager = AcquireJournal();
  // TakeJournal also empties the journal, so the next expectation sees the second cycle alone.
  EXPECT_THAT(TakeJournal(), ElementsAre("OnInitialise", "OnRegister", "OnActivate(true)"));
  EXPECT_EQ(manager.initialiser(), &initialiser);
  EXPECT_EQ(manager.sceneObject().name(), "JournalManager");

  // The second cycle finds the manager among the transferred ones. It is therefore not initialised
  // again, and its activation is no longer the first one. Deactivation pauses it and the new
  // activation resumes it.
  EXPECT_EQ(&AcquireJournal(), &manager);
  EXPECT_THAT(TakeJournal(),
              ElementsAre("OnDeactivate", "OnPause(true)", "OnRegister", "OnActivate(false)", "OnPause(false)"));

  initialiser.RunCycle();  // not acquired again
  // The manager is already paused by its deactivation, so the shutdown adds no second
  // OnPause(true).
  EXPECT_THAT(TakeJournal(), ElementsAre("OnDeactivate", "OnPause(true)", "OnShutdown"));
  EXPECT_FALSE(manager.enabled());
  EXPECT_EQ(manager.initialiser(), nullptr);
  EXPECT_THROW_KIND_MSG(manager.ValidateManager(), InvalidOperationException,
                        "Manager has been shut down and cannot be used at this point in time");
  // RunCycle only requests the destruction of the object, which is why the manager could still be
  // read above. The handle turns empty once a frame has passed.
  platform::Ref<JournalManager> handle(&manager);
  Frame();
  EXPECT_FALSE(handle);
  EXPECT_EQ(platform::SceneObject::FindByName("JournalManager"), nullptr);
}

// Events: P pause and R resume the application, Q quits it, D deactivates and
// A activates the manager.
struct PauseCase {
  // Event letters separated by spaces, applied from left to right.
  const char* events;
  // The expected OnPause lines joined by single spaces; an empty text means that the hook is not
  // called at all.
  const char* pauses;
};

class PauseBookkeepingTest : public ManagerTest, public ::testing::WithParamInterface<PauseCase> {};

// Application pauses and deactivation share one paused state instead of being counted separately.
// For "D P R", D pauses, P changes nothing and R resumes, although the manager has not been
// activated again. Likewise the A in "P D A" resumes while the application is still paused.
TEST_P(PauseBookkeepingTest, OnPauseIsCalledOnChangesOnly) {
  auto* manager = platform::SceneObject::Create("JournalManager")->AddComponent<JournalManager>();
  // The activation is driven by hand, without an initialiser, so nothing but the listed events can
  // change the paused state.
  BaseManager::Activation activation(*manager);
  std::istringstream events(GetParam().events);
  for (std::string event; events >> event;) {
    if (event == "P") engine().SetPaused(true);
    if (event == "R") engine().SetPaused(false);
    if (event == "Q") engine().Quit();
    if (event == "D") activation.DeactivateInitialiser();
    // Passing false marks a repeated activation, not the manager's first.
    if (event == "A") activation.ActivateInitialiser(false);
  }
  std::string pauses;
  // Activation and deactivation write to the same journal, so only lines starting with "OnPause"
  // are kept.
  for (const std::string& line : TakeJournal())
    if (line.rfind("OnPause", 0) == 0) pauses += (pauses.empty() ? "" : " ") + line;
  EXPECT_EQ(pauses, GetParam().pauses) << "events: " << GetParam().events;
}

// The rows cover each event alone, then repeats and mixtures. In "D A A" the second A finds the
// manager already resumed, and in "P Q" quitting finds it already paused, so neither adds a call.
// A lone R or A starts from the running state and gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PauseBookkeepingTest,
    ::testing::Values(PauseCase{"P", "OnPause(true)"}, PauseCase{"P R", "OnPause(true) OnPause(false)"},
                      PauseCase{"R", ""}, PauseCase{"A", ""}, PauseCase{"D", "OnPause(true)"},
                      PauseCase{"P D", "OnPause(true)"}, PauseCase{"P D A", "OnPause(true) OnPause(false)"},
                      PauseCase{"D A A", "OnPause(true) OnPause(false)"}, PauseCase{"D P", "OnPause(true)"},
                      PauseCase{"D P R", "OnPause(true) OnPause(false)"}, PauseCase{"Q", "OnPause(true)"},
                      PauseCase{"P Q", "OnPause(true)"}, PauseCase{"D Q", "OnPause(true)"},
                      PauseCase{"P R Q", "OnPause(true) OnPause(false) OnPause(true)"}),
    // Named by the events ("P_R_Q"), so test names stay the same from run to run.
    [](const ::testing::TestParamInfo<PauseCase>& tested) {
      std::string name = tested.param.events;
      // GoogleTest accepts only letters, digits and underscores in parameter names, and they must
      // be unique within the suite, so two rows must not have the same events.
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

TEST_F(ManagerLifecycleTest, AnActivationBindsOneDriverAtATime) {
  auto* manager = platform::SceneObject::Create("JournalManager")->AddComponent<JournalManager>();
  auto first = std::make_unique<BaseManager::Activation>(*manager);
  // The first activation is still bound here, so even a temporary second one is refused.
  EXPECT_THROW_KIND_MSG(BaseManager::Activation{*manager}, InvalidOperationException,
                        "Manager is already being activated");
  // Complete releases the manager without destroying the activation object, and that is enough for
  // another driver to bind.
  first->Complete();
  EXPECT_EQ(first->manager(), nullptr);
  BaseManager::Activation second(*manager);
  EXPECT_EQ(second.manager(), manager);
}

TEST_F(ManagerLifecycleTest, EpochSecondsTruncatesTheDeviceClock) {
  using namespace std::chrono;
  const auto whole = platform::UtcTime(seconds(1'700'000'000));
  // The added 1900 ms tell truncation from rounding: 1'700'000'001.9 must become 1'700'000'001,
  // not 1'700'000'002.
  engine().Clock().SetUtcNow(whole + milliseconds(1900));
  EXPECT_NEAR(BaseManager::RealEpochSeconds(), 1'700'000'001.9, 1e-3);
  EXPECT_EQ(BaseManager::EpochSeconds(), 1'700'000'001);

  // 2040-01-01: past the 32-bit range.
  engine().Clock().SetUtcNow(platform::UtcTime(seconds(2'208'988'800)));
  EXPECT_EQ(BaseManager::EpochSeconds(), std::numeric_limits<std::int32_t>::max());
}

// Converting an out-of-range double to an integer is undefined in C++, so the limits have to be
// applied before the cast. These rows pin both ends.
TEST(EpochSecondsTest, TruncatesTowardZeroAndSaturates) {
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  const double inf = std::numeric_limits<double>::infinity();
  // -1.9 gives -1, where rounding down would give -2. 2147483647.9 still truncates to the maximum,
  // while 2147483648.0 is the first whole value that has to be clamped. Infinities go to the
  // nearer limit and NaN gives 0.
  const struct {
    double seconds;
    std::int32_t expected;
  } cases[] = {{1.9, 1},           {-1.9, -1},         {0.0, 0},          {2147483647.9, kMax},
               {2147483648.0, kMax}, {1e300, kMax},    {inf, kMax},       {-2147483648.9, kMin},
               {-2147483649.0, kMin}, {-1e300, kMin},  {-inf, kMin},      {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(BaseManager::ToEpochSeconds(c.seconds), c.expected) << c.seconds;
}

TEST_F(ManagerLifecycleTest, TheManagersOwnAssetIsLoadedFromItsLowerCaseTypeName) {
  JournalManager& manager = AcquireJournal();
  EXPECT_EQ(manager.AssetPath(), "ManagerAssets/journalmanager");
  // No source holds the asset yet, so the load yields an empty reference instead of throwing.
  EXPECT_FALSE(manager.LoadAsset<platform::TextAsset>());

  auto source = std::make_shared<platform::MemorySource>();
  // The source entry carries the ".txt" extension, although AssetPath has none.
  source->Add("ManagerAssets/journalmanager.txt", "settings");
  engine().GetResources().AddSource(source);
  // The same call now succeeds, so the earlier miss must not be remembered.
  platform::AssetRef<platform::TextAsset> asset = manager.LoadAsset<platform::TextAsset>();
  ASSERT_TRUE(asset);
  EXPECT_EQ(asset->text(), "settings");
}

TEST_F(ManagerLifecycleTest, TheFacadeTalksToTheInitialisersBus) {
  JournalManager& manager = AcquireJournal();
  int laps = 0;
  // The manager's address serves as the listener key, which is how the bus can be asked about it
  // directly below.
  manager.Listen<NotificationSignal>(&manager, [&](const NotificationSignal&) { ++laps; });
  NotificationManager& bus = *initialiser.notificationManager();
  EXPECT_TRUE(bus.IsListening<NotificationSignal>(&manager));
  EXPECT_TRUE(manager.IsListening<NotificationSignal>(&manager));
  manager.Trigger(NotificationSignal());
  bus.Trigger(NotificationSignal());
  // One lap comes from the facade and one from the bus, so both reach the same subscription.
  EXPECT_EQ(laps, 2);

  initialiser.RunCycle();  // shuts the manager down: its subscriptions end
  EXPECT_FALSE(bus.IsListening<NotificationSignal>(&manager));
}

TEST_F(ManagerLifecycleTest, TheFacadeFailsWhileTheInitialiserHasNoBus) {
  auto* manager = platform::SceneObject::Create("JournalManager")->AddComponent<JournalManager>();
  // Binding an activation does not give the manager an initialiser, so the first Trigger has
  // nothing to find a bus through.
  BaseManager::Activation activation(*manager);
  EXPECT_THROW(manager->Trigger(NotificationSignal()), NullReferenceException);
  activation.InitialiseInitialiser(&initialiser, false);  // no cycle yet: no bus
  EXPECT_THROW_KIND_MSG(manager->Listen<NotificationSignal>(manager, [](const NotificationSignal&) {}),
                        NullReferenceException, "Object reference not set to an instance of an object.");
  activation.ShutdownInitialiser();  // without a bus the shutdown still completes
  EXPECT_EQ(manager->initialiser(), nullptr);
}

TEST_F(ManagerLifecycleTest, ADestroyedInitialiserLeavesItsManagersUnusable) {
  JournalManager& manager = AcquireJournal();
  manager.ValidateManager();
  // DestroyNow takes effect at once. The manager's own object sits under "ManagerRoot", not under
  // the initialiser, so the reference can still be used afterwards.
  platform::DestroyNow(&initialiser);
  EXPECT_EQ(manager.initialiser(), nullptr);
  EXPECT_THROW(manager.ValidateManager(), InvalidOperationException);
}

TEST_F(ManagerLifecycleTest, TheDebugLoggingConfigurationManagerHoldsItsConfigurationUnactivated) {
  initialiser.RunCycle();
  auto* manager = platform::SceneObject::FindFirstOfType<DebugLoggingConfigurationManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->configuration(), nullptr);
  auto configuration = std::make_shared<DebugLoggingConfiguration>();
  // Asking for a log file must not open one: the path is still empty after a full cycle with this
  // configuration set.
  configuration->set_logToFile(true);
  manager->set_configuration(configuration);
  initialiser.RunCycle();
  // The manager is acquired in every cycle and so taken over, which keeps the same configuration
  // object.
  EXPECT_EQ(manager->configuration(), configuration);
  EXPECT_TRUE(configuration->logFilePath().empty());
}

TEST_F(ManagerLifecycleTest, ManagersAndManagedKindsHaveRegistryEntries) {
  initialiser.RunCycle();
  const platform::TypeInfo& bus = initialiser.notificationManager()->GetType();
  EXPECT_EQ(bus.FullName(), "Tarvolin.NotificationManager");
  // The list holds pointers because an initializer list cannot hold references.
  for (const platform::TypeInfo* target : {&platform::TypeOf<BaseManager>(), &platform::TypeOf<FrameworkBehaviour>(),
                                           &platform::TypeOf<IListenAndNotify>(), &platform::TypeOf<IDebugLogType>()})
    EXPECT_TRUE(bus.IsAssignableTo(*target)) << target->FullName();
  EXPECT_TRUE(initialiser.GetManager<ExecutionManager>().GetType().IsAssignableTo(platform::TypeOf<Manager>()));
  const platform::TypeInfo& managed = platform::TypeOf<ManagedBehaviour<NotificationManager>>();
  // The full name of a generic type carries the number of arguments after the backtick and the
  // arguments themselves in brackets.
  EXPECT_EQ(managed.FullName(), "Tarvolin.ManagedBehaviour`1[Tarvolin.NotificationManager]");
  EXPECT_TRUE(managed.IsAssignableTo(platform::TypeOf<IManaged<>>()));
}

}  // namespace
}  // namespace tv::framework::testing
