/*
 * Gives game code one place to reach the initialiser's services, ask which adverts are allowed and
 * run local notifications. The getters that return one of those services as a pointer give null
 * while there is no initialiser; SaveGameManager, RestartTemplate and DebugInfoText call
 * ValidateManager instead. The advert questions combine experiment variables with the player's
 * segment and use fixed values until the variables exist. Notifications need an order:
 * OnInitialise opens the channel list, RegisterNotificationChannel fills it, and
 * InitialiseNotificationManager passes it to a service made on first use.
 */
#include "template/gamemanager/base_template_game_manager.hpp"

#include <chrono>
#include <exception>
#include <utility>

#include "framework/localisation/locale.hpp"
#include "framework/localisation/localisation_helper.hpp"
#include "framework/save/save_game_manager.hpp"
#include "online/adverts/advert_manager.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/configuration/template_configuration.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/save/template_save_game_manager.hpp"
#include "template/startup/base_template_initialiser.hpp"

namespace tv::tmpl {

BaseTemplateGameManager::BaseTemplateGameManager() = default;
BaseTemplateGameManager::~BaseTemplateGameManager() = default;

// ---- service reach ----

BaseTemplateInitialiser* BaseTemplateGameManager::TemplateInitialiser() const {
  // Having no initialiser yet gives null, but one of the wrong type throws, so callers only need
  // to test for null.
  framework::IInitialiser* current = initialiser();
  if (current == nullptr) return nullptr;
  auto* initialiser = dynamic_cast<BaseTemplateInitialiser*>(current);
  if (initialiser == nullptr) throw InvalidCastException("Specified cast is not valid.");
  return initialiser;
}

tmpl::RuntimeConfiguration* BaseTemplateGameManager::RuntimeConfiguration() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->runtimeConfiguration() : nullptr;
}

tmpl::TemplateAnalyticsManager* BaseTemplateGameManager::AnalyticsManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->analyticsManager() : nullptr;
}

online::AdvertManager* BaseTemplateGameManager::AdvertManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->advertManager() : nullptr;
}

TemplateDataManager* BaseTemplateGameManager::DataManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->dataManager() : nullptr;
}

framework::SaveGameManager& BaseTemplateGameManager::SaveGameManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  // A reference cannot express a missing initialiser. The next line relies on ValidateManager not
  // returning in that case, and RestartTemplate and DebugInfoText follow the same pattern.
  if (initialiser == nullptr) ValidateManager();
  return initialiser->saveGameManager();
}

tmpl::TemplateSaveGameManager* BaseTemplateGameManager::TemplateSaveGameManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->templateSaveGameManager() : nullptr;
}

BaseTemplateExperimentManager* BaseTemplateGameManager::ExperimentManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->BaseExperimentManager() : nullptr;
}

framework::Manager* BaseTemplateGameManager::GameExperimentManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->gameExperimentManager() : nullptr;
}

media::TouchManager* BaseTemplateGameManager::TouchManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->touchManager() : nullptr;
}

online::SocialManager* BaseTemplateGameManager::SocialManager() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->socialManager() : nullptr;
}

tmpl::TemplateConfiguration* BaseTemplateGameManager::TemplateConfiguration() const {
  // Fetched on first use and kept; an empty result is not remembered, so the next call asks again.
  if (!cachedTemplateConfiguration_) cachedTemplateConfiguration_ = tmpl::TemplateConfiguration::GetInstance();
  return cachedTemplateConfiguration_.get();
}

// Without an advert manager neither callback runs, and the false result is the only sign of it.
bool BaseTemplateGameManager::InitialiseAdvertManager(std::function<void()> onComplete,
                                                      std::function<void()> onFailed) {
  online::AdvertManager* adverts = AdvertManager();
  if (adverts == nullptr) return false;
  return adverts->Activate(std::move(onComplete), std::move(onFailed));
}

void BaseTemplateGameManager::RestartTemplate() {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  if (initialiser == nullptr) ValidateManager();
  initialiser->Restart();
}

// ---- virtual operations ----

bool BaseTemplateGameManager::AdvertsSupported() const {
  online::AdvertManager* adverts = AdvertManager();
  return adverts != nullptr && adverts->Available();
}

bool BaseTemplateGameManager::GdprApplicable() const {
  online::AdvertManager* adverts = AdvertManager();
  if (adverts == nullptr || !adverts->Available()) return false;
  // Once activated, the advert manager's own answer counts; before that the player's region stands
  // in for it.
  if (adverts->Activated()) return adverts->GdprApplicable();
  return framework::Locale::GdprRegion();
}

// Unlike GdprApplicable, this goes by the region even after the advert manager is activated.
bool BaseTemplateGameManager::CcpaApplicable() const {
  online::AdvertManager* adverts = AdvertManager();
  if (adverts == nullptr || !adverts->Available()) return false;
  return framework::Locale::CcpaRegion();
}

bool BaseTemplateGameManager::NotificationsEnabled() const {
  const bool stored = SaveGameManager().GetBoolean(NotificationsEnabledKey, true);
  // A stored no returns before the service is touched. Otherwise the service must agree too, and
  // the const_cast is needed because NotificationsService may have to create it.
  return stored && const_cast<BaseTemplateGameManager*>(this)->NotificationsService().Enabled();
}

// Both places are written because NotificationsEnabled needs both to say yes, and
// InitialiseNotificationManager reapplies a stored no.
void BaseTemplateGameManager::SetNotificationsEnabled(bool enabled) {
  NotificationsService().SetEnabled(enabled);
  SaveGameManager().SetBoolean(NotificationsEnabledKey, enabled);
}

// Tells an explicit no from no answer at all: a missing key gives false here, although
// NotificationsEnabled reads it as a stored yes.
bool BaseTemplateGameManager::NotificationsDisabled() const {
  framework::SaveGameManager& store = SaveGameManager();
  return store.HasKey(NotificationsEnabledKey) && !store.GetBoolean(NotificationsEnabledKey, true);
}

// Shows nothing at this level, yet RequestEnableNotifications still counts the call as a request.
void BaseTemplateGameManager::ShowEnableNotificationsRequest(const std::string& title, const std::string& body,
                                                             const std::string& button) {
  (void)title, (void)body, (void)button;
}

// Segment "abc" with version text "v1.2" gives "abc/v1.2".
std::string BaseTemplateGameManager::DebugInfoText() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  if (initialiser == nullptr) ValidateManager();
  // VersionText is "v" + version + build number suffix.
  return initialiser->Segment() + "/" + initialiser->VersionText();
}

void BaseTemplateGameManager::SetNoAdsMode(bool enabled) {
  // Setting the same value again raises no event. A real change is stored first, so handlers that
  // read the mode see the new value.
  if (noAdsMode_ == enabled) return;
  noAdsMode_ = enabled;
  NoAdsModeHasChanged.Invoke(enabled);
}

// ---- advert switches ----

namespace {

// The experiment manager once its variables exist; before that (or without
// one) the switches read as the variables' initial defaults.
BaseTemplateExperimentManager* Variables(const BaseTemplateGameManager& manager) {
  BaseTemplateExperimentManager* experiments = manager.ExperimentManager();
  // The variable accessors throw before Initialise has made the variables, so this test is what
  // lets the switches be read during start-up.
  return experiments != nullptr && experiments->VariablesCreated() ? experiments : nullptr;
}

// The player's segment is worked out afresh on every read, and these
// switches are read every frame: only a pattern is worth the work.
bool SegmentMatches(const BaseTemplateGameManager& manager, const WildcardVariable& pattern) {
  return pattern.HasPattern() && pattern.Compare(manager.Segment());
}

}  // namespace

std::string BaseTemplateGameManager::Segment() const {
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  return initialiser ? initialiser->Segment() : std::string(BaseTemplateInitialiser::DefaultSegment);
}

// Read on its own: BannersEnabled, InterstitialsEnabled and RewardedVideosEnabled do not take this
// switch into account.
bool BaseTemplateGameManager::AdvertsDisabled() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  return experiments != nullptr && experiments->AdvertsDisabled().Value();
}

bool BaseTemplateGameManager::BannersEnabled() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  if (experiments == nullptr) return true;
  // The pattern can only take banners away: a false variable stays false, and a true one still
  // gives false when the player's segment matches.
  return experiments->BannersEnabled().Value() && !SegmentMatches(*this, experiments->BannersDisabledSegment());
}

bool BaseTemplateGameManager::InterstitialsEnabled() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  if (experiments == nullptr) return true;
  return experiments->InterstitialsEnabled().Value() &&
         !SegmentMatches(*this, experiments->InterstitalsDisabledSegment());
}

bool BaseTemplateGameManager::RewardedVideosEnabled() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  if (experiments == nullptr) return true;
  return experiments->RewardedVideosEnabled().Value() &&
         !SegmentMatches(*this, experiments->RewardedVideoDisabledSegment());
}

bool BaseTemplateGameManager::RewardedVideosBypassed() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  if (experiments == nullptr) return false;
  // Here the pattern adds instead: either the variable or a matching segment is enough, and a true
  // variable spares the segment lookup.
  return experiments->BypassRewardedVideos().Value() ||
         SegmentMatches(*this, experiments->RewardedVideoBypassedSegment());
}

double BaseTemplateGameManager::AdvertInterval() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  // The fixed 120 applies only without an experiment manager or before its variables exist;
  // afterwards the variable decides, whatever its value.
  return experiments ? experiments->AdvertInterval().Value() : 120.0;
}

double BaseTemplateGameManager::AdvertBlockTime() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  return experiments ? experiments->AdvertBlockTime().Value() : 60.0;
}

double BaseTemplateGameManager::FirstSessionAdvertBlockTime() const {
  BaseTemplateExperimentManager* experiments = Variables(*this);
  return experiments ? experiments->FirstSessionAdvertBlockTime().Value() : 120.0;
}

// ---- local notifications ----

void BaseTemplateGameManager::OnInitialise() {
  framework::Manager::OnInitialise();
  // A list that exists, even an empty one, means channels may be registered.
  notificationChannelList_.emplace();
}

void BaseTemplateGameManager::OnShutdown() {
  // Drops the handlers of both events, so those added before shutdown are not called afterwards.
  NotificationManagerHasInitialised.Clear();
  NoAdsModeHasChanged.Clear();
  framework::Manager::OnShutdown();
}

void BaseTemplateGameManager::RegisterNotificationChannel(const std::string& id, const std::string& nameKey,
                                                          const std::string& descriptionKey, NotificationStyle style,
                                                          bool showsBadge, bool showLights, bool vibrates,
                                                          bool highPriority, NotificationPrivacy privacy,
                                                          std::vector<std::int64_t> vibrationPattern) {
  // The list is missing before OnInitialise and again once InitialiseNotificationManager has
  // handed it over.
  if (!notificationChannelList_) {
    throw InvalidOperationException(
        "RegisterNotificationChannel must be called after this manager is initialised and before the notification "
        "manager is initialised");
  }
  // Texts are resolved at registration, so the channel keeps the wording of that moment. Without a
  // data manager the formatted key itself becomes the text.
  auto localise = [this](const std::string& key) {
    const std::string formatted = framework::LocalisationHelper::FormatLocalisationKey(NotificationSheet, key);
    TemplateDataManager* data = DataManager();
    return data ? data->ConvertLocalisationText(formatted) : formatted;
  };
  NotificationChannel channel;
  channel.id = id;
  channel.name = localise(nameKey);
  channel.description = localise(descriptionKey);
  channel.style = style;
  channel.showsBadge = showsBadge;
  channel.showLights = showLights;
  channel.vibrates = vibrates;
  channel.highPriority = highPriority;
  channel.privacy = privacy;
  channel.vibrationPattern = std::move(vibrationPattern);
  notificationChannelList_->push_back(std::move(channel));
}

void BaseTemplateGameManager::InitialiseNotificationManager() {
  // With no channel registered the service is not initialised and the list stays open, so channels
  // can still be added for a later call; waiting actions are cleared all the same.
  if (notificationChannelList_ && !notificationChannelList_->empty()) {
    GameNotificationsManager& service = NotificationsService();
    service.Initialise(std::move(*notificationChannelList_));
    // Closes registration; a second call finds no list and does not initialise the service again.
    notificationChannelList_.reset();
    // A stored no is reapplied before anyone is told, so waiting actions find the setting in
    // place.
    if (NotificationsDisabled()) service.SetEnabled(false);
    // Set before the event: the list is already gone, so an action that calls
    // WhenNotificationManagerInitialised from inside the event would otherwise be dropped.
    notificationManagerInitialised_ = true;
    NotificationManagerHasInitialised.Invoke();
  }
  NotificationManagerHasInitialised.Clear();
}

// Runs the action at once when the service is ready and queues it while the channel list is open.
// Before OnInitialise neither holds, so the action is dropped silently.
void BaseTemplateGameManager::WhenNotificationManagerInitialised(std::function<void()> action) {
  if (!action) return;
  if (notificationManagerInitialised_) {
    action();
  } else if (notificationChannelList_) {
    NotificationManagerHasInitialised.Add(platform::Delegate<void()>(std::move(action)));
  }
}

GameNotificationsManager& BaseTemplateGameManager::NotificationsService() {
  if (gameNotificationsManager_) return *gameNotificationsManager_;
  // In the initialiser's scene, so it goes with the scene that composed the game.
  platform::SceneObject* object = nullptr;
  BaseTemplateInitialiser* initialiser = TemplateInitialiser();
  // An initialiser outside any scene is treated like a missing one: the object is then made
  // without naming a scene.
  if (initialiser != nullptr && initialiser->sceneObject().scene() != nullptr) {
    object = platform::SceneObject::CreateIn(*initialiser->sceneObject().scene(), NotificationsObjectName);
  } else {
    object = platform::SceneObject::Create(NotificationsObjectName);
  }
  auto* service = object->AddComponent<GameNotificationsManager>();
  service->mode = GameNotificationsManager::QueueClearAndReschedule;
  gameNotificationsManager_ = service;
  return *service;
}

// This is 32-bit FNV-1a, which wraps on overflow by the rules of unsigned arithmetic; "a" gives
// 0xE40C292C. The result depends only on the bytes, so a notification scheduled in one session has
// the same id in the next.
std::uint32_t BaseTemplateGameManager::StableHash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    // Converted through uint8_t because plain char may be signed, and a byte above 127 would then
    // widen to a different number.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619u;
  }
  return hash;
}

// The channel's hash fills bits 16 to 30 and the id bits 0 to 15. Keeping only 15 hash bits leaves
// the sign bit clear, so the result is never negative. Channel "a" hashes to 0xE40C292C, of which
// 0x292C remains, and id 5 then gives 0x292C0005.
std::int32_t BaseTemplateGameManager::GetNotificationId(std::string_view channel, std::uint16_t id) {
  const std::uint32_t channelBits = (StableHash(channel) & 0x7FFFu) << 16;
  return static_cast<std::int32_t>(channelBits | id);
}

// Keeps the low 16 bits, so "a" becomes 0x292C, or 10540. Texts that share these bits name the
// same notification within a channel.
std::uint16_t BaseTemplateGameManager::GetNotificationId(std::string_view id) {
  return static_cast<std::uint16_t>(StableHash(id) & 0xFFFFu);
}

void BaseTemplateGameManager::ScheduleNotification(bool reschedule, const std::string& channel, std::uint16_t id,
                                                   double delaySeconds, const std::string& titleKey,
                                                   const std::string& bodyKey, const std::string& smallIcon,
                                                   const std::string& largeIcon) {
  auto localise = [this](const std::string& key) {
    const std::string formatted = framework::LocalisationHelper::FormatLocalisationKey(NotificationSheet, key);
    TemplateDataManager* data = DataManager();
    return data ? data->ConvertLocalisationText(formatted) : formatted;
  };
  GameNotification notification;
  // CancelNotification rebuilds this number, so it needs the same channel and id.
  notification.id = GetNotificationId(channel, id);
  notification.title = localise(titleKey);
  notification.body = localise(bodyKey);
  notification.group = channel;
  notification.smallIcon = smallIcon;
  notification.largeIcon = largeIcon;
  // The delay counts from the engine clock's local time at this call and is converted from seconds
  // to ticks before it is added.
  notification.deliveryTime = platform::Engine::Current().Clock().LocalNow() + platform::SecondsToTicks(delaySeconds);
  notification.reschedule = reschedule;
  NotificationsService().Schedule(notification);
}

// The text id is reduced to its 16-bit hash; cancelling by number needs that same hash and
// channel.
void BaseTemplateGameManager::ScheduleNotification(bool reschedule, const std::string& channel, const std::string& id,
                                                   double delaySeconds, const std::string& titleKey,
                                                   const std::string& bodyKey, const std::string& smallIcon,
                                                   const std::string& largeIcon) {
  ScheduleNotification(reschedule, channel, GetNotificationId(id), delaySeconds, titleKey, bodyKey, smallIcon,
                       largeIcon);
}

void BaseTemplateGameManager::CancelNotification(const std::string& channel, std::uint16_t id) {
  NotificationsService().Cancel(GetNotificationId(channel, id));
}

platform::OrderedMap<std::string, std::int32_t> BaseTemplateGameManager::ReadEnableNotificationsRequestCount() {
  try {
    // Text that cannot be read stays in the store until RequestEnableNotifications next writes its
    // counts.
    return SaveGameManager().GetDictionary<std::string, std::int32_t>(EnableNotificationsRequestCountKey);
  } catch (const std::exception&) {
    // A stored text that is no dictionary of counts: start the counts again.
    return {};
  }
}

void BaseTemplateGameManager::RequestEnableNotifications(const std::string& title, const std::string& body,
                                                         const std::string& button) {
  if (NotificationsEnabled()) return;
  platform::OrderedMap<std::string, std::int32_t> counts = ReadEnableNotificationsRequestCount();
  // Requests are counted per title text: a title not seen before starts at 0, so its first request
  // stores 1, and another title has its own count.
  const std::int32_t* found = counts.Find(title);
  const std::int32_t count = found ? *found : 0;
  if (count >= MaximumEnableNotificationsRequests) return;
  ShowEnableNotificationsRequest(title, body, button);
  // Counted only after the request was shown, so one that throws uses up no attempt.
  counts.Set(title, count + 1);
  SaveGameManager().SetDictionary(EnableNotificationsRequestCountKey, counts);
}

// There are no rows at this level, whatever row type is asked for.
std::vector<platform::AssetRef<framework::DataStorageNode>> BaseTemplateGameManager::GetMetaDataStorageRows(
    const platform::TypeInfo& rowType) const {
  (void)rowType;
  return {};
}

}  // namespace tv::tmpl
