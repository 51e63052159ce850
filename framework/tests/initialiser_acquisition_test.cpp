// Acquisition cycles: creation and mapping order with nested acquisition,
// carry-over into a second scene, shutdown of what is not acquired again,
// lookups, and the handles that refuse managers shut down since.
#include "framework/services/execution_manager.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/services/debug_logging_configuration_manager.hpp"
#include "framework/services/notification_manager.hpp"
#include "framework/tests/initialiser_test_support.hpp"
#include "platform/testing/expect_throw.hpp"

namespace tv::framework::testing {
namespace {

using AcquisitionTest = InitialiserTest;

TEST_F(AcquisitionTest, NestedAcquisitionInitialisesOuterFirstAndMapsInnerFirst) {
  JournalManager::Hooks()["Alpha"].onInitialise = [](JournalManager& alpha) { alpha.Acquire<Beta>(); };
  Alpha* alpha = nullptr;
  JournalInitialiser& initialiser = AddScene("Startup", [&](JournalInitialiser& self) {
    alpha = &self.AcquireManager<Alpha>();
    EXPECT_EQ(&self.AcquireManager<Alpha>(), alpha);  // a second request changes nothing
    self.AcquireManager<Gamma>();
  });
  EXPECT_FALSE(initialiser.activated());
  Frame();

  EXPECT_THAT(TakeJournal(), ElementsAre("Startup.OnInitialise",                              //
                                       "Alpha.OnInitialise", "Beta.OnInitialise",           //
                                       "Beta.OnRegister [Beta]", "Alpha.OnRegister [Beta Alpha]",
                                       "Gamma.OnInitialise", "Gamma.OnRegister [Beta Alpha Gamma]",
                                       "Beta.OnActivate(true)", "Alpha.OnActivate(true)", "Gamma.OnActivate(true)",
                                       "Startup.OnActivate"));
  EXPECT_TRUE(initialiser.activated());
  EXPECT_FALSE(initialiser.InInitialise());

  // The framework managers come first, in the base order, then dependencies first.
  std::vector<std::string> names;
  for (BaseManager* manager : initialiser.AcquiredManagers()) names.push_back(manager->TypeName());
  EXPECT_THAT(names, ElementsAre("DebugLoggingConfigurationManager", "ExecutionManager", "NotificationManager",
                                 "Beta", "Alpha", "Gamma"));
  EXPECT_EQ(ManagerRoot::Find()->MappedManagerNames(), names);
  EXPECT_EQ(initialiser.notificationManager(), &initialiser.GetManager<NotificationManager>());
  EXPECT_EQ(initialiser.executionManager().get(), &initialiser.GetManager<ExecutionManager>());
  EXPECT_EQ(initialiser.debugLoggingConfigurationManager().get(),
            &initialiser.GetManager<DebugLoggingConfigurationManager>());

  // Every manager lives on its own object named after its type, under
  // "ManagerRoot" under the kept framework root, acquired by this initialiser.
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->sceneObject().name(), "Alpha");
  EXPECT_EQ(alpha->transform().parent(), &ManagerRoot::Find()->transform());
  EXPECT_EQ(ManagerRoot::Find()->sceneObject().name(), "ManagerRoot");
  EXPECT_EQ(&alpha->transform().root(), &HierarchyHelper::tarvolinRoot().transform());
  EXPECT_TRUE(alpha->sceneObject().IsKeptAcrossLoads());
  EXPECT_EQ(alpha->initialiser(), &initialiser);
}

TEST_F(AcquisitionTest, LookupsFindExactTypesOfTheCurrentMapOnly) {
  JournalInitialiser& initialiser = StartScene("Startup", [](JournalInitialiser& self) { self.AcquireManager<Alpha>(); });
  Alpha* alpha = nullptr;
  EXPECT_TRUE(initialiser.TryGetManager(alpha));
  EXPECT_EQ(alpha, &initialiser.GetManager<Alpha>());
  Gamma* gamma = reinterpret_cast<Gamma*>(alpha);  // any non-null value, to see it cleared
  EXPECT_FALSE(initialiser.TryGetManager(gamma));
  EXPECT_EQ(gamma, nullptr);
  EXPECT_THROW_KIND_MSG(initialiser.GetManager<Gamma>(), KeyNotFoundException,
                        "The given key 'Tarvolin.Tests.Gamma' was not present in the dictionary.");
  EXPECT_THROW_KIND_MSG(ManagerRoot::Find()->GetManager<Gamma>(), KeyNotFoundException,
                        "The given key 'Tarvolin.Tests.Gamma' was not present in the dictionary.");
  // A base class is not the exact type.
  JournalManager* base = nullptr;
  EXPECT_FALSE(initialiser.TryGetManager(base));

  // Outside OnInitialise there is no acquiring.
  EXPECT_THROW_KIND_MSG(initialiser.AcquireManager<Gamma>(), InvalidOperationException,
                        "AcquireManager may only be called from the OnInitialise method");
}

TEST_F(AcquisitionTest, ASecondSceneTakesOverWhatItAcquiresAndShutsDownTheRest) {
  JournalManager::Hooks()["Alpha"].onInitialise = [](JournalManager& alpha) { alpha.Acquire<Beta>(); };
  JournalInitialiser& first = StartScene("First", [](JournalInitialiser& self) { self.AcquireManager<Alpha>(); });
  Beta& beta = first.GetManager<Beta>();
  platform::Ref<Alpha> alpha(&first.GetManager<Alpha>());
  TakeJournal();

  JournalInitialiser& second = AddScene("Second", [](JournalInitialiser& self) {
    self.AcquireManager<Beta>();
    self.AcquireManager<Delta>();
  });
  Frame();
  // A manager's deactivation pauses it and its next activation resumes it.
  EXPECT_THAT(TakeJournal(), ElementsAre("Beta.OnDeactivate", "Beta.OnPause(true)",    // set aside, map order
                                       "Alpha.OnDeactivate", "Alpha.OnPause(true)",  //
                                       "First.OnDeactivate",                          // the other scene's initialiser
                                       "Second.OnInitialise",                         //
                                       "Beta.OnRegister [Beta]",                      // taken over: no OnInitialise
                                       "Delta.OnInitialise", "Delta.OnRegister [Beta Delta]",
                                       "Beta.OnPause(false)", "Beta.OnActivate(false)", "Delta.OnActivate(true)",
                                       "Alpha.OnShutdown",  // not acquired again
                                       "Second.OnActivate"));
  EXPECT_FALSE(first.activated());
  EXPECT_TRUE(second.activated());
  EXPECT_EQ(&second.GetManager<Beta>(), &beta);
  EXPECT_EQ(beta.initialiser(), &second);
  EXPECT_THAT(MappedTestManagers(), ElementsAre("Beta", "Delta"));

  // The dropped manager is disabled, has no initialiser and its object went at the end of the frame.
  EXPECT_FALSE(alpha);
  EXPECT_EQ(platform::SceneObject::FindByName("Alpha"), nullptr);
  EXPECT_NE(platform::SceneObject::FindByName("Beta"), nullptr);
  EXPECT_THAT(ReportedExceptions(), IsEmpty());
}

TEST_F(AcquisitionTest, AManagerCarriedOverRefusesADependencyShutDownSince) {
  JournalManager::Hooks()["Alpha"].onInitialise = [](JournalManager& alpha) { alpha.Acquire<Beta>(); };
  StartScene("First", [](JournalInitialiser& self) { self.AcquireManager<Alpha>(); });
  Alpha& alpha = ManagerRoot::Find()->GetManager<Alpha>();
  ASSERT_EQ(alpha.dependencies.size(), 1u);
  EXPECT_TRUE(alpha.dependencies[0]);

  // The second scene keeps Alpha but not Beta: Alpha is not initialised
  // again, so its handle to Beta outlives Beta.
  JournalManager* seenDuringCycle = nullptr;
  AddScene("Second", [](JournalInitialiser& self) { self.AcquireManager<Alpha>(); });
  JournalManager::Hooks()["Alpha"].onActivate = [&](JournalManager& self) {
    seenDuringCycle = self.dependencies[0].get();  // Beta is still up while the cycle activates
  };
  Frame();
  EXPECT_NE(seenDuringCycle, nullptr);
  EXPECT_FALSE(alpha.dependencies[0]);
  EXPECT_EQ(alpha.dependencies[0].get(), nullptr);
  EXPECT_THROW_KIND_MSG(alpha.dependencies[0]->TypeName(), InvalidOperationException,
                        "Manager has been shut down and cannot be used at this point in time");

  ManagerRef<Beta> never;
  EXPECT_THROW_KIND_MSG(*never, NullReferenceException, "Object reference not set to an instance of an object.");
}

TEST_F(AcquisitionTest, ADroppedManagerIsShutDownDisabledAndRefusedBeforeItsObjectGoes) {
  StartScene("First", [](JournalInitialiser& self) { self.AcquireManager<Beta>(); });
  ManagerRef<Beta> beta(ManagerRoot::Find()->GetManager<Beta>());
  JournalInitialiser& second = AddScene("Second", [](JournalInitialiser&) {});
  // The cycle runs in the start flush; the per-frame hooks come after it and
  // before the end-of-frame destroy.
  bool checked = false;
  engine().AddPhaseHook(platform::Phase::PerFrame, [&] {
    if (checked) return;
    checked = true;
    Beta* live = beta.GetIfAlive();
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(live->enabled());
    EXPECT_EQ(live->initialiser(), nullptr);
    EXPECT_FALSE(beta);
    EXPECT_THROW_KIND_MSG(*beta, InvalidOperationException,
                          "Manager has been shut down and cannot be used at this point in time");
    EXPECT_THROW_KIND_MSG(Initialiser::Of(*live), InvalidOperationException,
                          "Manager has been shut down and cannot be used at this point in time");
  });
  Frame();
  EXPECT_TRUE(checked);
  EXPECT_EQ(beta.GetIfAlive(), nullptr);
  EXPECT_THROW_KIND_MSG(second.GetManager<Beta>(), KeyNotFoundException,
                        "The given key 'tv::framework::testing::Beta' was not present in the dictionary.");
}

TEST_F(AcquisitionTest, ImplementerListsKeepTheirMidCycleContentUntilTheNextCycle) {
  std::vector<std::string> midCycle;
  JournalManager::Hooks()["Gamma"].onInitialise = [&](JournalManager& gamma) {
    for (IRestartable* found : Initialiser::Of(gamma).GetManagerImplementerList<IRestartable>())
      midCycle.push_back(dynamic_cast<BaseManager*>(found)->TypeName());
  };
  JournalInitialiser& first = StartScene("First", [](JournalInitialiser& self) {
    self.AcquireManager<Alpha>();
    self.AcquireManager<Gamma>();  // Gamma itself is not mapped during its own OnInitialise
  });
  EXPECT_THAT(midCycle, ElementsAre("Alpha"));
  const auto names = [](const std::vector<IRestartable*>& list) {
    std::vector<std::string> out;
    for (IRestartable* found : list) out.push_back(dynamic_cast<BaseManager*>(found)->TypeName());
    return out;
  };
  EXPECT_THAT(names(first.GetManagerImplementerList<IRestartable>()), ElementsAre("Alpha"));  // kept

  // The next cycle begins with an empty cache.
  JournalInitialiser& second = StartScene("Second", [](JournalInitialiser& self) {
    self.AcquireManager<Gamma>();
    self.AcquireManager<Alpha>();
  });
  EXPECT_THAT(names(second.GetManagerImplementerList<IRestartable>()), ElementsAre("Gamma", "Alpha"));
}

}  // namespace
}  // namespace tv::framework::testing
