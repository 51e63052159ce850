/*
 * Brings the idle economy up and down, answers lookups into its game data, and supplies the
 * default hooks and stored settings a derived game can override. Start-up fills the tables,
 * migrates preference keys, applies the stored settings and then begins watching rewarded videos,
 * whose availability is relayed as separate bank, level-up and offline events. Game data is
 * reached through the scene initialiser, so those lookups throw once there is none, while worlds
 * and zones are read from lists cached in the manager. Settings live in the preference store, and
 * their getters supply a default when no value has been stored.
 */
#include "template/idle/idle_template_game_manager.hpp"

#include <cmath>
#include <string>

#include "framework/device/haptic_feedback.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "online/social/local_notification_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/economy/meta_data_storage_idle.hpp"
#include "template/startup/idle_template_initialiser.hpp"

namespace tv::tmpl {

// Registered as abstract because PreferencePatchMode is pure virtual: a game has to derive its own
// manager and answer it.
TV_TYPE(IdleTemplateGameManager, BasicTemplateGameManager, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

IdleTemplateGameManager::IdleTemplateGameManager() = default;
IdleTemplateGameManager::~IdleTemplateGameManager() = default;

// ---- life cycle ---------------------------------------------------------------------------

void IdleTemplateGameManager::OnInitialise() {
  BasicTemplateGameManager::OnInitialise();
  // Comes before the key migration, since a key suffix can be the id of a world row and so needs
  // the world list.
  SetupData();
  // Without game data no key can be formed (the suffix rule is in the globals),
  // so there is nothing to move either.
  if (PreferencePatchMode() != PatchMode::None && MetaDataStorage() != nullptr) PatchPreferenceKeys();
  // Writing back what the getters answer applies the stored settings and, on
  // the first start, fixes the first-launch day.
  SetSoundEnabled(SoundEnabled());
  // The setter compares the value with the stored one, so passing back the getter's answer
  // switches the service on or off without a write or a vibration at start.
  SetHapticEnabled(HapticEnabled());
  // Until this is stored, FirstLaunchDay answers the current day and would move forward with the
  // clock. On later starts it rewrites the same day.
  SetFirstLaunchDay(FirstLaunchDay());
  InitialiseReview();
  // Kept in a member because OnShutdown needs the same delegate to unsubscribe.
  rewardedVideoWatch_ = platform::Delegate<void(bool)>(this, &IdleTemplateGameManager::WatchRewardedVideoAvailability);
  VideoRewardAvailabilityHasChanged += rewardedVideoWatch_;
  online::LocalNotificationManager* notifications = Initialiser().localNotificationManager();
  // Logs on each start at which notifications are activated but not enabled, not just the first
  // time.
  if (notifications != nullptr && notifications->Activated() && !notifications->Enabled()) {
    if (TemplateAnalyticsManager* analytics = AnalyticsManager()) analytics->LogRequestDisabled(RequestType::Notifications);
  }
}

void IdleTemplateGameManager::OnShutdown() {
  UnsubscribeOpportunities();
  VideoRewardAvailabilityHasChanged -= rewardedVideoWatch_;
  BasicTemplateGameManager::OnShutdown();
}

// The three placements of the economy's own videos, each with its event: an
// availability that comes while the placement is capped counts once the cap
// lifts and a video is loaded.
void IdleTemplateGameManager::WatchRewardedVideoAvailability(bool available) {
  const std::pair<const char*, platform::Event<bool>*> watches[] = {
      {BankCollectPlacement, &BankCollectAvailabilityHasChanged},
      {LevelUpPlacement, &LevelUpAvailabilityHasChanged},
      {OfflineEarningsPlacement, &OfflineEarningsAvailabilityHasChanged}};
  for (const auto& [placement, event] : watches) {
    // Losing the video makes all three offers unavailable, so false is raised without asking about
    // caps.
    if (!available) {
      (*event)(false);
      continue;
    }
    // The callback may run after this method has returned, so it captures the manager handle and
    // the event pointer by value. The event is a member of the manager, which is why the handle is
    // tested before the event is touched.
    platform::Ref<IdleTemplateGameManager> self(this);
    platform::Event<bool>* changed = event;
    // A capped placement raises nothing now. Its callback asks HasAdvert again, because the video
    // that was loaded here may be gone by the time the cap lifts. If only bank_collect is capped,
    // level_up and offline_earnings raise true at once and the bank event waits.
    const bool capped = IsAdvertCapped(AdType::VideoReward, placement, [self, changed] {
      IdleTemplateGameManager* manager = self.get();
      if (manager != nullptr && manager->HasAdvert(AdType::VideoReward)) (*changed)(true);
    });
    if (!capped) (*event)(true);
  }
}

// ---- accessors ----------------------------------------------------------------------------

IdleTemplateInitialiser& IdleTemplateGameManager::Initialiser() const {
  framework::IInitialiser* current = initialiser();
  if (current == nullptr)
    throw InvalidOperationException("Manager has been shut down and cannot be used at this point in time");
  auto* idle = dynamic_cast<IdleTemplateInitialiser*>(current);
  if (idle == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return *idle;
}

IdleTemplateExperimentManager* IdleTemplateGameManager::ExperimentManager() const {
  return Initialiser().ExperimentManager();
}

MetaDataStorageIdle* IdleTemplateGameManager::MetaDataStorage() const { return Initialiser().MetaDataStorage(); }

const MetaDataStorageIdleGlobals& IdleTemplateGameManager::Globals() const {
  // The row is looked up on the first call only. globalsRow_ keeps the reference that globals_
  // points into, so the two must be set together.
  if (globals_ == nullptr) {
    MetaDataStorageIdle* data = MetaDataStorage();
    if (data == nullptr) {
      // No game data at all: the same failure as a table without the row.
      framework::data_detail::ThrowNotExactlyOne(platform::TypeOf<MetaDataStorageIdleGlobals>().name, 0);
    }
    globalsRow_ = data->GetSingleDataStorage<MetaDataStorageIdleGlobals>();
    globals_ = globalsRow_.get();
  }
  return *globals_;
}

const std::vector<platform::AssetRef<MetaDataStorageIdleWorld>>& IdleTemplateGameManager::WorldList() const {
  return cachedWorldList;
}
const std::vector<platform::AssetRef<MetaDataStorageIdleZone>>& IdleTemplateGameManager::ZoneList() const {
  return cachedZoneList;
}
const std::vector<platform::AssetRef<MetaDataStorageIdleLevelUp>>& IdleTemplateGameManager::LevelUpList() const {
  return cachedLevelUpList;
}
const std::vector<platform::AssetRef<MetaDataStorageIdleUnlocks>>& IdleTemplateGameManager::UnlocksList() const {
  return cachedUnlocksList;
}

std::int32_t IdleTemplateGameManager::WorldCount() const { return static_cast<std::int32_t>(cachedWorldList.size()); }
std::int32_t IdleTemplateGameManager::ZoneCount() const { return static_cast<std::int32_t>(cachedZoneList.size()); }

namespace {

// One entry per row in row order, duplicates included; empty when there is no game data.
template <class TButton>
std::vector<IdleUpgrade> ButtonTypes(MetaDataStorageIdle* data) {
  std::vector<IdleUpgrade> types;
  if (data == nullptr) return types;
  for (const auto& row : data->GetDataStorage<TButton>()) types.push_back(row->type);
  return types;
}

}  // namespace

std::vector<IdleUpgrade> IdleTemplateGameManager::BottomButtonList() const {
  return ButtonTypes<MetaDataStorageIdleBottomButton>(MetaDataStorage());
}
std::vector<IdleUpgrade> IdleTemplateGameManager::UpgradeButton1List() const {
  return ButtonTypes<MetaDataStorageIdleSideButton1>(MetaDataStorage());
}
std::vector<IdleUpgrade> IdleTemplateGameManager::UpgradeButton2List() const {
  return ButtonTypes<MetaDataStorageIdleSideButton2>(MetaDataStorage());
}

std::vector<IdleTemplateGameManager::OrnamentKey> IdleTemplateGameManager::OrnamentList() const {
  std::vector<OrnamentKey> list;
  MetaDataStorageIdle* data = MetaDataStorage();
  if (data == nullptr) return list;
  for (const auto& row : data->GetDataStorage<MetaDataStorageIdleOrnament>()) list.emplace_back(row->id, row->world);
  return list;
}

double IdleTemplateGameManager::GetStartingCurrency(std::int32_t world) const { return GetWorld(world).initialCurrency; }

const MetaDataStorageIdleWorld& IdleTemplateGameManager::GetWorld(std::int32_t world) const {
  // With three worlds, 0 to 2 pass. The negative test must precede the cast below, where -1 would
  // turn into a huge unsigned index.
  if (world < 0 || world >= WorldCount())
    throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.",
                                      "index");
  return *cachedWorldList[static_cast<std::size_t>(world)];
}

const MetaDataStorageIdleZone& IdleTemplateGameManager::GetZone(std::int32_t zone) const {
  if (zone < 0 || zone >= ZoneCount())
    throw ArgumentOutOfRangeException("Index was out of range. Must be non-negative and less than the size of the collection.",
                                      "index");
  return *cachedZoneList[static_cast<std::size_t>(zone)];
}

// ---- game hooks ---------------------------------------------------------------------------

IdleTemplateGameManager::DeferredCurrencyChangePtr IdleTemplateGameManager::UpdateOfflineEarnings(std::int32_t duration) {
  // Each call makes a new change, so asking twice for one absence offers the reward twice.
  return std::make_shared<DeferredCurrencyChange>(*this, GetOfflineReward(duration));
}

bool IdleTemplateGameManager::HapticEnabled() const { return framework::PreferenceStoreHelper::GetBoolean(HapticKey, true); }

void IdleTemplateGameManager::SetHapticEnabled(bool value) {
  // Applied before the comparison, so that the early return for an unchanged value still leaves
  // the service in the right state.
  framework::HapticFeedback::set_enabled(value);
  if (value == HapticEnabled()) return;
  framework::PreferenceStoreHelper::SetBoolean(HapticKey, value);
  // Felt only when switched on: the service does nothing while off.
  framework::HapticFeedback::SelectionVibrate();
}

bool IdleTemplateGameManager::CanShowRandomRewardOpportunity() const {
  // Goes through the virtual check, so a game that overrides CanShowRewardOpportunity also governs
  // random rewards.
  return CanShowRewardOpportunity(MetaDataStorageIdleRewardOpportunity::Type::Random);
}

bool IdleTemplateGameManager::CanShowRewardOpportunity(MetaDataStorageIdleRewardOpportunity::Type) const { return true; }

// The neutral answers: factors of 1 leave a product unchanged, and the capacity hook answers 0
// because its result is added.
double IdleTemplateGameManager::GetGameCostMuliplier(IdleUpgrade, std::int32_t, std::int32_t) const { return 1.0; }
double IdleTemplateGameManager::GetGameRateMuliplier(IdleUpgrade, std::int32_t, std::int32_t) const { return 1.0; }
double IdleTemplateGameManager::GetGameValueMuliplier(IdleUpgrade, std::int32_t, std::int32_t) const { return 1.0; }
std::int32_t IdleTemplateGameManager::GetGameCapacityModifier(IdleUpgrade, std::int32_t, std::int32_t) const { return 0; }

// ---- settings -------------------------------------------------------------------------------

bool IdleTemplateGameManager::SoundEnabled() const {
  return framework::PreferenceStoreHelper::GetBoolean(SoundEnabledKey, true);
}

void IdleTemplateGameManager::SetSoundEnabled(bool value) {
  // Written even when unchanged, unlike the haptic setting, so the key exists after the first
  // start.
  framework::PreferenceStoreHelper::SetBoolean(SoundEnabledKey, value);
  SetMasterVolume(value ? 1.0f : 0.0f);
}

bool IdleTemplateGameManager::AllowRequestAdvert(AdType adType) const {
  // False only for a banner in a game without banner support.
  return adType != AdType::Banner || SupportsBanners();
}

std::int32_t IdleTemplateGameManager::CurrentDay() {
  const double local = BaseTemplateInitialiser::LocalEpochSeconds();
  // The fraction of a day is dropped: 200000 local seconds give day 2, which spans 172800 to
  // 259199. The day therefore turns at local midnight, and changing the device's clock or time
  // zone can shift it.
  return framework::BaseManager::ToEpochSeconds(local) / 86400;
}

std::int32_t IdleTemplateGameManager::FirstLaunchDay() const {
  return framework::PreferenceStoreHelper::Store().GetInt(FirstLaunchDayKey, CurrentDay());
}

void IdleTemplateGameManager::SetFirstLaunchDay(std::int32_t day) {
  framework::PreferenceStoreHelper::Store().SetInt(FirstLaunchDayKey, day);
}

std::int32_t IdleTemplateGameManager::ReviewLastSeenDay() const {
  // Falls back twice: to the stored first-launch day, then to today. A player who first launched
  // on day 20000 and has no stored review day gets 20000.
  return framework::PreferenceStoreHelper::Store().GetInt(ReviewLastSeenDayKey, FirstLaunchDay());
}

void IdleTemplateGameManager::SetReviewLastSeenDay(std::int32_t day) {
  framework::PreferenceStoreHelper::Store().SetInt(ReviewLastSeenDayKey, day);
}

}  // namespace tv::tmpl
