// The rate-the-application dialog stand-in: the configuration it keeps, the
// showings it records, and the conditions that hold an unforced showing back.
#include "platform/device/rate_dialog.hpp"

#include <gtest/gtest.h>

namespace tv::platform {
namespace {

// A configuration without any of the conditions that hold back an unforced showing, and without a
// reject button. The tests rely on both.
RateDialogConfig Prompt() {
  RateDialogConfig config;
  config.storeUrl = "market://details?id=com.example.game";
  config.title = "Enjoying it?";
  config.message = "Rate us";
  config.rateButton = "Rate";
  config.postponeButton = "Later";
  return config;
}

TEST(RateDialogTest, AShowingRecordsTheConfigurationItCameUpWith) {
  CallLog log;
  RateDialog dialog(log);
  EXPECT_FALSE(dialog.Show(true)) << "nothing to show before it is configured";
  dialog.Configure(Prompt());
  EXPECT_TRUE(dialog.Configured());
  EXPECT_TRUE(dialog.Show(true));
  RateDialogConfig changed = Prompt();
  changed.title = "Still enjoying it?";
  dialog.Configure(changed);
  EXPECT_TRUE(dialog.Show(true));

  ASSERT_EQ(dialog.Showings().size(), 2u);
  // The first showing must still hold the original title after the second Configure call, so a
  // showing keeps its own copy of the configuration.
  EXPECT_EQ(dialog.Showings()[0].config, Prompt());
  EXPECT_EQ(dialog.Showings()[1].config.title, "Still enjoying it?");
  EXPECT_TRUE(dialog.Showings()[1].forced);
  EXPECT_EQ(dialog.ConfigureCount(), 2u);
  // Show was called three times, but the call made before Configure leaves no record in the log.
  EXPECT_EQ(log.Count("RateDialog.Show"), 2u);
  EXPECT_TRUE(log.Contains("RateDialog.Show", {"Enjoying it?", "true"}));
  const auto configured = log.Last("RateDialog.Configure");
  ASSERT_TRUE(configured.has_value());
  EXPECT_EQ(configured->args.front(), "market://details?id=com.example.game");
  // The reject button's label is the argument at index 5. It is logged as an empty text rather
  // than left out, so the positions of the arguments stay fixed.
  EXPECT_EQ(configured->args[5], "") << "no reject button";
}

TEST(RateDialogTest, AnUnforcedShowingComesOnlyWhenNoConditionHoldsItBack) {
  struct Case {
    const char* name;
    void (*condition)(RateDialogConfig&);
    bool shown;
  };
  // A case sets a single condition on top of Prompt(), so a refusal can be traced to it. Even a
  // delay of one second or a count of one is enough to hold the dialog back.
  const Case cases[] = {
      {"no conditions", [](RateDialogConfig&) {}, true},
      {"a postpone cool-down", [](RateDialogConfig& c) { c.postponeCooldownSeconds = 60; }, false},
      {"a session count", [](RateDialogConfig& c) { c.minimumSessionCount = 2; }, false},
      {"an event count", [](RateDialogConfig& c) { c.minimumCustomEventCount = 1; }, false},
      {"a delay after install", [](RateDialogConfig& c) { c.delayAfterInstallSeconds = 1; }, false},
      {"a delay after launch", [](RateDialogConfig& c) { c.delayAfterLaunchSeconds = 1; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallLog log;
    RateDialog dialog(log);
    RateDialogConfig config = Prompt();
    c.condition(config);
    dialog.Configure(config);
    EXPECT_EQ(dialog.Show(false), c.shown);
    // A showing that was held back must not appear in the list, so the count has to agree with the
    // returned value.
    EXPECT_EQ(dialog.Showings().size(), c.shown ? 1u : 0u);
    EXPECT_TRUE(dialog.Show(true)) << "a forced showing ignores every condition";
  }
}

}  // namespace
}  // namespace tv::platform
