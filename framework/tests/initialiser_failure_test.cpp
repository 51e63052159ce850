// Errors during start-up go to OnInitialisationException with the current
// marker and then on to the engine; the failed cycle stays unfinished.
#include "framework/tests/initialiser_test_support.hpp"

namespace tv::framework::testing {
namespace {

using InitialisationFailureTest = InitialiserTest;

TEST_F(InitialisationFailureTest, AnErrorInOnInitialiseIsReportedWithTheMarkerAndRaisedAgain) {
  ExpectException("no tables");
  JournalManager::Hooks()["Beta"].onInitialise = [](JournalManager&) {
    throw InvalidOperationException("no tables");
  };
  JournalManager::Hooks()["Alpha"].onInitialise = [](JournalManager& alpha) { alpha.Acquire<Beta>(); };
  JournalInitialiser& initialiser = AddScene("Startup", [](JournalInitialiser& self) {
    self.set_initialisationMarker("Data tables");
    self.AcquireManager<Alpha>();  // Alpha's own acquisition fails inside it
    self.AcquireManager<Gamma>();
  });
  Frame();
  EXPECT_THAT(initialiser.exceptions, ElementsAre("Data tables: no tables"));  // once, not per nesting level
  EXPECT_THAT(ReportedExceptions(), ElementsAre("no tables"));
  EXPECT_THAT(TakeJournal(), ElementsAre("Startup.OnInitialise", "Alpha.OnInitialise", "Beta.OnInitialise"));
  EXPECT_FALSE(initialiser.activated());
  EXPECT_TRUE(initialiser.InInitialise());  // left unfinished

  // Asynchronous start-up steps report through the same hook, with the marker of the moment.
  initialiser.set_initialisationMarker("Splash");
  initialiser.InitialisationException(std::make_exception_ptr(ArgumentException("late")));
  EXPECT_THAT(initialiser.exceptions, ElementsAre("Data tables: no tables", "Splash: late"));
}

TEST_F(InitialisationFailureTest, AnErrorInOnActivateStopsTheRestOfTheCycle) {
  ExpectException("no device");
  StartScene("First", [](JournalInitialiser& self) { self.AcquireManager<Beta>(); });
  JournalManager::Hooks()["Gamma"].onActivate = [](JournalManager&) { throw NotSupportedException("no device"); };
  JournalInitialiser& second = AddScene("Second", [](JournalInitialiser& self) {
    self.AcquireManager<Alpha>();
    self.AcquireManager<Gamma>();
    self.AcquireManager<Delta>();
    self.set_initialisationMarker("Managers acquired");
  });
  TakeJournal();
  Frame();
  // Gamma's initialiser reports it; Delta is never activated, and Beta, which
  // nobody acquired again, is never shut down.
  EXPECT_THAT(second.exceptions, ElementsAre("Managers acquired: no device"));
  EXPECT_THAT(ReportedExceptions(), ElementsAre("no device"));
  EXPECT_THAT(TakeJournal(), ElementsAre("Beta.OnDeactivate", "Beta.OnPause(true)", "First.OnDeactivate",
                                       "Second.OnInitialise", "Alpha.OnInitialise", "Alpha.OnRegister [Alpha]",
                                       "Gamma.OnInitialise", "Gamma.OnRegister [Alpha Gamma]", "Delta.OnInitialise",
                                       "Delta.OnRegister [Alpha Gamma Delta]", "Alpha.OnActivate(true)",
                                       "Gamma.OnActivate(true)"));
  EXPECT_FALSE(second.activated());
  EXPECT_TRUE(second.InInitialise());
}

TEST_F(InitialisationFailureTest, TheNextCycleTouchingAManagerOfTheFailedCycleFails) {
  ExpectException("no device");
  ExpectException("Manager is already being activated");
  JournalManager::Hooks()["Alpha"].onActivate = [](JournalManager&) { throw NotSupportedException("no device"); };
  StartScene("First", [](JournalInitialiser& self) { self.AcquireManager<Alpha>(); });
  ASSERT_THAT(ReportedExceptions(), ElementsAre("no device"));
  TakeJournal();

  JournalManager::Hooks().clear();
  JournalInitialiser& second = StartScene("Second", [](JournalInitialiser& self) { self.AcquireManager<Alpha>(); });
  // The first cycle's activations are still bound: the new cycle fails as it
  // sets the previous managers aside, before any initialisation.
  EXPECT_THAT(ReportedExceptions(), ElementsAre("no device", "Manager is already being activated"));
  EXPECT_THAT(TakeJournal(), IsEmpty());
  EXPECT_THAT(second.exceptions, IsEmpty());
  EXPECT_FALSE(second.activated());
}

}  // namespace
}  // namespace tv::framework::testing
