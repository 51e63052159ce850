// The main menu's rewarded-video offers over the template's start-up: the
// offer slots as the opportunity manager's events open, fill and close them,
// the presses that accept through rewarded videos the test ends by hand, the
// running multiplier's countdown (also across a restart), the boost marks and
// the cross-promotion slot from assignment to contraction, with its link.
// Time is the stepped device clock, set to whole seconds before each check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/cache/cache_url.hpp"
#include "platform/core/text/number_format.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "template/menu/main_menu_offers.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/opportunity/idle_template_opportunity_manager.hpp"
#include "template/tests/idle_economy_fixture.hpp"
#include "template/ui/random_reward_advert.hpp"
#include "template/ui/template_ui_manager.hpp"
#include "ui/widgets/layout_elements.hpp"

namespace tv::tmpl::testing {
namespace {

using ::testing::ElementsAre;
using MainMenuPanel = IdleTemplateGameManager::MainMenuPanel;
using Opportunities = IdleTemplateOpportunityManager;
using BoostType = MetaDataStorageIdleBoostOpportunity::Type;
using RewardType = MetaDataStorageIdleRewardOpportunity::Type;
using AnimateState = ui::UiDataStorageNodeAnimate::State;
using VideoEnd = EconomyGameManager::VideoEnd;
using Layout = ui::UiDataStorageNodeResizableLayoutElement;

// The base for time in these tests: CheckAt adds its seconds to it, so an expected end reads as an
// offset. An acceptance at 5 s of a 120 s multiplier ends at kStart + 125.
constexpr std::int32_t kStart = 1704067200;  // the device clock's default start

// Used both for the JSON rows and for the text of Slots(). Invariant culture keeps the decimal
// point whatever the machine's locale, which JSON needs. Whole values come out without decimals,
// so a factor of 3 reads "3" and a progress of a quarter "0.25".
std::string Number(double value) { return platform::FormatNumber(value, "R", platform::Culture::Invariant()); }

// Offer duration, duration, lockout and factor of one opportunity row.
std::string Fields(std::int32_t offerDuration, std::int32_t duration, float multiplier) {
  // The result is a bare list of JSON fields without braces, so that a caller can append the id or
  // type of its row. OfferRows does this with a string that starts with a comma.
  return R"("offerDuration": )" + std::to_string(offerDuration) + R"(, "duration": )" + std::to_string(duration) +
         R"(, "lockout": 0, "multiplier": )" + Number(multiplier);
}

// A multiplier x3 for 120 s, an Income boost x4 for 15 s, a random reward and
// a VIP reward, each offered for 20 s.
std::vector<EconomyRow> OfferRows() {
  // The order matters, because tests take single rows by position: [0] is the multiplier, [1] the
  // Income boost and [3] the random reward. RowOf counts within one kind instead, so the XP boost
  // is [2] here but index 1 among the boosts. The multiplier's offer duration is 0; the 120 in its
  // slot's text is its running time.
  return {{"MetaDataStorageIdleMultiplierOpportunity", Fields(0, 120, 3) + R"(, "id": 1)"},
          {"MetaDataStorageIdleBoostOpportunity", Fields(20, 15, 4) + R"(, "type": "Income")"},
          {"MetaDataStorageIdleBoostOpportunity", Fields(20, 15, 2) + R"(, "type": "XP")"},
          {"MetaDataStorageIdleRewardOpportunity", Fields(20, 10, 8) + R"(, "type": "Random")"},
          {"MetaDataStorageIdleRewardOpportunity", Fields(20, 10, 5) + R"(, "type": "Vip")"}};
}

// Boots the small economy with chosen opportunity rows and reads the menu back as one line of
// text. A test calls Open first, then either calls the menu's handlers itself or moves the clock
// with CheckAt and lets the manager raise the events. Presses go through the menu's buttons, and a
// started video stays open until EndVideo gives its result.
class MainMenuOffersTest : public IdleEconomyFixture {
 protected:
  // The scene has to be in place before Open boots the economy, since Open waits for the menu that
  // comes from it. With scripted videos a started video does not end by itself, so a test can look
  // at the slots while it is still running.
  MainMenuOffersTest() {
    AddMainMenuScene();
    EconomyGameManager::hooks.scriptVideos = true;
  }

  // The small economy with the rows; nothing is offered while it boots (no
  // videos until the menu is up).
  MainMenuPanel& Open(const std::vector<EconomyRow>& rows = OfferRows()) {
    // The opportunity rows are added to the small economy's own rows, and the data is set before
    // the boot that reads it. An empty list therefore still gives an economy that boots, with no
    // extra offers.
    std::vector<EconomyRow> all = SmallEconomy();
    all.insert(all.end(), rows.begin(), rows.end());
    GameData(all);
    // Availability is switched off before the boot and on again only once the menu has been found.
    // The first offer then comes from a check the test controls or waits for, and not at some
    // moment during start-up.
    EconomyGameManager::hooks.videosAvailable = false;
    BootEconomy();
    MainMenuPanel& menu = WaitForMainMenu();
    EconomyGameManager::hooks.videosAvailable = true;
    // As the scene authors it: the random-reward button starts hidden.
    MenuData().bounceAdvertSelector->CurrentBooleanState(false);
    return menu;
  }
  Opportunities& Manager() {
    Opportunities* manager = Economy().OpportunityManager();
    // A helper that returns a reference cannot use a fatal assertion, so the missing manager is
    // reported by an exception, which the test framework records as a failure of the running test.
    if (manager == nullptr) throw InvalidOperationException("the economy acquired no opportunity manager");
    return *manager;
  }
  void SetNow(std::int32_t epoch) {
    // The clock counts in platform ticks, so the whole seconds since the epoch are converted
    // first. This moves the time alone; no check of the opportunities runs until something asks
    // for one.
    engine().Clock().SetUtcNow(platform::UtcTime(std::chrono::duration_cast<platform::Ticks>(std::chrono::seconds(epoch))));
  }
  // One check of the opportunities with the clock at kStart + `seconds`.
  void CheckAt(std::int32_t seconds) {
    // The clock is set before the check, so that the manager decides with the new time. The
    // seconds count from kStart and not from the previous call: CheckAt(5) followed by
    // CheckAt(124) is 124 s after the start.
    SetNow(kStart + seconds);
    Manager().Check();
  }
  // Ends the newest video in the list. At least one must have been started: with an empty list the
  // unsigned size() - 1 wraps round to the largest index.
  void EndVideo(VideoEnd end) { Economy().EndVideo(Economy().videos.size() - 1, end); }

  // The authored rows of one kind, in order.
  template <class Row>
  const Row& RowOf(std::size_t index = 0) {
    // The reference is stored in rows_ before the row is handed out, so the row stays held while
    // the test passes its address to the menu. When the vector grows, only the references move and
    // not the rows they point to. An index past the end throws from at().
    rows_.push_back(Economy().MetaDataStorage()->GetDataStorage<Row>().at(index));
    // The list holds the common base type so that all kinds share one vector. The downcast is
    // valid because the entry just added came from the storage of Row itself.
    return static_cast<const Row&>(*rows_.back().shared());
  }

  // A slot whose value was never set counts as closed. The test for Assigned comes first, so that
  // Value is not read on an unset field.
  static bool IsOpen(const Layout* slot) { return slot->expanded.Assigned() && slot->expanded.Value(); }
  // The offer slots as the author's widgets would show them.
  std::string Slots() {
    // Builds one line with four parts in a fixed order, so a single comparison also shows that the
    // other slots did not change. The details of a slot are printed only while it is open; texts
    // left in a closed slot from an earlier offer do not appear. An example is "multiplier x3 120s
    // | timer closed | boost XP x2 at 0 | random On/pressable".
    UiDataPanelIdleMainMenu& d = MenuData();
    std::ostringstream out;
    out << "multiplier ";
    if (IsOpen(d.multiplierAdvertLayoutElement.get())) {
      out << "x" << Number(d.multiplierAdvertRewardText->number) << " " << d.multiplierAdvertDuration->endTime << "s";
    } else {
      out << "closed";
    }
    out << " | timer ";
    // The number after "until" is the timer's absolute end in epoch seconds, while the multiplier
    // offer above prints a length in seconds. Both come from a field called endTime, whose meaning
    // depends on the timer's mode.
    if (IsOpen(d.multiplierTimerLayoutElement.get())) {
      out << "x" << Number(d.multiplierAdvertTimerRewardText->number) << " until " << d.multiplierTimer->endTime;
    } else {
      out << "closed";
    }
    out << " | boost ";
    if (IsOpen(d.boostAdvertLayoutElement.get())) {
      out << platform::EnumToString(d.boostAdvertSelector->CurrentState()) << " x" << Number(d.boostMultiplierText->number)
          << " at " << Number(d.boostProgress->Progress());
    } else {
      out << "closed";
    }
    // Pressing has three states here: never set by the menu, set to true and set to false. It is
    // printed apart from On and Off because the two change at different times: near the end of an
    // offer the button is already Off and can still be pressed.
    const ui::UiDataStorageNode::BooleanValue& press = d.bounceAdvertButton->pressEnabled;
    out << " | random " << (d.bounceAdvertSelector->CurrentBooleanState() ? "On" : "Off") << "/"
        << (!press.Assigned() ? "as authored" : press.Value() ? "pressable" : "not pressable");
    return out.str();
  }

 private:
  // Holds every row handed out by RowOf until the fixture goes away.
  std::vector<platform::AssetRef<MetaDataStorageIdleOpportunity>> rows_;
};

// ---- the offer table ---------------------------------------------------------------------------------

TEST_F(MainMenuOffersTest, EachOpportunityEventOpensFillsOrClosesOnlyItsOwnKindsSlot) {
  // No video and no manager check is used here: the test calls the menu's event handlers directly
  // with real rows. The result therefore depends on the menu alone, and events can come in orders
  // and with values that suit the check.
  MainMenuPanel& menu = Open();
  const auto& multiplier = RowOf<MetaDataStorageIdleMultiplierOpportunity>();
  const auto& income = RowOf<MetaDataStorageIdleBoostOpportunity>(0);
  const auto& xp = RowOf<MetaDataStorageIdleBoostOpportunity>(1);
  const auto& random = RowOf<MetaDataStorageIdleRewardOpportunity>(0);
  const auto& vip = RowOf<MetaDataStorageIdleRewardOpportunity>(1);
  ASSERT_EQ(vip.type, RewardType::Vip);
  EXPECT_EQ(Slots(), "multiplier closed | timer closed | boost closed | random Off/as authored");

  struct Step {
    const char* name;
    std::function<void()> event;
    const char* slots;
  };
  // The steps build on each other: each starts from the slots the one before it left, so moving or
  // removing one changes what the later ones expect. The remaining times fit the 20 s offer: a
  // progress of 0.875 leaves 2.5 s and the button stays On, and 0.905 leaves 1.9 s and it goes
  // Off. The limit for hiding lies between those two.
  const Step steps[] = {
      {"the multiplier is offered", [&] { menu.OnOpportunityOffer(&multiplier); },
       "multiplier x3 120s | timer closed | boost closed | random Off/as authored"},
      {"the Income boost is offered", [&] { menu.OnOpportunityOffer(&income); },
       "multiplier x3 120s | timer closed | boost Income x4 at 0 | random Off/as authored"},
      {"its offer runs", [&] { menu.OnOpportunityProgress(&income, 0.25f, 15); },
       "multiplier x3 120s | timer closed | boost Income x4 at 0.25 | random Off/as authored"},
      {"an XP boost replaces it from the start", [&] { menu.OnOpportunityOffer(&xp); },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/as authored"},
      {"the random reward is offered", [&] { menu.OnOpportunityOffer(&random); },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random On/pressable"},
      {"2.5 s of it left", [&] { menu.OnOpportunityProgress(&random, 0.875f, 2.5f); },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random On/pressable"},
      {"1.9 s left: the button hides but can still be pressed",
       [&] { menu.OnOpportunityProgress(&random, 0.905f, 1.9f); },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/pressable"},
      {"the multiplier's offer progress shows nowhere", [&] { menu.OnOpportunityProgress(&multiplier, 0.5f, 1); },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/pressable"},
      {"a VIP reward is no random reward",
       [&] {
         // The VIP row has the same class as the random reward and differs in its type, so the
         // menu must look at the type. The revocation is the telling call: taken for the random
         // reward's, it would turn "pressable" into "not pressable".
         menu.OnOpportunityOffer(&vip);
         menu.OnOpportunityProgress(&vip, 0.99f, 0.1f);
         menu.OnOpportunityOfferActivated(&vip);
         menu.OnOpportunityOfferRevoked(&vip);
         menu.OnOpportunityComplete(&vip);
       },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/pressable"},
      {"a missing opportunity",
       [&] {
         // Every handler has to accept a null opportunity and leave the slots alone, which rules
         // out reading the row before testing the pointer.
         menu.OnOpportunityOffer(nullptr);
         menu.OnOpportunityProgress(nullptr, 0.5f, 0);
         menu.OnOpportunityOfferActivated(nullptr);
         menu.OnOpportunityOfferRevoked(nullptr);
         menu.OnOpportunityComplete(nullptr);
       },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/pressable"},
      {"the boost's progress, then its activation",
       [&] {
         // The progress of 0.5 moves the bar and the activation puts it back to 0, which is why
         // the text ends up as it was before the step. The slot also stays open: activation does
         // not close it, a press or a revocation does.
         menu.OnOpportunityProgress(&xp, 0.5f, 10);
         menu.OnOpportunityOfferActivated(&xp);
       },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/pressable"},
      {"the random reward's activation and completion",
       [&] {
         // Neither event touches the button. It remains pressable until the revocation in the next
         // step.
         menu.OnOpportunityOfferActivated(&random);
         menu.OnOpportunityComplete(&random);
       },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/pressable"},
      {"the random reward is revoked", [&] { menu.OnOpportunityOfferRevoked(&random); },
       "multiplier x3 120s | timer closed | boost XP x2 at 0 | random Off/not pressable"},
      {"the boost is revoked, its completion changes nothing",
       [&] {
         // The revocation closes the slot. The completion that follows finds it closed and must
         // not open it or disturb the other slots.
         menu.OnOpportunityOfferRevoked(&xp);
         menu.OnOpportunityComplete(&xp);
       },
       "multiplier x3 120s | timer closed | boost closed | random Off/not pressable"},
      {"the multiplier is revoked", [&] { menu.OnOpportunityOfferRevoked(&multiplier); },
       "multiplier closed | timer closed | boost closed | random Off/not pressable"},
      {"a multiplier activated shows what the manager runs (nothing yet)",
       [&] { menu.OnOpportunityOfferActivated(&multiplier); },
       "multiplier closed | timer x0 until 0 | boost closed | random Off/not pressable"},
      {"and its completion closes the timer", [&] { menu.OnOpportunityComplete(&multiplier); },
       "multiplier closed | timer closed | boost closed | random Off/not pressable"},
  };
  // The expectation is not fatal, so the remaining steps still run after a mismatch. Because the
  // state carries over, the first step reported is the one to look at, and later ones may fail as
  // a result.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.event();
    EXPECT_EQ(Slots(), step.slots);
  }
  // The offer shows how long the multiplier would run, so its timer takes a length of 120 s. The
  // running multiplier's timer takes a point in time and uses the Epoch mode instead.
  EXPECT_EQ(MenuData().multiplierAdvertDuration->TimerMode(), ui::UiDataStorageNodeTimer::Mode::Duration);
}

// ---- presses -----------------------------------------------------------------------------------------

TEST_F(MainMenuOffersTest, APressClosesItsSlotOnlyWhenTheVideoStartedAndACancelledVideoLeavesItClosed) {
  using ButtonField = platform::Ref<ui::UiDataStorageNodeButton> UiDataPanelIdleMainMenu::*;
  // A pointer to member names the button without needing a menu. The table is built before the
  // loop, and the menu is opened anew in every pass, so a plain pointer to a button could not be
  // stored here.
  struct Case {
    const char* name;
    std::vector<EconomyRow> rows;
    ButtonField button;
    const char* placement;
    const char* offered;
    const char* closed;
    std::function<bool(Opportunities&)> stillOffered;
  };
  // Every case loads a single row, so only its own slot can open and the other parts of the text
  // stay the same throughout. The last function asks the manager whether the offer exists and has
  // not been accepted.
  const Case cases[] = {
      {"multiplier",
       {OfferRows()[0]},
       &UiDataPanelIdleMainMenu::multiplierAdvertButton,
       "timed_income_boost_1",
       "multiplier x3 120s | timer closed | boost closed | random Off/as authored",
       "multiplier closed | timer closed | boost closed | random Off/as authored",
       [](Opportunities& o) { return o.HasMultiplier() && !o.MultiplierAccepted(); }},
      {"boost",
       {OfferRows()[1]},
       &UiDataPanelIdleMainMenu::boostAdvertButton,
       "income_boost",
       "multiplier closed | timer closed | boost Income x4 at 0 | random Off/as authored",
       "multiplier closed | timer closed | boost closed | random Off/as authored",
       [](Opportunities& o) { return o.HasBoost() && !o.HasActiveBoost(); }},
      {"random reward",
       {OfferRows()[3]},
       &UiDataPanelIdleMainMenu::bounceAdvertButton,
       "random_placement",
       "multiplier closed | timer closed | boost closed | random On/pressable",
       "multiplier closed | timer closed | boost closed | random Off/not pressable",
       [](Opportunities& o) { return o.HasReward() && !o.HasActiveReward(); }},
  };
  for (const Case& c : cases) {
    for (const bool starts : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (starts ? ", the video starts" : ", the manager refuses"));
      // Each pass runs on a fresh start, so that nothing from the previous video or offer remains.
      // Resetting the hooks also clears the videoStarts value of the last pass, and with it the
      // scripted videos the constructor had switched on, which is why they are set again before
      // Open.
      Restart();
      EconomyGameManager::hooks = EconomyHooks{};
      EconomyGameManager::hooks.scriptVideos = true;
      Open(c.rows);
      CheckAt(0);
      ASSERT_EQ(Slots(), c.offered);
      // Set after the offer has appeared, so that it decides the press and nothing earlier. The
      // stored member pointer is resolved here against the menu of this pass.
      EconomyGameManager::hooks.videoStarts = starts;
      Press((MenuData().*(c.button)).get());
      if (!starts) {
        EXPECT_TRUE(Economy().videos.empty());
        EXPECT_EQ(Slots(), c.offered) << "a refused acceptance leaves the slot as it was";
        continue;
      }
      ASSERT_EQ(Economy().videos.size(), 1u);
      EXPECT_EQ(Economy().videos[0].placement, c.placement);
      EXPECT_EQ(Slots(), c.closed);
      // The slot closed when the video started, not when it ended. A cancelled video then leaves
      // the two sides different: the manager keeps its offer, while the menu stays closed even
      // after the next check one second later.
      EndVideo(VideoEnd::Cancelled);
      EXPECT_TRUE(c.stillOffered(Manager())) << "the offer stays open in the manager";
      CheckAt(1);
      EXPECT_EQ(Slots(), c.closed) << "only a new offer opens the slot again";
    }
  }
}

// ---- the running multiplier --------------------------------------------------------------------------

TEST_F(MainMenuOffersTest, AWatchedMultiplierCountsDownToItsEndAndItsSlotClosesAtCompletion) {
  Open({OfferRows()[0]});
  CheckAt(0);
  // Time passes between the offer at 0 and the press at 5, so the end can show which of the two it
  // counts from. It is the acceptance: 5 + 120 gives kStart + 125, where counting from the offer
  // would give kStart + 120.
  CheckAt(5);
  Press(MenuData().multiplierAdvertButton.get());
  EndVideo(VideoEnd::Watched);
  ASSERT_TRUE(Manager().MultiplierAccepted());
  EXPECT_EQ(Manager().MultiplierEndTime(), kStart + 5 + 120);
  EXPECT_EQ(Slots(), "multiplier closed | timer x3 until " + std::to_string(kStart + 125) +
                         " | boost closed | random Off/as authored");
  EXPECT_EQ(MenuData().multiplierTimer->TimerMode(), ui::UiDataStorageNodeTimer::Mode::Epoch);
  // The two checks lie one second before the end and one second after it. At 124 the countdown
  // still shows the same end, and at 126 the completion has closed it.
  CheckAt(124);
  EXPECT_EQ(Slots(), "multiplier closed | timer x3 until " + std::to_string(kStart + 125) +
                         " | boost closed | random Off/as authored");
  CheckAt(126);
  EXPECT_THAT(Slots(), ::testing::StartsWith("multiplier closed | timer closed"));
}

TEST_F(MainMenuOffersTest, ARestartDuringAMultiplierShowsItsCountdownRightAfterSetUp) {
  Open({OfferRows()[0]});
  EXPECT_EQ(Slots(), "multiplier closed | timer closed | boost closed | random Off/as authored")
      << "nothing runs at the first start";
  CheckAt(0);
  Press(MenuData().multiplierAdvertButton.get());
  EndVideo(VideoEnd::Watched);
  CheckAt(30);
  // The accepted multiplier has to outlive the restart, so the preferences are saved before the
  // economy goes down.
  engine().Prefs().Save();

  Restart();
  EconomyGameManager::hooks.scriptVideos = true;
  // The clock is set before the boot, so the menu is set up with the multiplier already 40 s into
  // its 120 s. No check is made after Open: the countdown must come from the set-up itself. Its
  // end stays kStart + 120 and does not start again from the time of the restart.
  SetNow(kStart + 40);
  Open({OfferRows()[0]});
  ASSERT_TRUE(Manager().MultiplierAccepted());
  EXPECT_EQ(Slots(), "multiplier closed | timer x3 until " + std::to_string(kStart + 120) +
                         " | boost closed | random Off/as authored");
}

// ---- boost marks -------------------------------------------------------------------------------------

TEST_F(MainMenuOffersTest, IncomeAndXpBoostsPlayTheirOwnMarkFromTheStartAndSpeedHasNone) {
  Open();
  struct Case {
    BoostType type;
    AnimateState money;
    AnimateState xp;
    AnimateState moneyEnded;
    AnimateState xpEnded;
  };
  // A start plays the boost's own mark forward and an end plays it backward, while the other mark
  // keeps the End state it was given. Speed leaves both at End, so its row would catch a menu that
  // treats every type other than Income as XP.
  const Case cases[] = {
      {BoostType::Income, AnimateState::Forward, AnimateState::End, AnimateState::Backward, AnimateState::End},
      {BoostType::XP, AnimateState::End, AnimateState::Forward, AnimateState::End, AnimateState::Backward},
      {BoostType::Speed, AnimateState::End, AnimateState::End, AnimateState::End, AnimateState::End},
  };
  EconomyGameManager& economy = Economy();
  ui::UiDataStorageNodeAnimate& money = *MenuData().moneyBoostAnimation;
  ui::UiDataStorageNodeAnimate& xp = *MenuData().xpBoostAnimation;
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::EnumToString(c.type));
    // Both marks rest where an earlier boost's play left them.
    money.AnimateState(AnimateState::End);
    xp.AnimateState(AnimateState::End);
    // The economy's event is raised directly, so the marks are tested without an offer, a video or
    // a running boost. The menu has been listening since its set-up in Open.
    economy.BoostHasStarted.Invoke(c.type);
    EXPECT_EQ(money.AnimateState(), c.money);
    EXPECT_EQ(xp.AnimateState(), c.xp);
    // The state alone does not show a replay: a mark that starts from where the last play ended
    // could be Forward and have nothing left to play. The playback time must be back at 0.
    for (ui::UiDataStorageNodeAnimate* mark : {&money, &xp}) {
      if (mark->AnimateState() == AnimateState::Forward) {
        EXPECT_EQ(mark->normalizedPlaybackTime, 0.0f) << "played from its start";
      }
    }
    economy.BoostHasEnded.Invoke(c.type);
    EXPECT_EQ(money.AnimateState(), c.moneyEnded);
    EXPECT_EQ(xp.AnimateState(), c.xpEnded);
  }
}

// ---- cross-promotion ---------------------------------------------------------------------------------

class CrossPromotionTest : public MainMenuOffersTest {
 protected:
  // The empty list replaces the default rows, so no offers are added for this group. A showing
  // then goes through fixed stages that the tests trigger by hand: Show assigns the video, Ready
  // opens the slot, Resized(true) marks it fully open, HideCrossPromotion starts closing it, and
  // Resized(false) ends the contraction.
  CrossPromotionTest() { Open({}); }

  static framework::CacheUrl Address(const std::string& url, const std::string& id = "42") {
    return framework::CacheUrl(url, "CrossPromotion", id);
  }
  ui::UiDataStorageNodeVideoPlayer& Video() { return *MenuData().crossPromotionVideoPlayer; }
  Layout& Slot() { return *MenuData().crossPromotionLayoutElement; }
  // Shows the video from the cache, counting its impressions and clicks.
  void Show(const std::string& url = "https://videos.example.com/promo.mp4",
            const std::string& link = "https://store.example.com/app", const std::string& id = "42") {
    // The id is captured by value, because the callbacks run long after Show has returned and its
    // parameters are gone. Recording the id and not just a count lets a test tell which showing an
    // impression or click belongs to.
    Menu().ShowCrossPromotion(Address(url, id), link, [this, id] { impressions.push_back(id); },
                              [this, id] { clicks.push_back(id); });
  }
  // The video player's and the slot's widgets report.
  void Ready() { Video().OnVideoClipReady(); }
  void Resized(bool expanded) { Slot().OnResized(expanded); }
  void PressLink() { Press(MenuData().crossPromotionButton.get()); }
  // The list covers the whole test and is not cleared between showings, so a test that loops
  // compares against a size it took beforehand.
  std::vector<std::string> Opened() { return Device().Application().OpenedUrls(); }
  // Nothing of a showing is left listening.
  bool Released() {
    // A showing can listen in four places: the menu's abort event, the video player, the slot and
    // the button. A handler left in any of them could act on the next showing.
    return Menu().CrossPromotionHasAborted.IsEmpty() && Video().VideoClipIsReady.IsEmpty() &&
           Slot().ElementHasResized.IsEmpty() && MenuData().crossPromotionButton->pressedAction.IsEmpty();
  }

  std::vector<std::string> impressions;
  std::vector<std::string> clicks;
};

TEST_F(CrossPromotionTest, AnOfferWithoutAPlayableClipOrAddressIsRefusedAndLeavesTheSlotClosed) {
  MainMenuPanel& menu = Menu();
  // The reference still exists but its object is gone. Such a clip has to count as no clip, just
  // like an empty reference.
  platform::AssetRef<platform::VideoClip> destroyed = platform::DataObject::CreateInstance<platform::VideoClip>();
  platform::DestroyNow(destroyed);
  struct Case {
    const char* name;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"neither", [&] { menu.ShowCrossPromotion(platform::AssetRef<platform::VideoClip>(), framework::CacheUrl(), "https://x.example.com", nullptr, nullptr); }},
      {"no clip", [&] { menu.ShowCrossPromotion(platform::AssetRef<platform::VideoClip>(), "https://x.example.com", nullptr, nullptr); }},
      {"a destroyed clip", [&] { menu.ShowCrossPromotion(destroyed, "https://x.example.com", nullptr, nullptr); }},
      {"no address", [&] { menu.ShowCrossPromotion(framework::CacheUrl(), "https://x.example.com", nullptr, nullptr); }},
      {"an address the player may not fetch", [&] { Show("http://videos.example.com/promo.mp4"); }},
      {"a local file", [&] { Show("file:///data/promo.mp4"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The matcher calls the function itself and compares the whole message. The unsuitable
    // addresses must fail in the same way as a missing one, and the checks below show that the
    // refusal comes before anything is assigned or listened to.
    EXPECT_THAT(c.show, ::testing::ThrowsMessage<ArgumentException>(::testing::StrEq("Clip or clipUrl must be provided")));
    EXPECT_FALSE(menu.CrossPromotionAssigned());
    EXPECT_FALSE(menu.CrossPromotionExpanded());
    EXPECT_TRUE(Released());
  }
  // The slot's one place is still free.
  Show();
  EXPECT_TRUE(menu.CrossPromotionAssigned());
}

TEST_F(CrossPromotionTest, AServersAddressTheMenuRefusesIsReportedByTheRelayAndShowsNothing) {
  ExpectError("was refused");
  // The same kind of address makes ShowCrossPromotion throw. Through the economy the exception
  // must not reach the caller: the call returns and leaves exactly one logged error.
  Economy().OnCrossPromotionIsAvailable("http://videos.example.com/promo.mp4", 42, "https://store.example.com/x",
                                        nullptr, nullptr);
  EXPECT_FALSE(Menu().CrossPromotionAssigned());
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(CrossPromotionTest, AClipOrADownloadOpensTheSlotWhenReadyAndCountsTheImpressionOnceFullyOpen) {
  MainMenuPanel& menu = Menu();
  // Both passes use the same menu, so the second also shows that a finished showing leaves the
  // slot ready for another. The clip and the download differ in the field that is filled, and the
  // other field must stay unset.
  for (const bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "a clip" : "a download");
    impressions.clear();
    clicks.clear();
    const std::size_t opened = Opened().size();
    if (clip) {
      platform::AssetRef<platform::VideoClip> video = platform::DataObject::CreateInstance<platform::VideoClip>();
      menu.ShowCrossPromotion(video, "https://store.example.com/app", [this] { impressions.push_back("42"); },
                              [this] { clicks.push_back("42"); });
      EXPECT_EQ(Video().videoClip.Value(), video);
      EXPECT_FALSE(Video().cacheUrl.Assigned());
    } else {
      Show();
      EXPECT_EQ(Video().cacheUrl.Value()->Url(), "https://videos.example.com/promo.mp4");
      EXPECT_FALSE(Video().videoClip.Assigned());
    }
    EXPECT_TRUE(menu.CrossPromotionAssigned());
    EXPECT_FALSE(menu.CrossPromotionExpanded()) << "assigned: still loading";
    // The button is already there while the video loads, but pressing it must not open the link.
    // The link becomes active at some point after this and is tried again once the slot is fully
    // open.
    PressLink();
    EXPECT_EQ(Opened().size(), opened) << "no link before the video is ready";

    Ready();
    EXPECT_TRUE(menu.CrossPromotionExpanded());
    EXPECT_TRUE(impressions.empty()) << "the slot is only opening";
    Ready();  // a second report of the same video changes nothing
    // The impression belongs to this report and not to Ready, when the slot has only begun to
    // open. The repeated report afterwards must not count again.
    Resized(true);
    EXPECT_THAT(impressions, ElementsAre("42"));
    Resized(true);
    EXPECT_THAT(impressions, ElementsAre("42")) << "one impression per showing";
    PressLink();
    ASSERT_EQ(Opened().size(), opened + 1);
    EXPECT_EQ(Opened().back(), "https://store.example.com/app");
    EXPECT_THAT(clicks, ElementsAre("42"));

    // Fully open, a hide contracts the slot and then clears the video.
    menu.HideCrossPromotion();
    // The two flags part here: expanded turns false at once, while assigned stays true until the
    // slot reports that it has contracted. The video therefore remains visible while the slot
    // closes.
    EXPECT_FALSE(menu.CrossPromotionExpanded());
    EXPECT_TRUE(menu.CrossPromotionAssigned());
    Resized(false);
    EXPECT_FALSE(menu.CrossPromotionAssigned());
    EXPECT_FALSE(Video().videoClip.Assigned());
    EXPECT_FALSE(Video().cacheUrl.Assigned());
    EXPECT_TRUE(Released());
    PressLink();
    EXPECT_EQ(Opened().size(), opened + 1);
  }
}

TEST_F(CrossPromotionTest, AHideBeforeReadyClearsTheVideoAndNeverOpensTheSlot) {
  MainMenuPanel& menu = Menu();
  Show();
  // The slot has not begun to open, so there is no contraction to wait for and everything is
  // released within this call. The reports sent afterwards arrive with nobody listening and must
  // not open the slot or count an impression.
  menu.HideCrossPromotion();
  EXPECT_FALSE(menu.CrossPromotionAssigned());
  EXPECT_FALSE(Video().cacheUrl.Assigned());
  EXPECT_TRUE(Released());
  Ready();  // the player finishes loading what it was given
  EXPECT_FALSE(menu.CrossPromotionExpanded());
  Resized(true);
  EXPECT_TRUE(impressions.empty());
  // The one place is free for the next.
  Show("https://videos.example.com/next.mp4", "https://store.example.com/next", "7");
  EXPECT_EQ(Video().cacheUrl.Value()->Id(), "7");
}

TEST_F(CrossPromotionTest, AHideWhileTheSlotOpensClearsTheVideoContractsTheSlotAndCountsNoImpression) {
  MainMenuPanel& menu = Menu();
  Show();
  Ready();
  ASSERT_TRUE(menu.CrossPromotionExpanded());
  // This is the case between the other two: the slot is opening but has not reported itself open.
  // The video is cleared at once, as in a hide before Ready, but the slot still has to contract,
  // so the full release is checked only after Resized(false).
  menu.HideCrossPromotion();
  EXPECT_FALSE(menu.CrossPromotionAssigned());
  EXPECT_FALSE(menu.CrossPromotionExpanded());
  EXPECT_TRUE(menu.CrossPromotionHasAborted.IsEmpty());
  Resized(false);
  EXPECT_TRUE(impressions.empty());
  EXPECT_TRUE(Released());
}

TEST_F(CrossPromotionTest, AShowingStillContractingNeverTouchesTheNextOne) {
  MainMenuPanel& menu = Menu();
  Show("https://videos.example.com/a.mp4", "https://store.example.com/a", "1");
  Ready();
  menu.HideCrossPromotion();  // the slot contracts; the video is cleared at once
  Show("https://videos.example.com/b.mp4", "https://store.example.com/b", "2");
  ASSERT_TRUE(menu.CrossPromotionAssigned());
  // Pressed while the second video is still loading. Neither link may open: the first showing is
  // over and the second is not ready. The empty list is checked a few lines below.
  PressLink();
  // This report comes late, when the slot already belongs to the second showing. If the first
  // one's handler cleared whatever is assigned, the second video would disappear here.
  Resized(false);  // the first one's contraction ends
  EXPECT_TRUE(menu.CrossPromotionAssigned()) << "the next video stays";
  EXPECT_EQ(Video().cacheUrl.Value()->Id(), "2");
  EXPECT_TRUE(Opened().empty());

  Ready();
  Resized(true);
  EXPECT_THAT(impressions, ElementsAre("2"));
  PressLink();
  EXPECT_THAT(Opened(), ElementsAre("https://store.example.com/b"));
  EXPECT_THAT(clicks, ElementsAre("2"));
}

TEST_F(CrossPromotionTest, TheLinkOpensOnlyForTheSchemesALinkButtonMayOpenAndAsOneArgument) {
  struct Case {
    const char* link;
    bool opens;
  };
  // What decides is the scheme, compared without regard to case. The rest of the text is passed on
  // unchanged, so the shell characters in one link arrive as plain text and the upper-case scheme
  // keeps its spelling. A link without a scheme and an empty one are refused like a forbidden
  // scheme.
  const Case cases[] = {
      {"https://store.example.com/app?id=1&ref=promo", true},
      {"http://store.example.com/app", true},
      {"mailto:promo@example.com", true},
      {"market://details?id=com.example.app", true},
      {"HTTPS://store.example.com/upper", true},
      {"https://store.example.com/$(reboot);rm -rf ~ `id`", true},
      {"javascript:alert(1)", false},
      {"file:///data/data/com.example/secret", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"store.example.com/no-scheme", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    MainMenuPanel& menu = Menu();
    // All three counts grow over the loop, so each case is measured from the values it starts
    // with. A refused link must add a warning and leave the opened links and the clicks alone.
    const std::size_t before = Opened().size();
    const std::size_t clicksBefore = clicks.size();
    const std::size_t warningsBefore = Warnings("was not opened");
    Show("https://videos.example.com/promo.mp4", c.link);
    Ready();
    Resized(true);
    PressLink();
    if (c.opens) {
      ASSERT_EQ(Opened().size(), before + 1);
      EXPECT_EQ(Opened().back(), c.link) << "the whole text, as one argument";
      EXPECT_EQ(clicks.size(), clicksBefore + 1);
    } else {
      EXPECT_EQ(Opened().size(), before);
      EXPECT_EQ(clicks.size(), clicksBefore) << "a refused link is no click";
      EXPECT_EQ(Warnings("was not opened"), warningsBefore + 1);
    }
    // The slot takes one showing at a time, so each case goes through the whole contraction before
    // the next. The fatal check stops the loop if the slot is still taken, since the following
    // Show would then not start from a free slot.
    menu.HideCrossPromotion();
    Resized(false);
    ASSERT_FALSE(menu.CrossPromotionAssigned());
  }
}

TEST_F(CrossPromotionTest, AShutdownReleasesEveryHandlerOfAShowingInFlight) {
  // The shared pointer keeps the panel alive after Close, so its event can still be examined and
  // HideCrossPromotion can still be called on it.
  std::shared_ptr<MainMenuPanel> menu =
      std::dynamic_pointer_cast<MainMenuPanel>(Initialiser().uiManager()->GetPanelByName("uiscene_idle"));
  ASSERT_NE(menu, nullptr);
  Show();
  Ready();
  // These references are taken before Close, when the nodes can still be reached through the menu.
  // Each is tested afterwards, because closing may have destroyed its node. A node that survives
  // gets a late report or press, which must have no effect.
  platform::Ref<ui::UiDataStorageNodeVideoPlayer> video(&Video());
  platform::Ref<Layout> slot(&Slot());
  platform::Ref<ui::UiDataStorageNodeButton> button(MenuData().crossPromotionButton.get());
  Initialiser().uiManager()->Close(menu);
  EXPECT_TRUE(menu->CrossPromotionHasAborted.IsEmpty());
  if (video) {
    EXPECT_TRUE(video->VideoClipIsReady.IsEmpty());
  }
  if (slot) {
    EXPECT_TRUE(slot->ElementHasResized.IsEmpty());
    slot->OnResized(true);
  }
  if (button) button->OnPressed(nullptr);
  menu->HideCrossPromotion();
  EXPECT_TRUE(impressions.empty());
  EXPECT_TRUE(Opened().empty());
  Step(2);
}

// ---- the repository's scene -------------------------------------------------------------------------

class OfferWidgetsTest : public MainMenuOffersTest {
 protected:
  // The authored "uiscene_idle" with its widgets, not the test's node tree.
  OfferWidgetsTest() {
    // The base constructor put the test's own scene and its data in place. Removing both files
    // before Open boots the economy makes the authored scene load, so this group tests the real
    // widgets.
    Files().Remove("scenes/uiscene_idle.scene.json");
    Files().Remove("ui/data/uiscene_idle.asset.json");
  }
  // Opens the menu and waits until the splash has gone from the screen.
  void OpenOnScreen(const std::vector<EconomyRow>& rows) {
    Open(rows);
    ASSERT_TRUE(engine().RunUntil([] { return platform::SceneObject::FindByName("LogoSplash(Clone)") == nullptr; }, 10.0));
  }
  static ui::ResizableLayoutElement& Element(const char* slot) {
    // The object is looked up by name on every call, so no pointer is kept between frames. A
    // missing object and an object without the slot component give different messages, which tells
    // a renamed slot from a changed one.
    platform::SceneObject* object = platform::SceneObject::FindByName(slot);
    if (object == nullptr) throw InvalidOperationException(std::string("no ") + slot + " in the scene");
    ui::ResizableLayoutElement* element = object->GetComponent<ui::ResizableLayoutElement>();
    if (element == nullptr) throw InvalidOperationException(std::string(slot) + " is no resizable slot");
    return *element;
  }
  // The slot's size on the screen and its centre.
  static platform::Vector2 ScreenSize(const char* slot) {
    // The two corners are opposite ones, so their difference is the size and their mean, in
    // Centre, is the middle. Both are measured on the screen because taps are given in screen
    // positions.
    const auto [low, high] = ScreenCorners(slot);
    return high - low;
  }
  static platform::Vector2 Centre(const char* slot) {
    const auto [low, high] = ScreenCorners(slot);
    return (low + high) * 0.5f;
  }
  static std::pair<platform::Vector2, platform::Vector2> ScreenCorners(const char* slot) {
    platform::RectTransform::Corners corners;
    dynamic_cast<const platform::RectTransform&>(Element(slot).transform()).GetWorldCorners(corners);
    return {platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]),
            platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2])};
  }
};

TEST_F(OfferWidgetsTest, AnOfferedSlotGrowsOnScreenATapOnItAcceptsAndTheSlotShrinksAway) {
  OpenOnScreen({OfferRows()[1]});
  EXPECT_EQ(ScreenSize("BoostOffer").y, 0.0f) << "collapsed, the slot takes no room and no taps";
  // A tap on the collapsed slot, before any offer. The frames that follow give the input time to
  // arrive, and no video may have started.
  engine().Input().Tap(Centre("BoostOffer"));
  Step(4);
  EXPECT_TRUE(Economy().videos.empty());

  // The next check offers the boost; its slot opens over the next frames.
  ASSERT_TRUE(engine().RunUntil([this] { return Manager().HasBoost(); }, 2.0));
  ASSERT_TRUE(engine().RunUntil([] { return Element("BoostOffer").expansion == 1.0f; }, 2.0));
  Step(2);
  EXPECT_GT(ScreenSize("BoostOffer").y, 100.0f);
  EXPECT_EQ(MenuData().boostAdvertLayoutElement->CurrentState(), Layout::State::Uncontracted)
      << "the widget reported that it has opened";

  engine().Input().Tap(Centre("BoostOffer"));
  Step(4);
  ASSERT_EQ(Economy().videos.size(), 1u);
  EXPECT_EQ(Economy().videos[0].placement, "income_boost");
  // The scripted video is still running here, so the slot shrinks because the video started and
  // not because it ended.
  ASSERT_TRUE(engine().RunUntil([] { return Element("BoostOffer").expansion == 0.0f; }, 2.0));
  EXPECT_EQ(MenuData().boostAdvertLayoutElement->CurrentState(), Layout::State::Contracted);
}

TEST_F(OfferWidgetsTest, ACrossPromotionClipPlaysOpensItsSlotAndCountsTheImpressionOnceFullyOpen) {
  OpenOnScreen({});
  MainMenuPanel& menu = Menu();
  platform::AssetRef<platform::VideoClip> clip = platform::DataObject::CreateInstance<platform::VideoClip>();
  clip->set_length(5);
  std::vector<float> expansionAtImpression;
  menu.ShowCrossPromotion(clip, "https://store.example.com/app",
                          [&expansionAtImpression] { expansionAtImpression.push_back(Element("CrossPromotion").expansion); },
                          nullptr);
  EXPECT_FALSE(menu.CrossPromotionExpanded()) << "the player is still preparing the clip";
  ASSERT_TRUE(engine().RunUntil([&menu] { return menu.CrossPromotionExpanded(); }, 2.0)) << "the clip never became ready";
  EXPECT_TRUE(expansionAtImpression.empty());
  ASSERT_TRUE(engine().RunUntil([&expansionAtImpression] { return !expansionAtImpression.empty(); }, 2.0));
  EXPECT_THAT(expansionAtImpression, ElementsAre(1.0f)) << "counted when the slot had finished opening";
  Step(2);

  // No click callback was given, and a tap must still open the link.
  engine().Input().Tap(Centre("CrossPromotion"));
  Step(4);
  EXPECT_THAT(Device().Application().OpenedUrls(), ElementsAre("https://store.example.com/app"));

  menu.HideCrossPromotion();
  EXPECT_TRUE(menu.CrossPromotionAssigned()) << "the video stays while the slot closes";
  ASSERT_TRUE(engine().RunUntil([&menu] { return !menu.CrossPromotionAssigned(); }, 2.0));
  EXPECT_EQ(Element("CrossPromotion").expansion, 0.0f);
  EXPECT_THAT(expansionAtImpression, ElementsAre(1.0f));
}

TEST_F(OfferWidgetsTest, ARandomRewardOfferFliesItsButtonInATapOnItAcceptsAndTheButtonFliesOut) {
  OpenOnScreen({OfferRows()[3]});
  // The button itself is inactive: found through its area.
  platform::SceneObject* area = platform::SceneObject::FindByName("RandomRewardArea");
  ASSERT_NE(area, nullptr);
  std::vector<UiIdleRandomRewardAdvertPopulator*> routes;
  // The second argument includes inactive children, which is needed because the button is hidden
  // at this point. Exactly one match is required, so that the object followed below is certain to
  // be the right one.
  area->GetComponentsInChildren(routes, true);
  ASSERT_EQ(routes.size(), 1u);
  platform::SceneObject* button = &routes[0]->sceneObject();
  EXPECT_FALSE(button->IsActiveSelf()) << "hidden until a random reward is offered";
  ASSERT_TRUE(engine().RunUntil([this] { return Manager().HasReward(); }, 2.0));
  ASSERT_TRUE(engine().RunUntil([button] { return button->IsActiveSelf(); }, 2.0));
  Step(30);  // under way inside its area

  platform::RectTransform::Corners corners;
  // The button is moving, so its corners are read right before the tap. The slot helpers do not
  // apply, as they look for a resizable layout element.
  dynamic_cast<const platform::RectTransform&>(button->transform()).GetWorldCorners(corners);
  engine().Input().Tap((platform::RectGeometry::WorldToScreenPoint(nullptr, corners[0]) +
                        platform::RectGeometry::WorldToScreenPoint(nullptr, corners[2])) * 0.5f);
  Step(2);
  ASSERT_EQ(Economy().videos.size(), 1u);
  EXPECT_EQ(Economy().videos[0].placement, "random_placement");
  // The menu's data turns Off and not pressable as soon as the video starts, while the object
  // itself stays active for its flight out. The long limit below leaves time for that flight.
  EXPECT_EQ(Slots(), "multiplier closed | timer closed | boost closed | random Off/not pressable");
  EXPECT_TRUE(engine().RunUntil([button] { return !button->IsActiveSelf(); }, 30.0)) << "the button never flew out";
}

}  // namespace
}  // namespace tv::tmpl::testing
