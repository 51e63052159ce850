// The idle tier: the game manager of idle games. Every currency change,
// upgrade, level, world, zone and reward of the game passes through it; the
// game derives its own manager from it.
//
// All of the economy's state lives in the preference store, under keys made of
// a fixed prefix (or GameManagerKey), the value's name and the world suffix
// (WorldSuffix). The four balances have a cache each, filled on first read or
// write. The numbers come from the current experiment's game data, read once
// at initialisation into per-kind tables indexed by level.
//
// The definitions are split by topic: idle_template_game_manager.cpp (life
// cycle, accessors, hooks), idle_keys.cpp (key forms and their migration),
// idle_currencies.cpp (balances, deferred changes), idle_upgrades.cpp (tables,
// rates, capacities, value, yield, purchases, products), idle_levels.cpp
// (experience, levels, level-ups, the bank and unlock offers), idle_worlds.cpp
// (worlds, zones and ornaments as the yield reads them),
// idle_world_choices.cpp (world and zone choices, zone unlocks and ornament
// purchases), idle_opportunities.cpp (the opportunity manager:
// its acquisition, the per-frame step, the relays of its notifications and
// its multipliers), idle_settings.cpp (review prompt, screen-covered handles,
// cross-promotion relay, main menu loading), idle_offline.cpp (pause, offline
// earnings, manager mode, the offline video, video availability). The main
// menu panel itself lives in template/menu.
//
// Main thread only. The warm paths of ProcessProduct and Yield allocate
// nothing: keys are built once per world, and a balance's text is written into
// the store's existing entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/execution/update_type.hpp"
#include "framework/managers/manager_ref.hpp"
#include "platform/core/event.hpp"
#include "template/data/idle_upgrade.hpp"
#include "template/economy/meta_data_storage_idle_opportunities.hpp"
#include "template/economy/meta_data_storage_idle_rows.hpp"
#include "template/gamemanager/basic_template_game_manager.hpp"

namespace tv::platform {
class Object;
}

namespace tv::tmpl {

class IdleTemplateExperimentManager;
class IdleTemplateInitialiser;
class IdleTemplateOpportunityManager;
class MetaDataStorageIdle;

class IdleTemplateGameManager : public BasicTemplateGameManager {
  TV_REFLECTABLE(IdleTemplateGameManager);

 public:
  // Which older key forms the migration at start moves (the game answers it).
  enum class PatchMode : std::int32_t { None = 0, World = 1, Zone = 2 };
  TV_NESTED_ENUM(PatchMode, None, World, Zone)
  // Passed with the analytics request-disabled event.
  enum class RequestType : std::int32_t { Review = 0, Notifications = 1 };
  TV_NESTED_ENUM(RequestType, Review, Notifications)

  // A pending reward: counted in the stored deferred currency from its
  // creation until it is released into the soft currency.
  class DeferredCurrencyChange;
  using DeferredCurrencyChangePtr = std::shared_ptr<DeferredCurrencyChange>;
  // (ornament id, world)
  using OrnamentKey = std::pair<std::string, std::int32_t>;

  // The main menu (template/menu/main_menu_panel.hpp) and what its selectors show.
  class MainMenuPanel;
  using MenuState = idle_template_detail::MenuState;
  using MenuLayout = idle_template_detail::MenuLayout;
  using SettingsLayout = idle_template_detail::SettingsLayout;
  using OfflineState = idle_template_detail::OfflineState;
  // Keeps the screen counted as covered by UI until disposed (or dropped).
  class ScreenCoveredHandle;
  using ScreenCoveredToken = std::shared_ptr<ScreenCoveredHandle>;
  static constexpr const char* MainMenuSceneName = "uiscene_idle";
  // The download-cache folder of cross-promotion videos.
  static constexpr const char* CrossPromotionCacheCategory = "CrossPromotion";

  static constexpr std::size_t kUpgradeCount = 13;

  // The placements of the economy's own rewarded videos.
  static constexpr const char* LevelUpPlacement = "level_up";
  static constexpr const char* BankCollectPlacement = "bank_collect";
  static constexpr const char* OfflineEarningsPlacement = "offline_earnings";

  // ---- preference keys ----------------------------------------------------------------------
  static constexpr const char* SoftCurrencyKey = "IdleGameManager_SoftCurrency";
  static constexpr const char* DeferredSoftCurrencyKey = "IdleGameManager_DeferredSoftCurrency";
  static constexpr const char* BankSoftCurrencyKey = "IdleGameManager_BankSoftCurrency";
  static constexpr const char* HardCurrencyKey = "IdleGameManager_HardCurrency";
  static constexpr const char* WorldKey = "IdleGameManager_World";
  static constexpr const char* LevelKey = "IdleGameManager_Level";
  static constexpr const char* XpKey = "IdleGameManager_XP";
  static constexpr const char* OfflineTimeKey = "IdleGameManager_OfflineTime";
  static constexpr const char* SoundEnabledKey = "IdleGameManager_SoundEnabled";
  static constexpr const char* HapticKey = "IdleGameManager_Haptic";
  static constexpr const char* UnlocksUnblockKey = "IdleGameManager_UnlocksUnblock";
  static constexpr const char* UnlocksLockoutEndKey = "IdleGameManager_UnlocksLockoutEnd";
  static constexpr const char* FirstLaunchDayKey = "IdleGameManager_FirstLaunchDay";
  static constexpr const char* ReviewLastSeenDayKey = "IdleGameManager_ReviewLastSeenDay";
  // Comes after GameManagerKey and "_": stored games carry the prefix twice.
  static constexpr const char* ZoneUnlockedKey = "IdleGameManager_ZoneUnlocked_";
  // Balance keys an earlier version wrote by mistake; the migration moves them.
  static constexpr const char* InvalidCurrencyKey = "IdleGameManager_Currency";
  static constexpr const char* InvalidDeferredCurrencyKey = "IdleGameManager_DeferredCurrency";
  static constexpr const char* InvalidBankCurrencyKey = "IdleGameManager_BankCurrency";

  ~IdleTemplateGameManager() override;

  // ---- events ---------------------------------------------------------------------------------
  // (offline seconds, the change offered for them)
  platform::Event<std::int32_t, const DeferredCurrencyChangePtr&> OfflineHasEnded;
  platform::Event<bool> UiHasCoveredScreen;
  platform::Event<bool> BankCollectAvailabilityHasChanged;
  platform::Event<bool> LevelUpAvailabilityHasChanged;
  platform::Event<bool> OfflineEarningsAvailabilityHasChanged;
  // (previous, new)
  platform::Event<double, double> CurrencyHasChanged;
  platform::Event<double, double> HardCurrencyHasChanged;
  platform::Event<double, double> BankCurrencyHasChanged;
  // (kind, new level)
  platform::Event<IdleUpgrade, std::int32_t> UpgradeHasChangedLevel;
  // (previous, new world)
  platform::Event<std::int32_t, std::int32_t> WorldHasChanged;
  platform::Event<std::int32_t> ZoneHasUnlocked;
  // (previous, new zone)
  platform::Event<std::int32_t, std::int32_t> ZoneHasChanged;
  platform::Event<> GameModifierHasChanged;
  // (count, value of one product, the caller's reference or none)
  platform::Event<std::int32_t, double, platform::Object*> ProductHasProcessed;
  platform::Event<MetaDataStorageIdleBoostOpportunity::Type> BoostHasStarted;
  platform::Event<MetaDataStorageIdleBoostOpportunity::Type> BoostHasEnded;
  platform::Event<> MultiplierHasStarted;
  platform::Event<> MultiplierHasEnded;
  // (speed multiplier)
  platform::Event<double> SpeedBoostHasStarted;
  platform::Event<> SpeedBoostHasEnded;
  // (previous, new experience)
  platform::Event<std::int32_t, std::int32_t> PlayerHasGainedXp;
  // (new level)
  platform::Event<std::int32_t> PlayerHasLevelledUp;
  // (world index)
  platform::Event<std::int32_t> WorldHasBecomeAvailable;
  // ((ornament id, world), new level)
  platform::Event<const OrnamentKey&, std::int32_t> OrnamentLevelHasChanged;
  platform::Event<MetaDataStorageIdleRewardOpportunity::Type, const DeferredCurrencyChangePtr&> RewardHasTriggered;

  // ---- accessors of the class as a whole ------------------------------------------------------
  // The scene initialiser as the idle initialiser: InvalidCastException for
  // another kind, InvalidOperationException when there is none.
  IdleTemplateInitialiser& Initialiser() const;
  // The initialiser's idle experiment manager (the base tier answers it as the template's).
  IdleTemplateExperimentManager* ExperimentManager() const;
  // The current experiment's game data (none when the experiment has none).
  MetaDataStorageIdle* MetaDataStorage() const;
  // The one globals row: the data-storage failure for any other count.
  const MetaDataStorageIdleGlobals& Globals() const;

  const std::vector<platform::AssetRef<MetaDataStorageIdleWorld>>& WorldList() const;
  const std::vector<platform::AssetRef<MetaDataStorageIdleZone>>& ZoneList() const;
  const std::vector<platform::AssetRef<MetaDataStorageIdleLevelUp>>& LevelUpList() const;
  const std::vector<platform::AssetRef<MetaDataStorageIdleUnlocks>>& UnlocksList() const;
  std::int32_t WorldCount() const;
  std::int32_t ZoneCount() const;
  bool HasZones() const { return ZoneCount() > 1; }
  // Built anew on each read, in row order.
  std::vector<IdleUpgrade> BottomButtonList() const;
  std::vector<IdleUpgrade> UpgradeButton1List() const;
  std::vector<IdleUpgrade> UpgradeButton2List() const;
  std::vector<OrnamentKey> OrnamentList() const;

  // Acquired at registration; none before, or once it is shut down.
  IdleTemplateOpportunityManager* OpportunityManager() const;

  double GetStartingCurrency(std::int32_t world) const;
  // The row at the index: ArgumentOutOfRangeException outside the list.
  const MetaDataStorageIdleWorld& GetWorld(std::int32_t world) const;
  const MetaDataStorageIdleZone& GetZone(std::int32_t zone) const;

  // ---- balances -------------------------------------------------------------------------------
  // Reads fill the cache; a write of the cached value does nothing; any other
  // write stores the value under the current world's key and raises the
  // balance's event with (previous, new), previous being the new value when
  // the cache was empty. A NaN or infinite value is refused: logged as an
  // error, nothing stored, the balance unchanged.
  double Currency();
  void SetCurrency(double value);
  double HardCurrency();
  void SetHardCurrency(double value);
  double DeferredCurrency();
  void SetDeferredCurrency(double value);
  double BankCurrency();
  void SetBankCurrency(double value);
  // The soft, deferred and bank caches are dropped (a world change; a read or
  // write also drops them first when World answers another world than the
  // one they were filled for).
  void ClearWorldCurrencyCaches();

  // Soft currency += deferred currency; deferred currency = 0.
  void ApplyDeferredCurrency();

  // ---- keys -----------------------------------------------------------------------------------
  // S(w): the world row's id when the globals' useWorldId is set
  // (ArgumentOutOfRangeException outside the world list), else "_" + w.
  std::string WorldSuffix(std::int32_t world) const;
  // L(w): the id with useWorldId, else "" for world 0 and "_" + w otherwise.
  std::string LegacyWorldSuffix(std::int32_t world) const;
  std::string GetSoftCurrencyKey(std::int32_t world) const;
  std::string GetDeferredCurrencyKey(std::int32_t world) const;
  std::string GetBankCurrencyKey(std::int32_t world) const;
  // GameManagerKey + "_" + kind + S(w) + "_" + z
  std::string GetUpgradeKey(IdleUpgrade upgrade, std::int32_t world, std::int32_t zone) const;
  // GameManagerKey + "_" + id + S(w)
  std::string GetOrnamentKey(const std::string& id, std::int32_t world) const;
  // GameManagerKey + "_" + "IdleGameManager_ZoneUnlocked_" + z + S(w)
  std::string GetZoneUnlockedKey(std::int32_t zone, std::int32_t world) const;
  // GameManagerKey + "_" + id + L(w), and with a zone "_" + z after it when z > 0.
  std::string GetLegacyKey(const std::string& id, std::int32_t world) const;
  std::string GetLegacyKey(const std::string& id, std::int32_t world, std::int32_t zone) const;

  // Moves the older key forms to the current ones (the mode decides which
  // upgrade keys), then saves the store. Absent keys are left alone; a value
  // that cannot be read moves as 0. Legacy balance texts are read in the
  // device's culture without group separators.
  void PatchPreferenceKeys();

  // ---- the game hooks, with the template's answers ---------------------------------------------
  virtual PatchMode PreferencePatchMode() const = 0;
  // The change offered for `duration` offline seconds (already deferred).
  virtual DeferredCurrencyChangePtr UpdateOfflineEarnings(std::int32_t duration);
  virtual bool HapticEnabled() const;
  // Sets the vibration switch; a change is stored and felt once.
  virtual void SetHapticEnabled(bool value);
  virtual bool CanShowRandomRewardOpportunity() const;
  virtual bool CanShowRewardOpportunity(MetaDataStorageIdleRewardOpportunity::Type type) const;
  virtual double GetGameCostMuliplier(IdleUpgrade upgrade, std::int32_t world, std::int32_t zone) const;
  virtual double GetGameRateMuliplier(IdleUpgrade upgrade, std::int32_t world, std::int32_t zone) const;
  virtual double GetGameValueMuliplier(IdleUpgrade upgrade, std::int32_t world, std::int32_t zone) const;
  virtual std::int32_t GetGameCapacityModifier(IdleUpgrade upgrade, std::int32_t world, std::int32_t zone) const;
  virtual bool SupportsSound() const { return false; }
  virtual bool SupportsManager() const { return true; }
  virtual bool SupportsCrossPromotion() const { return true; }
  virtual bool SupportsBanners() const { return false; }
  virtual bool SupportsUnlocks() const { return false; }
  virtual bool SupportsGenericMenu1() const { return false; }
  virtual bool SupportsGenericMenu2() const { return false; }
  virtual bool SupportsEarnEffect() const { return true; }
  virtual bool SupportsBank() const { return false; }
  virtual bool UseZonesMenu() const { return true; }

  // ---- overrides of the basic tier -------------------------------------------------------------
  std::string GameManagerKey() const override { return "IdleGameManager"; }
  float MaximumAdvertWaitTime() const override { return 1.0f; }
  bool SoundEnabled() const override;
  // Stores the setting, then the master volume becomes 1 or 0.
  void SetSoundEnabled(bool value) override;
  // Banners only when the game supports them; every other kind.
  bool AllowRequestAdvert(AdType adType) const override;

  // Whole days since 1970 on the device's local clock.
  static std::int32_t CurrentDay();
  // Today when none is stored.
  std::int32_t FirstLaunchDay() const;
  void SetFirstLaunchDay(std::int32_t day);
  // The first-launch day when none is stored.
  std::int32_t ReviewLastSeenDay() const;
  void SetReviewLastSeenDay(std::int32_t day);
  // At most one forced rate dialog a day, never on the first-launch day;
  // every level-up asks.
  void ShowReview();

  // ---- main menu, screen cover, cross-promotion (idle_settings.cpp) ---------------------------
  // The loaded main menu; none before it has loaded and once it has shut down.
  MainMenuPanel* mainMenuPanel() const;
  // Closes the game's own menu when one is showing (the menus' Close).
  void CloseGenericMenu();
  // The first live handle of all managers raises UiHasCoveredScreen(true) on
  // its manager, the last one's disposal UiHasCoveredScreen(false) on its own.
  ScreenCoveredToken SetScreenCovered();
  // Live handles of every manager.
  static std::int32_t ScreenCoveredCount();
  // The web-service client's video to show, then its end: handed to the main
  // menu from the download cache (CrossPromotion / the creative id).
  void OnCrossPromotionIsAvailable(const std::string& url, std::int32_t creativeId, const std::string& linkUrl,
                                   std::function<void()> impressionAction, std::function<void()> clickedAction);
  void OnCrossPromotionHasFinished();

  // ---- levels and experience (as the economy reads them) ---------------------------------------
  // The stored level, at most MaximumLevel and at least 0.
  std::int32_t Level() const;
  // Level-up rows - 1 (-1 without rows).
  std::int32_t MaximumLevel() const { return maximumLevel_; }
  std::int32_t Xp() const;
  // Limited to LevelUpXp; a rise raises PlayerHasGainedXp(previous, new).
  void SetXp(std::int32_t value);
  // The current level's xp; 0 without level rows.
  std::int32_t LevelUpXp() const;

  // ---- level-up, bank and unlock offers (idle_levels.cpp) --------------------------------------
  // What a video level-up or bank collect hands back: whether the video was
  // watched, and the change (unreleased: the caller shows it, then releases it).
  using ChangeAction = std::function<void(bool success, const DeferredCurrencyChangePtr& change)>;
  using CollectAction = std::function<void(const DeferredCurrencyChangePtr& change)>;
  // The current level's row reward, or the income of the globals' levelUpValueTime
  // when the row has none.
  double LevelUpReward() const;
  // One level up, its reward deferred: "Level up is not available" (nothing
  // changed) unless LevelUpAvailable.
  DeferredCurrencyChangePtr LevelUp(double levelUpReward);
  // After an interstitial (or at once without one): the level-up with its
  // reward released, then `completionAction`.
  void LevelUp(Action completionAction);
  // LevelUp of LevelUpReward x multiplier, also logged as the bonus.
  DeferredCurrencyChangePtr LevelUpMultiplied(double multiplier);
  // A rewarded video at "level_up": watched, the multiplied level-up, else the plain one.
  void LevelUpAdvert(ChangeAction onComplete);
  // The game has a bank and it holds something.
  bool BankCollectAvailable();
  // The bank x multiplier as a deferred change; the bank becomes 0.
  DeferredCurrencyChangePtr BankCollect(double multiplier);
  // After an interstitial (or at once): `completionAction(BankCollect(1))`.
  void BankCollect(CollectAction completionAction);
  // A rewarded video at "bank_collect": "Bank collect is not available" unless BankCollectAvailable.
  void BankCollectAdvert(ChangeAction onComplete);
  // Whether an unlock offer is due now; the chosen row (none when not).
  bool GetUnlocks(const MetaDataStorageIdleUnlocks*& unlocks);
  // A world row while a world is still locked; an ornament row always.
  bool GetUnlocksAvailable(const MetaDataStorageIdleUnlocks& unlocks) const;
  // No offer before this epoch second.
  std::int32_t UnlocksUnblockTime() const;
  void SetUnlocksUnblockTime(std::int32_t time);
  // One lockout end for all rows; setting it counts the row's lockout from now.
  std::int32_t GetUnlocksLockoutEndTime(const MetaDataStorageIdleUnlocks& unlocks) const;
  void SetUnlocksLockoutEndTime(const MetaDataStorageIdleUnlocks& unlocks);

  // ---- worlds, zones, ornaments (read side) ----------------------------------------------------
  // The stored world, or 0 when it is outside the list or not yet unlocked.
  std::int32_t World() const;
  // Stores the index, unchecked.
  void SetWorld(std::int32_t world);
  // The current zone (memory only).
  std::int32_t Zone() const { return zone_; }
  // True for zone 0; else the stored flag of (zone, current world).
  bool GetZoneUnlocked(std::int32_t zone) const;
  // KeyNotFoundException for a pair without a row.
  const MetaDataStorageIdleOrnament& GetOrnament(const std::string& id, std::int32_t world) const;
  std::int32_t GetOrnamentLevel(const std::string& id, std::int32_t world) const;
  // The product of the level multipliers of the world's ornaments on the kind; 1 without any.
  double GetOrnamentMultiplier(IdleUpgrade upgrade, std::int32_t world) const;

  // ---- levels, worlds, zones, ornaments (what the main menu reads and buys) -------------------
  // Failures leave everything unchanged.
  // Level < MaximumLevel and Xp >= LevelUpXp.
  bool LevelUpAvailable() const;
  // Xp / LevelUpXp within 0..1; 0 when LevelUpXp is 0.
  float LevelUpProgress() const;
  // Level >= the world's unlock level.
  bool GetWorldUnlocked(std::int32_t world) const;
  std::int32_t GetWorldUnlockLevel(std::int32_t world) const;
  std::string GetWorldCurrencyPrefix(std::int32_t world) const;
  // Stores the world unchecked (a locked one reads as world 0), drops the
  // balance caches, raises WorldHasChanged(previous, World) and logs it.
  void SelectWorld(std::int32_t world);
  double GetZoneUnlockCost(std::int32_t zone) const;
  std::int32_t GetZoneUnlockLevel(std::int32_t zone) const;
  // InvalidOperationException "Zone zero is implicitly unlocked" for zone 0.
  bool CanUnlockZone(std::int32_t zone, bool ignoreCost);
  // "Zone <z> is already unlocked"; "Insufficient currency to unlock zone: ...".
  void UnlockZone(std::int32_t zone);
  // "Zone <z> is not unlocked"; raises ZoneHasChanged also for the current zone.
  void SelectZone(std::int32_t zone);
  OrnamentKey GetOrnamentTuple(const std::string& id, std::int32_t world) const { return OrnamentKey(id, world); }
  std::int32_t GetOrnamentUnlockLevel(const std::string& id, std::int32_t world) const;
  bool GetOrnamentUnlocked(const std::string& id, std::int32_t world) const;
  // The row's last level index.
  std::int32_t GetMaximumOrnamentUpgradeLevel(const std::string& id, std::int32_t world) const;
  // The price of the next level at the stored level (InvalidOperationException past the last).
  double GetOrnamentUpgradeCost(const std::string& id, std::int32_t world) const;
  bool CanUpgradeOrnament(const std::string& id, std::int32_t world);
  // "Ornament is at its maximum level: "; "Insufficient currency to upgrade ornament: ...".
  void UpgradeOrnament(const std::string& id, std::int32_t world);

  // ---- upgrades -------------------------------------------------------------------------------
  // The stored level within [0, GetMaximumUpgradeLevel]; -1 for a kind without rows.
  std::int32_t GetUpgradeLevel(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone) const;
  std::int32_t GetMaximumUpgradeLevel(IdleUpgrade idleUpgrade) const;
  double GetUpgradeLevelDisplay(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone) const;
  // None when the level's row has no display name.
  std::optional<std::string> GetUpgradeLevelDisplayName(IdleUpgrade idleUpgrade, std::int32_t world,
                                                        std::int32_t zone) const;
  // The translation of "loc_idle_level_prefix_<kind>"; false when there is none.
  bool GetUpgradeSubtitle(IdleUpgrade idleUpgrade, std::string& subtitle) const;

  // The world's and zone's factors (zone factors are 1 with fewer than two
  // zones). A kind the factor does not apply to is an InvalidOperationException.
  double GetWorldRateMuliplier(IdleUpgrade upgrade, std::int32_t world) const;
  double GetWorldValueMuliplier(IdleUpgrade upgrade, std::int32_t world) const;
  double GetWorldCostMuliplier(IdleUpgrade upgrade, std::int32_t world) const;
  double GetZoneRateMuliplier(IdleUpgrade upgrade, std::int32_t zone) const;
  double GetZoneValueMuliplier(IdleUpgrade upgrade, std::int32_t zone) const;
  double GetZoneCostMuliplier(IdleUpgrade upgrade, std::int32_t zone) const;
  // Raises GameModifierHasChanged: the game's hooks answer differently now.
  void GameModifierChanged();

  // The level's rate times the world, zone, game and ornament factors; the
  // largest double when the level has no rate.
  double GetRate(IdleUpgrade rateIdleUpgrade, std::int32_t world, std::int32_t zone) const;
  // The level's amount plus the game's modifier; the largest int when the level has none.
  std::int32_t GetCapacity(IdleUpgrade capacityIdleUpgrade, std::int32_t world, std::int32_t zone) const;
  std::int32_t GetCapacity(IdleUpgrade capacity1IdleUpgrade, IdleUpgrade capacity2IdleUpgrade, std::int32_t world,
                           std::int32_t zone) const;
  double GetVolume(IdleUpgrade rateIdleUpgrade, IdleUpgrade capacity1IdleUpgrade, IdleUpgrade capacity2IdleUpgrade,
                   std::int32_t world, std::int32_t zone) const;
  // A stage at (current world, zone).
  double GetInputVolume(std::int32_t zone) const;
  double GetProcessingVolume(std::int32_t zone) const;
  double GetOutputVolume(std::int32_t zone) const;
  double GetDeliveryVolume(std::int32_t zone) const;
  // The stages at (current world, zone 0), whatever the current zone.
  double InputVolume() const { return GetInputVolume(0); }
  double ProcessingVolume() const { return GetProcessingVolume(0); }
  double OutputVolume() const { return GetOutputVolume(0); }
  double DeliveryVolume() const { return GetDeliveryVolume(0); }
  // The smallest stage volume.
  double GetVolume(std::int32_t zone) const;
  double Volume() const;

  // The product level's value times the world, zone, game and ornament
  // factors: ArgumentOutOfRangeException when the level has no value row.
  double GetProductValue(std::int32_t zone) const;
  double ProductValue() const { return GetProductValue(Zone()); }
  std::int32_t ProductLevel() const;
  double GetYield(std::int32_t zone) const;
  // Income of one cycle: over the unlocked zones when there are several.
  double Yield() const;
  // The first cycle's yield of a new game on the table (world 0, zone 0, first
  // levels, no game factors), for checks that run without a game.
  static double StartingYield(const MetaDataStorageIdleAsset& table);
  float CycleTime() const;

  // The level's cost times the world, zone and game cost factors:
  // KeyNotFoundException for a kind without rows.
  double GetUpgradeCost(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone) const;
  bool CanUpgrade(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone);
  bool CanUpgrade(const std::vector<IdleUpgrade>& idleUpgradeList, std::int32_t world, std::int32_t zone);
  // Buys the next level. InvalidOperationException, with nothing changed, at
  // the maximum level ("Upgrade is at its maximum level: ") or without the
  // currency ("Insufficient currency to upgrade: ").
  void Upgrade(IdleUpgrade idleUpgrade, std::int32_t world, std::int32_t zone);

  // Per-kind accessors at the current world and zone.
  std::int32_t InputRateMultiplierLevel() const { return CurrentLevel(IdleUpgrade::InputRate); }
  double InputRateMultiplier() const { return CurrentRate(IdleUpgrade::InputRate); }
  std::int32_t ProcessingRateMultiplierLevel() const { return CurrentLevel(IdleUpgrade::ProcessingRate); }
  double ProcessingRateMultiplier() const { return CurrentRate(IdleUpgrade::ProcessingRate); }
  std::int32_t OutputRateMultiplierLevel() const { return CurrentLevel(IdleUpgrade::OutputRate); }
  double OutputRateMultiplier() const { return CurrentRate(IdleUpgrade::OutputRate); }
  std::int32_t DeliveryRateMultiplierLevel() const { return CurrentLevel(IdleUpgrade::DeliveryRate); }
  double DeliveryRateMultiplier() const { return CurrentRate(IdleUpgrade::DeliveryRate); }
  std::int32_t InputCapacity1Level() const { return CurrentLevel(IdleUpgrade::InputCapacity1); }
  std::int32_t InputCapacity1() const { return CurrentCapacity(IdleUpgrade::InputCapacity1); }
  std::int32_t InputCapacity2Level() const { return CurrentLevel(IdleUpgrade::InputCapacity2); }
  std::int32_t InputCapacity2() const { return CurrentCapacity(IdleUpgrade::InputCapacity2); }
  std::int32_t ProcessingCapacity1Level() const { return CurrentLevel(IdleUpgrade::ProcessingCapacity1); }
  std::int32_t ProcessingCapacity1() const { return CurrentCapacity(IdleUpgrade::ProcessingCapacity1); }
  std::int32_t ProcessingCapacity2Level() const { return CurrentLevel(IdleUpgrade::ProcessingCapacity2); }
  std::int32_t ProcessingCapacity2() const { return CurrentCapacity(IdleUpgrade::ProcessingCapacity2); }
  std::int32_t OutputCapacity1Level() const { return CurrentLevel(IdleUpgrade::OutputCapacity1); }
  std::int32_t OutputCapacity1() const { return CurrentCapacity(IdleUpgrade::OutputCapacity1); }
  std::int32_t OutputCapacity2Level() const { return CurrentLevel(IdleUpgrade::OutputCapacity2); }
  std::int32_t OutputCapacity2() const { return CurrentCapacity(IdleUpgrade::OutputCapacity2); }
  std::int32_t DeliveryCapacity1Level() const { return CurrentLevel(IdleUpgrade::DeliveryCapacity1); }
  std::int32_t DeliveryCapacity1() const { return CurrentCapacity(IdleUpgrade::DeliveryCapacity1); }
  std::int32_t DeliveryCapacity2Level() const { return CurrentLevel(IdleUpgrade::DeliveryCapacity2); }
  std::int32_t DeliveryCapacity2() const { return CurrentCapacity(IdleUpgrade::DeliveryCapacity2); }

  // Credits `count` products of `zone` (to the bank when the game has one),
  // adds their experience and raises ProductHasProcessed(count, value, reference).
  void ProcessProduct(std::int32_t count, platform::Object* reference, std::int32_t zone);

  // ---- opportunities (idle_opportunities.cpp) -------------------------------------------------
  // The opportunity manager is acquired at registration; its starts and
  // completions come back as the economy's events, its factors reach products,
  // experience and offline time through the protected hooks below.
  // The running speed boost's factor; 1 without one.
  double SpeedBoostMultiplier() const;
  // A rewarded video with the served reason Opportunity at the placement:
  // whether it started; then exactly one of the three actions follows.
  bool ShowOpportunityAdvert(Action completeAction, Action cancelledAction, MessageAction failedAction,
                             const std::string& placement);
  // The tier below's step, one opportunity check (an opportunity that ran out
  // while away ends before the absence is paid), the per-frame step, the
  // rewards left uncollected last time, then the absence (Online).
  void SetupScene(const std::shared_ptr<framework::IScene>& scene) override;

  // ---- offline reward and analytics of currency flows ---------------------------------------
  // Yield x (duration / cycleTime, in single precision) x the opportunity
  // manager's offline factor.
  double GetOfflineReward(std::int32_t duration) const;
  void LogCurrencySource(const std::string& type, const std::string& id, double amount);
  // Flushes the accumulated products first.
  void LogCurrencySink(const std::string& type, const std::string& id, double cost);
  void LogHardCurrencySource(const std::string& type, const std::string& id, double amount);
  void LogHardCurrencySink(const std::string& type, const std::string& id, double cost);
  // A "Product" source for the products processed since the last flush.
  void LogAccumulatedProduct();
  std::int32_t AccumulatedProduct() const { return accumulatedProduct; }
  double AccumulatedCurrency() const { return accumulatedCurrency; }

  // ---- offline earnings, manager mode, the offline video (idle_offline.cpp) -----------------
  // Manager mode and whether the manager is offered at all: stored flags that
  // whoever grants the manager sets.
  static constexpr const char* HasManagerKey = "IdleGameManager_HasManager";
  static constexpr const char* ManagerOfferKey = "IdleGameManager_ManagerOffer";
  // Raised when manager mode changes.
  platform::Event<> ManagerStateHasChanged;
  bool HasManager() const;
  void SetHasManager(bool value);
  bool ManagerOfferEnabled() const;
  void SetManagerOfferEnabled(bool value);
  // The offer is enabled and (SupportsManager or manager mode is on).
  bool ManagerAvailable() const;
  // The cap on one absence: the managed one in manager mode.
  std::int32_t MaximumOfflineTime() const;
  std::int32_t MaximumManagedOfflineTime() const;
  double MaximumOfflineReward() const;
  double MaximumManagedOfflineReward() const;
  // What the absence so far would pay (capped); false with 0 when nothing. Creates no change.
  bool GetManagedOfflineReward(double& reward) const;
  double OfflineAdvertMultiplier() const;
  // The stored start of the absence: now when none is stored.
  std::int32_t StoredOfflineTime() const;
  // The offline-earnings step: pays the absence since the stored offline time,
  // at once below minimumOfflineTime, else through OfflineHasEnded.
  void Online();
  // Shows the "offline_earnings" video; a watched one adds the bonus that
  // makes `reward` offlineAdvertMultiplier times itself; `onComplete` gets
  // (true, that bonus), or (false, reward) when no video shows or it is not
  // watched.
  void OfflineRewardAdvert(const DeferredCurrencyChangePtr& reward, ChangeAction onComplete);
  bool BankCollectAdvertAvailable();
  bool LevelUpAdvertAvailable();
  bool OfflineEarningsAdvertAvailable();
  // SetupScene has run: from then on pauses store the offline time and resumes pay it.
  bool SceneSetUp() const { return sceneSetUp_; }

 protected:
  IdleTemplateGameManager();

  // Base initialisation, the tables, the key migration, the stored settings.
  void OnInitialise() override;
  // Acquires the opportunity manager and listens to its starts and completions.
  void OnRegister() override;
  void OnShutdown() override;
  // The basic tier's panels, then the main menu.
  void OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) override;
  // Configures the platform's rate dialog: store link, texts, conditions.
  void InitialiseReview();
  // One opportunity check; stays registered.
  framework::UpdateState OnUpdate() override;
  // Pausing flushes the products and stores the offline time; resuming pays the absence.
  void OnPause(bool paused) override;

  // The opportunity manager's factors on products, experience and offline
  // time (1 without the manager).
  virtual double OpportunityProductMultiplier() const;
  virtual std::int32_t OpportunityXpMultiplier() const;
  virtual double OpportunityOfflineProductMultiplier(std::int32_t offlineTime, std::int32_t duration) const;

  // Reads the tables from the game data (every kind in the initialisation's
  // order, the product values, the level count, the ornaments).
  void SetupData();

 private:
  enum class Purpose { Rate, Value, Cost };
  // The row's field for the kind and purpose; InvalidOperationException for a
  // pair the row has no field for.
  static double ModifierField(const MetaDataStorageIdleModifier& row, IdleUpgrade upgrade, Purpose purpose);

  enum class Balance { Soft, Hard, Deferred, Bank };
  // One ornament row as the multiplier reads it: its row and its level's key.
  struct OrnamentEntry {
    const MetaDataStorageIdleOrnament* row = nullptr;
    mutable std::string key;  // built on first use
  };
  struct OrnamentKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (a.second != b.second) return a.second < b.second;
      return std::string_view(a.first) < std::string_view(b.first);
    }
  };
  // The keys of one world, built on its first use.
  struct WorldKeys {
    bool built = false;
    std::string softCurrency;
    std::string deferredCurrency;
    std::string bankCurrency;
    std::vector<std::string> upgrade;       // [kind * zoneSlots + zone]
    std::vector<std::string> zoneUnlocked;  // [zone]
  };

  // The cached key, or one built into a scratch text for a world or zone
  // outside the lists (valid until the next such call).
  const WorldKeys* KeysOf(std::int32_t world) const;
  const std::string& UpgradeKeyRef(IdleUpgrade upgrade, std::int32_t world, std::int32_t zone) const;
  const std::string& ZoneUnlockedKeyRef(std::int32_t zone, std::int32_t world) const;
  const std::string& BalanceKeyRef(Balance balance, std::int32_t world) const;
  const OrnamentEntry& FindOrnament(const std::string& id, std::int32_t world) const;
  const std::string& OrnamentKeyRef(const OrnamentEntry& entry) const;

  // The machinery the four balances share.
  std::optional<double>& CacheOf(Balance balance);
  // The current world for the balance (0 for the hard currency), the world
  // caches dropped first when they were filled for another one.
  std::int32_t CacheWorld(Balance balance);
  double ReadBalance(Balance balance);
  void WriteBalance(Balance balance, double value);
  static const char* BalanceName(Balance balance);
  // The store's existing text entry takes the "G17" text.
  static void StoreDouble(const std::string& key, double value);

  std::int32_t CurrentLevel(IdleUpgrade upgrade) const { return GetUpgradeLevel(upgrade, World(), Zone()); }
  double CurrentRate(IdleUpgrade upgrade) const { return GetRate(upgrade, World(), Zone()); }
  std::int32_t CurrentCapacity(IdleUpgrade upgrade) const { return GetCapacity(upgrade, World(), Zone()); }
  double StageVolume(IdleUpgrade rate, IdleUpgrade capacity1, IdleUpgrade capacity2, std::int32_t zone) const;
  void FillUpgrade(IdleUpgrade upgrade);
  void WatchRewardedVideoAvailability(bool available);
  void BuildOrnamentTables();
  // The opportunity manager's notifications as the economy's own events.
  void OnOpportunityActivated(const MetaDataStorageIdleOpportunity* opportunity);
  void OnOpportunityComplete(const MetaDataStorageIdleOpportunity* opportunity);
  void UnsubscribeOpportunities();

 protected:
  // ---- state, in the order the economy declares it ---------------------------------------------
  std::optional<double> currency;
  std::optional<double> hardCurrency;
  std::optional<double> deferredCurrency;
  std::optional<double> bankCurrency;
  std::int32_t accumulatedProduct = 0;
  double accumulatedCurrency = 0;

  // Upgrade tables by kind, then level (the level is the row's index).
  std::array<std::vector<double>, kUpgradeCount> upgradeCostMap;
  std::array<std::vector<double>, kUpgradeCount> upgradeLevelDisplayMap;
  std::array<std::vector<std::optional<std::string>>, kUpgradeCount> upgradeLevelDisplayNameMap;
  std::array<std::int32_t, kUpgradeCount> maximumUpgradeLevelMap{};
  std::array<std::vector<std::optional<double>>, kUpgradeCount> rateMap;
  std::array<std::vector<std::optional<std::int32_t>>, kUpgradeCount> capacityMap;
  std::vector<double> productValueList;

  // (id, world) to its row; (kind, world) to its ornaments in row order.
  std::map<OrnamentKey, OrnamentEntry, OrnamentKeyLess> ornamentMap;
  std::map<std::pair<IdleUpgrade, std::int32_t>, std::vector<const OrnamentEntry*>> ornamentModifyMap;

  std::int32_t OnlineTime = 0;

  std::vector<platform::AssetRef<MetaDataStorageIdleUnlocks>> cachedUnlocksList;
  std::vector<platform::AssetRef<MetaDataStorageIdleWorld>> cachedWorldList;
  std::vector<platform::AssetRef<MetaDataStorageIdleZone>> cachedZoneList;
  std::vector<platform::AssetRef<MetaDataStorageIdleLevelUp>> cachedLevelUpList;

 private:
  std::int32_t zone_ = 0;
  std::int32_t maximumLevel_ = -1;
  // The world the soft, deferred and bank caches were filled for.
  std::int32_t balanceCacheWorld_ = 0;
  // The globals row once found (the data is read-only).
  mutable platform::AssetRef<MetaDataStorageIdleGlobals> globalsRow_;
  mutable const MetaDataStorageIdleGlobals* globals_ = nullptr;
  const std::string hardCurrencyKey_ = HardCurrencyKey;
  mutable std::vector<WorldKeys> worldKeys_;
  mutable std::string scratchKey_;
  platform::Delegate<void(bool)> rewardedVideoWatch_;
  // The UI manager owns the panel; this goes stale when it shuts down.
  std::weak_ptr<MainMenuPanel> mainMenuPanel_;
  framework::ManagerRef<IdleTemplateOpportunityManager> opportunityManager_;
  // Offline time: set once SetupScene has paid the absence at start.
  bool sceneSetUp_ = false;
  platform::Delegate<void(const MetaDataStorageIdleOpportunity*)> opportunityActivated_;
  platform::Delegate<void(const MetaDataStorageIdleOpportunity*)> opportunityComplete_;
};

// A reward that waits to be collected. Made, its amount joins the manager's
// stored deferred currency; released, the amount moves from there into the
// soft currency, then the same happens along the link.
class IdleTemplateGameManager::DeferredCurrencyChange {
 public:
  DeferredCurrencyChange(IdleTemplateGameManager& manager, double amount);
  // A bonus on top of `link` (same manager).
  DeferredCurrencyChange(DeferredCurrencyChangePtr link, double amount);

  IdleTemplateGameManager* Manager() const { return manager_.get(); }
  double Amount() const { return amount_; }
  void SetAmount(double amount) { amount_ = amount; }
  const DeferredCurrencyChangePtr& Link() const { return link_; }
  // The whole chain's amount.
  double LinkedAmount() const;
  // Credits the chain once; a second release credits nothing.
  void Release();

 private:
  platform::Ref<IdleTemplateGameManager> manager_;
  double amount_ = 0;
  DeferredCurrencyChangePtr link_;
};

// One reason the screen counts as covered by UI. Dispose, or dropping the
// last reference, ends it exactly once.
class IdleTemplateGameManager::ScreenCoveredHandle {
 public:
  explicit ScreenCoveredHandle(IdleTemplateGameManager& manager);
  ~ScreenCoveredHandle();
  ScreenCoveredHandle(const ScreenCoveredHandle&) = delete;
  ScreenCoveredHandle& operator=(const ScreenCoveredHandle&) = delete;

  void Dispose();
  bool Disposed() const { return disposed_; }
  IdleTemplateGameManager* Manager() const { return manager_.get(); }

 private:
  platform::Ref<IdleTemplateGameManager> manager_;
  bool disposed_ = false;
};

}  // namespace tv::tmpl
