// The initialiser's own pause bookkeeping: pauses reach OnPause only while it
// is activated but are remembered always; quitting counts as pausing whether
// or not it is activated. Managers pause on every change instead.
#include "framework/tests/initialiser_test_support.hpp"

namespace tv::framework::testing {
namespace {

using InitialiserPauseTest = InitialiserTest;

TEST_F(InitialiserPauseTest, APauseBeforeActivationIsRememberedButNotDelivered) {
  JournalInitialiser& initialiser = AddScene("Startup", {});
  initialiser.OnApplicationPause(true);  // arrives before the start hook
  Frame();
  TakeJournal();
  initialiser.OnApplicationPause(true);  // no change
  initialiser.OnApplicationPause(false);
  initialiser.OnApplicationPause(false);
  EXPECT_THAT(TakeJournal(), ElementsAre("Startup.OnPause(false)"));
}

TEST_F(InitialiserPauseTest, OnlyTheActivatedInitialiserHearsPausesWhileManagersAllDo) {
  JournalInitialiser& first = StartScene("First", [](JournalInitialiser& self) { self.AcquireManager<Beta>(); });
  JournalInitialiser& second = StartScene("Second", [](JournalInitialiser& self) { self.AcquireManager<Beta>(); });
  (void)first;
  (void)second;
  TakeJournal();
  engine().SetPaused(true);
  engine().SetPaused(true);
  engine().SetPaused(false);
  EXPECT_THAT(TakeJournal(), ElementsAre("Second.OnPause(true)", "Beta.OnPause(true)", "Second.OnPause(false)",
                                       "Beta.OnPause(false)"));
}

TEST_F(InitialiserPauseTest, QuittingPausesEveryInitialiserNotPausedAlready) {
  struct Case {
    const char* name;
    bool pausedFirst;
    std::vector<std::string> calls;
  };
  // The engine cannot be quit twice, so each case runs on its own engine.
  const std::vector<Case> cases = {
      {"running", false, {"First.OnPause(true)", "Second.OnPause(true)", "Beta.OnPause(true)"}},
      {"paused", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    StartScene("First", [](JournalInitialiser& self) { self.AcquireManager<Beta>(); });
    JournalInitialiser& second = StartScene("Second", [](JournalInitialiser& self) { self.AcquireManager<Beta>(); });
    ASSERT_TRUE(second.activated());
    if (c.pausedFirst) engine().SetPaused(true);
    TakeJournal();
    engine().Quit();
    // The deactivated first initialiser is paused by the quit all the same.
    std::vector<std::string> pauses;
    for (const std::string& call : TakeJournal())
      if (call.find("OnPause") != std::string::npos) pauses.push_back(call);
    EXPECT_EQ(pauses, c.calls);
  }
}

}  // namespace
}  // namespace tv::framework::testing
