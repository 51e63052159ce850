// The idle economy as the template's start-up boots it: the test's own game
// data (rows written as JSON members) in the start-up scene, and a game
// manager of the test's whose hooks each test sets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "online/analytics/analytics_manager.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/ui/template_panel_data.hpp"
#include "template/tests/template_startup_fixture.hpp"

namespace tv::tmpl::testing {

// What the test's game manager answers; reset by every fixture.
struct EconomyHooks {
  IdleTemplateGameManager::PatchMode patchMode = IdleTemplateGameManager::PatchMode::None;
  bool supportsBank = false;
  // ---- the main menu's layout and settings ----
  bool supportsSound = false;
  bool supportsGenericMenu1 = false;
  bool supportsGenericMenu2 = false;
  bool useZonesMenu = true;
  // None: the opportunity manager's factors, as the game has them.
  std::optional<double> productMultiplier;
  std::optional<std::int32_t> xpMultiplier;

  // ---- rewarded videos, as the opportunities meet them ----
  // With `scriptVideos`, a video may be shown for every placement except the
  // unavailable ones, and one that starts waits in the manager's `videos`
  // until the test ends it; without, the advert policy decides as in the game.
  bool scriptVideos = false;
  bool videosAvailable = true;
  std::set<std::string> unavailablePlacements;
  bool videoStarts = true;
  // Reward types the game will not have offered now.
  std::set<MetaDataStorageIdleRewardOpportunity::Type> heldRewardTypes;

  double gameRateMultiplier = 1.0;
  double gameValueMultiplier = 1.0;
  double gameCostMultiplier = 1.0;
  std::int32_t gameCapacityModifier = 0;
  // ---- the main menu's hooks ----
  bool supportsEarnEffect = true;
  // ---- levels and unlock offers ----
  bool supportsUnlocks = false;
  // ---- time away ----
  // The start of the game waits (CanStartGame) while held.
  bool holdStart = false;
  bool supportsManager = true;
};

// A rewarded video the test's game manager was asked for.
struct ScriptedVideo {
  AdvertServedReason reason = AdvertServedReason::StartGame;
  std::string placement;
  BasicTemplateGameManager::Action complete;
  BasicTemplateGameManager::Action cancelled;
  BasicTemplateGameManager::MessageAction failed;
  bool ended = false;
};

class EconomyGameManager final : public IdleTemplateGameManager {
  TV_REFLECTABLE(EconomyGameManager);

 public:
  EconomyGameManager() = default;

  static EconomyHooks hooks;

  PatchMode PreferencePatchMode() const override { return hooks.patchMode; }
  bool SupportsBank() const override { return hooks.supportsBank; }
  // ---- the main menu's layout and settings ----
  bool SupportsSound() const override { return hooks.supportsSound; }
  bool SupportsGenericMenu1() const override { return hooks.supportsGenericMenu1; }
  bool SupportsGenericMenu2() const override { return hooks.supportsGenericMenu2; }
  bool UseZonesMenu() const override { return hooks.useZonesMenu; }

  // ---- rewarded videos ----
  bool CanShowVideoReward(const std::string& placement) override;
  bool ShowVideoReward(AdvertServedReason reason, Action onComplete, Action onCancelled, MessageAction onFailed,
                       const std::string& placement = {}) override;
  bool CanShowRewardOpportunity(MetaDataStorageIdleRewardOpportunity::Type type) const override {
    return !hooks.heldRewardTypes.contains(type);
  }
  // Ends the video at `index` as watched, cancelled or failed (once).
  enum class VideoEnd { Watched, Cancelled, Failed };
  void EndVideo(std::size_t index, VideoEnd end);
  std::vector<ScriptedVideo> videos;

  double GetGameRateMuliplier(IdleUpgrade, std::int32_t, std::int32_t) const override {
    return hooks.gameRateMultiplier;
  }
  double GetGameValueMuliplier(IdleUpgrade, std::int32_t, std::int32_t) const override {
    return hooks.gameValueMultiplier;
  }
  double GetGameCostMuliplier(IdleUpgrade, std::int32_t, std::int32_t) const override {
    return hooks.gameCostMultiplier;
  }
  std::int32_t GetGameCapacityModifier(IdleUpgrade, std::int32_t, std::int32_t) const override {
    return hooks.gameCapacityModifier;
  }
  // ---- the main menu's hooks ----
  bool SupportsEarnEffect() const override { return hooks.supportsEarnEffect; }
  // ---- levels and unlock offers ----
  bool SupportsUnlocks() const override { return hooks.supportsUnlocks; }
  // ---- time away ----
  bool CanStartGame() override { return !hooks.holdStart; }
  bool SupportsManager() const override { return hooks.supportsManager; }
  // When the last offline-earnings step ran.
  std::int32_t LastOnlineTime() const { return OnlineTime; }

 protected:
  double OpportunityProductMultiplier() const override {
    return hooks.productMultiplier ? *hooks.productMultiplier : IdleTemplateGameManager::OpportunityProductMultiplier();
  }
  std::int32_t OpportunityXpMultiplier() const override {
    return hooks.xpMultiplier ? *hooks.xpMultiplier : IdleTemplateGameManager::OpportunityXpMultiplier();
  }
};

// Analytics events as a back end receives them, in order.
struct RecordedAnalyticsEvent {
  std::string name;
  online::AnalyticsEventData data;
};

// One row of the game data: its type and its fields as JSON members.
struct EconomyRow {
  std::string type;
  std::string fields;
};

class IdleEconomyFixture : public TemplateStartupFixture {
 protected:
  IdleEconomyFixture();
  ~IdleEconomyFixture() override;

  // A globals row with a cycle of `cycleTime` seconds and the given extra members.
  static EconomyRow Globals(const std::string& extra = {}, double cycleTime = 1);
  static EconomyRow World(const std::string& fields);
  static EconomyRow Zone(const std::string& fields);
  // A level of an upgrade table: "MetaDataStorageIdle" + kind.
  static EconomyRow Level(const std::string& kind, const std::string& fields);

  // The game data the start-up hands the manager.
  void GameData(const std::vector<EconomyRow>& rows);
  // Boots the start-up with the game data and answers the game manager.
  EconomyGameManager& BootEconomy();
  EconomyGameManager& Economy();

  // The small economy of the hand-worked examples, one world and no zone rows:
  //   Product         value 1 (cost 10), 2 (cost 20), 4 (last level)
  //   InputRate       1 (cost 5), 2;  InputCapacity1 3;  InputCapacity2 5
  //   ProcessingRate  2;  ProcessingCapacity1 2;  ProcessingCapacity2 4
  //   output and delivery: no rows, so they do not limit
  // Volume min(1 x 3, 2 x 2) = 3; yield 1 x 3 = 3. Initial currency 100.
  static std::vector<EconomyRow> SmallEconomy();

  // From now on every raise of the manager's balance, level, experience,
  // product and modifier events is written to `events`, in order.
  void RecordEvents();
  std::vector<std::string> events;

  platform::PrefStore& Store() { return Prefs(); }

  // ---- the main menu ----
  // The menu hooks of the workout game's own manager: its first generic menu,
  // no zones menu, no earn effect, no sound setting; the rest as the template answers.
  static void AnswerAsTheWorkoutGame();
  // Runs frames until the economy's main menu has loaded and been set up
  // (fails the test when it does not within two seconds).
  IdleTemplateGameManager::MainMenuPanel& WaitForMainMenu();
  IdleTemplateGameManager::MainMenuPanel& Menu();
  UiDataPanelIdleMainMenu& MenuData();
  // The press the button's widget reports (no pointer data).
  static void Press(ui::UiDataStorageNodeButton* button);

  // ---- analytics ----
  // From now on (call before anything activates analytics) every custom
  // event reaches `analyticsEvents`; analytics is activated.
  void RecordAnalytics();
  // The recorded events of that name, in order.
  std::vector<RecordedAnalyticsEvent> AnalyticsEvents(const std::string& name) const;
  std::vector<RecordedAnalyticsEvent> analyticsEvents;

  // ---- levels, worlds and the device clock ----
  // The device clock's default start.
  static constexpr std::int32_t kClockStart = 1704067200;
  // Sets the device clock to `epoch` whole seconds.
  void SetNow(std::int32_t epoch);
  // Stores the level and the experience as a stored game would hold them.
  void StoreLevel(std::int32_t level, std::int32_t xp = 0);
  // Every recorded "Resource" event as "<flow> <type> <id> <amount>", in order.
  std::vector<std::string> ResourceLog() const;
  // Every recorded "Design" event as its parts joined by " ", then its value when it has one.
  std::vector<std::string> DesignLog() const;
  // ---- time away and the start of the game ----
  // The device clock at a whole epoch second.
  void SetEpoch(std::int32_t epoch);
  std::int32_t Epoch();
  // Runs frames until the start of the game has set the scene up (the
  // absence is paid there); fails the test when it does not within 5 s.
  void RunUntilSceneSetUp();
  // From now on every OfflineHasEnded is written to `offlineEnded`; each
  // change stays unreleased in it.
  void RecordOffline();
  struct OfflineEnded {
    std::int32_t duration = 0;
    IdleTemplateGameManager::DeferredCurrencyChangePtr change;
  };
  std::vector<OfflineEnded> offlineEnded;
  // The "Resource" events of the type, as (id, amount) texts and numbers.
  struct ResourceEvent {
    std::string flow;
    std::string id;
    double amount = 0;
  };
  std::vector<ResourceEvent> ResourceEvents(const std::string& type) const;

 private:
  std::unique_ptr<online::AnalyticsControllerRegistry> analyticsRegistry_;
};

}  // namespace tv::tmpl::testing
