/*
 * Boots a scene built on the template and then serves what it acquired to the rest of the game.
 * OnInitialise runs its steps in a fixed order, because later ones read earlier results: the
 * splash path and the deep-link scheme come from the runtime configuration, and the first launch
 * time needs the save store. Segment joins saved values, advert counters and authored rows into
 * one id. Accepted deep links are both relayed and kept, so a listener that registers late still
 * receives them. When start-up fails, the splash can offer a crash report built from the chain of
 * exceptions.
 */
#include "template/startup/base_template_initialiser.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "framework/cache/cache_manager.hpp"
#include "framework/device/application_helper.hpp"
#include "framework/device/email_helper.hpp"
#include "framework/files/file_manager.hpp"
#include "framework/localisation/locale.hpp"
#include "framework/logging/debug_logging.hpp"
#include "framework/root/hierarchy_helper.hpp"
#include "framework/save/preference_store_helper.hpp"
#include "media/capture/screen_capture_manager.hpp"
#include "media/keyboard/keyboard_manager.hpp"
#include "media/touch/touch_manager.hpp"
#include "online/social/local_notification_manager.hpp"
#include "online/social/social_manager.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/culture.hpp"
#include "platform/engine/asset_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/pref_store.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/sdk/analytics_startup.hpp"
#include "template/adverts/template_advert_manager.hpp"
#include "template/analytics/template_analytics_manager.hpp"
#include "template/configuration/runtime_configuration.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/economy/meta_data_storage_template.hpp"
#include "template/experiments/template_experiment_manager.hpp"
#include "template/gamemanager/base_template_game_manager.hpp"
#include "template/save/template_save_game_manager.hpp"
#include "template/startup/logo_splash.hpp"
#include "template/store/template_store_manager.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl {

// Abstract because BaseGameManager and BaseExperimentManager are pure virtual, so a concrete
// subclass must supply both. Only the three authored fields are listed; the acquired managers are
// run-time state.
TV_TYPE(BaseTemplateInitialiser, framework::SceneInitialiser, "Tarvolin", TV_ABSTRACT)
  TV_FIELD(templateMetaData)
  TV_FIELD(gameExperimentManagerType)
  TV_FIELD(storeManagerType)
TV_TYPE_END

namespace {

// The owner is used twice: its log category is derived from it, and its address goes along with
// the message.
void Log(platform::LogType type, const platform::Object& owner, const std::string& message) {
  platform::Logger::Get().Log(type, framework::DebugLogging::GetLogCategory(owner), message, &owner);
}

// Changes only ASCII A to Z, so the result does not depend on the current culture and the bytes of
// multi-byte characters pass through untouched: "MyGame" becomes "mygame".
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Segment uses this to narrow a day number and a count of seconds to 32 bits; neither is an epoch
// time, despite the name of the helper it calls.
std::int32_t Saturated(double value) { return framework::BaseManager::ToEpochSeconds(value); }

}  // namespace

// Defaulted here and not in the header, which only forward-declares the member types; their full
// definitions are included above.
BaseTemplateInitialiser::BaseTemplateInitialiser() = default;
BaseTemplateInitialiser::~BaseTemplateInitialiser() = default;

// ---- accessors ------------------------------------------------------------------------

RuntimeConfiguration* BaseTemplateInitialiser::runtimeConfiguration() const { return runtimeConfiguration_.get(); }
MetaDataStorageTemplate* BaseTemplateInitialiser::TemplateMetaData() const { return templateMetaData.get(); }
TemplateSaveGameManager* BaseTemplateInitialiser::templateSaveGameManager() const {
  return templateSaveGameManager_.get();
}
framework::CacheManager* BaseTemplateInitialiser::cacheManager() const { return cacheManager_.get(); }
TemplateDataManager* BaseTemplateInitialiser::dataManager() const { return dataManager_.get(); }
TemplateUiManager* BaseTemplateInitialiser::uiManager() const { return uiManager_.get(); }
TemplateAnalyticsManager* BaseTemplateInitialiser::analyticsManager() const { return analyticsManager_.get(); }
// The member is held as a BaseManager because its real type is chosen by name at run time. A null
// reference stays null through the cast, so this gives null before the acquisition.
framework::Manager* BaseTemplateInitialiser::gameExperimentManager() const {
  return dynamic_cast<framework::Manager*>(gameExperimentManager_.get());
}
online::SocialManager* BaseTemplateInitialiser::socialManager() const { return socialManager_.get(); }
media::ScreenCaptureManager* BaseTemplateInitialiser::screenCaptureManager() const {
  return screenCaptureManager_.get();
}
online::LocalNotificationManager* BaseTemplateInitialiser::localNotificationManager() const {
  return localNotificationManager_.get();
}
// AcquireManagerNamed has already checked that the type derives from TemplateStoreManager, so
// after the acquisition this cast finds its target.
TemplateStoreManager* BaseTemplateInitialiser::storeManager() const {
  return dynamic_cast<TemplateStoreManager*>(storeManager_.get());
}
media::KeyboardManager* BaseTemplateInitialiser::keyboardManager() const { return keyboardManager_.get(); }
framework::BaseManager* BaseTemplateInitialiser::renderTextureManager() const { return renderTextureManager_.get(); }
media::TouchManager* BaseTemplateInitialiser::touchManager() const { return touchManager_.get(); }
TemplateAdvertManager* BaseTemplateInitialiser::advertManager() const { return advertManager_.get(); }
LogoSplash* BaseTemplateInitialiser::logoSplash() const { return logoSplash_.get(); }

// Every helper below that touches saved values goes through here, so FirstLaunchTime,
// GetSegmentVariant, Segment and Restart all throw when called before the save store step.
framework::SaveGameManager& BaseTemplateInitialiser::saveGameManager() const {
  TemplateSaveGameManager* store = templateSaveGameManager_.get();
  if (store == nullptr) throw InvalidOperationException("The save store has not been acquired yet");
  return *store;
}

std::string BaseTemplateInitialiser::DeepLinkIdentifier() const {
  return runtimeConfiguration_ ? runtimeConfiguration_->deepLinkIdentifier : std::string();
}

// ---- start-up -------------------------------------------------------------------------

void BaseTemplateInitialiser::OnInitialise() {
  // Each marker is set before its step begins, so after an exception the last one names the step
  // that was being attempted.
  set_initialisationMarker("Culture");
  platform::Culture::SetCurrent(framework::Locale::CultureInfo());
  set_initialisationMarker("Runtime configuration");
  // If GetInstance throws, the assignment never happens and runtimeConfiguration_ stays empty,
  // which makes LoadLogoSplash fall back to the default path.
  try {
    runtimeConfiguration_ = RuntimeConfiguration::GetInstance();
  } catch (...) {
    // The player still sees the (default) splash rather than nothing; start-up
    // stops here, before anything is stored.
    LoadLogoSplash();
    // Passes the original exception on unchanged. With no configuration, OnInitialisationException
    // returns before it reaches BootError.
    throw;
  }
  set_initialisationMarker("Logo splash");
  LoadLogoSplash();
  set_initialisationMarker("Framework managers");
  SceneInitialiser::OnInitialise();
  set_initialisationMarker("First session");
  // Must run before the launch deep link is registered, because every relayed link carries the
  // first-session flag.
  CheckFirstSession();
  set_initialisationMarker("Save store");
  templateSaveGameManager_ = AcquireManager<TemplateSaveGameManager>();
  set_initialisationMarker("First launch time");
  {
    // The clock is read once and the same value is used for the fallback, the comparison and the
    // write.
    const double now = LocalEpochSeconds();
    // Asked before SetFirstLaunchTime writes the key; afterwards the answer could not tell a fresh
    // installation from an old one.
    const bool stored = saveGameManager().HasKey(FirstLaunchTimeKey);
    const double first = ReadFirstLaunchTime(now);
    // ReadFirstLaunchTime hands back `now` itself when it finds nothing usable, so an exact
    // comparison of doubles works here: the key exists, yet the fallback was returned.
    if (stored && first == now)
      Log(platform::LogType::Warning, *this, "The stored first launch time is unreadable; it is set to now");
    // Runs on every start: a readable time is written back as it was, while a missing or
    // unreadable one is replaced by now, which fixes it for later starts.
    SetFirstLaunchTime(first);
  }
  set_initialisationMarker("Launch deep link");
  deepLinkList_.clear();
  // Missing intent data becomes an empty string, which RegisterDeviceDeepLink ignores. Actions
  // that register after this point still get the link from the list.
  RegisterDeviceDeepLink(platform::Engine::Current().Device().OsBridge().LaunchIntentData().value_or(std::string()));
  set_initialisationMarker("Analytics start-up");
  framework::HierarchyHelper::CreateSceneObjectWithComponent<platform::AnalyticsStartup>(AnalyticsStartupObjectName);
  set_initialisationMarker("Services");
  AcquireServices();
  set_initialisationMarker("Experiment variables");
  // Comes after AcquireServices, because the callback it passes on takes a copy of
  // gameExperimentManager_.
  InitialiseExperiments();
  set_initialisationMarker("UI localisation");
  // Both managers were acquired in AcquireServices, so this line cannot move above that step.
  uiManager_->SetDataMananger(dataManager_.get());
  set_initialisationMarker("Template managers acquired");
}

void BaseTemplateInitialiser::CheckFirstSession() {
  // Straight to the engine's store, which is saved at once: the save store
  // comes one step later.
  platform::PrefStore& store = framework::PreferenceStoreHelper::Store();
  // Read before the flag is set on the next line; in the other order no start would count as the
  // first.
  firstSession_ = !store.HasKey(LaunchedKey);
  framework::PreferenceStoreHelper::SetBoolean(LaunchedKey, true);
  // Saving now means that a start which fails in a later step still counts as a launch, and the
  // next one is not reported as the first.
  store.Save();
}

void BaseTemplateInitialiser::AcquireServices() {
  // The download cache works through the file manager.
  AcquireManager<framework::FileManager>();
  cacheManager_ = AcquireManager<framework::CacheManager>();
  dataManager_ = AcquireManager<TemplateDataManager>();
  uiManager_ = AcquireManager<TemplateUiManager>();
  analyticsManager_ = AcquireManager<TemplateAnalyticsManager>();
  // The type is known only from authored text, so the result arrives as a plain BaseManager and is
  // kept in a Ref, not in a typed ManagerRef.
  gameExperimentManager_ = platform::Ref<framework::BaseManager>(&AcquireManagerNamed(
      gameExperimentManagerType, platform::TypeOf<framework::Manager>(), "gameExperimentManagerType"));
  socialManager_ = AcquireManager<online::SocialManager>();
  screenCaptureManager_ = AcquireManager<media::ScreenCaptureManager>();
  localNotificationManager_ = AcquireManager<online::LocalNotificationManager>();
  storeManager_ = platform::Ref<framework::BaseManager>(
      &AcquireManagerNamed(storeManagerType, platform::TypeOf<TemplateStoreManager>(), "storeManagerType"));
  keyboardManager_ = AcquireManager<media::KeyboardManager>();
  const std::vector<const platform::TypeInfo*> renderTexture =
      platform::TypeRegistry::Instance().FindBySimpleName(RenderTextureManagerType);
  // Exactly one match deriving from BaseManager is accepted. With no match, or with two types
  // sharing the simple name, the reference stays empty and renderTextureManager() returns null.
  if (renderTexture.size() == 1 && renderTexture.front()->IsAssignableTo(platform::TypeOf<framework::BaseManager>()))
    renderTextureManager_ =
        platform::Ref<framework::BaseManager>(&managerRoot()->AcquireManager(*renderTexture.front(), *this));
  else
    Log(platform::LogType::Warning, *this,
        std::string(RenderTextureManagerType) + " is not part of this program; start-up goes on without it");
  touchManager_ = AcquireManager<media::TouchManager>();
  advertManager_ = AcquireManager<TemplateAdvertManager>();
}

void BaseTemplateInitialiser::InitialiseExperiments() {
  BaseTemplateExperimentManager* experiments = BaseExperimentManager();
  // The subclass has to acquire its experiment manager before this start-up runs; a null here
  // means that order was not kept.
  if (experiments == nullptr) throw InvalidOperationException("The experiment manager has not been acquired");
  // The callback captures this copy instead of `this`, so it does not depend on the initialiser
  // whenever it is run.
  platform::Ref<framework::BaseManager> game = gameExperimentManager_;
  experiments->Initialise([game] {
    // A game manager that does not implement IGameExperimentManager is a valid choice and is
    // simply skipped.
    if (auto* custom = dynamic_cast<IGameExperimentManager*>(game.get())) custom->Initialise();
  });
}

// Turns a type name authored in the scene into a manager, checking the type before the manager
// root is asked for it.
framework::BaseManager& BaseTemplateInitialiser::AcquireManagerNamed(const std::string& typeName,
                                                                   const platform::TypeInfo& base,
                                                                   const char* field) {
  const platform::TypeInfo* type = nullptr;
  try {
    if (!typeName.empty()) type = &platform::FindAuthoredType(typeName);
  } catch (const JsonException&) {
    type = nullptr;
  }
  // Abstract types are refused too, since no instance of them can be created. The message carries
  // the owning type, the field and the rejected text, so the wrong entry can be found in the
  // scene.
  if (type == nullptr || !type->IsAssignableTo(base) || type->isAbstract)
    throw InvalidOperationException(GetType().name + "." + field + " names no registered " + base.name + " type: '" +
                                    typeName + "'");
  return managerRoot()->AcquireManager(*type, *this);
}

void BaseTemplateInitialiser::OnActivate() {
  SceneInitialiser::OnActivate();
  // The splash may be missing, because LoadLogoSplash only warns when it cannot build one.
  if (LogoSplash* splash = logoSplash_.get()) splash->SetVersionText(VersionText());
}

void BaseTemplateInitialiser::PrepareLoadAssets(std::function<void(bool)> completionAction) {
  SceneInitialiser::PrepareLoadAssets(std::move(completionAction));
}

// ---- first launch and segment ---------------------------------------------------------

double BaseTemplateInitialiser::LocalEpochSeconds() {
  const platform::LocalTime now = platform::Engine::Current().Clock().LocalNow();
  // Being wall-clock time, this value jumps when the user changes the clock or the time zone; code
  // that subtracts two of them must allow for a negative result.
  return std::chrono::duration<double>(now.time_since_epoch()).count();
}

// The caller supplies `now` so that it can recognise the fallback by comparing the result with it.
double BaseTemplateInitialiser::ReadFirstLaunchTime(double now) const {
  framework::SaveGameManager& store = saveGameManager();
  if (!store.HasKey(FirstLaunchTimeKey)) return now;
  // Unreadable text, a value of another kind, NaN, an infinity or a time
  // before 1970 is no first launch: it reads as now.
  const double stored = store.GetDouble(FirstLaunchTimeKey, std::numeric_limits<double>::quiet_NaN());
  return std::isfinite(stored) && stored > 0 ? stored : now;
}

// Reads the clock on each call, so the result moves with time until OnInitialise has stored a
// value, and is stable from then on.
double BaseTemplateInitialiser::FirstLaunchTime() const { return ReadFirstLaunchTime(LocalEpochSeconds()); }

void BaseTemplateInitialiser::SetFirstLaunchTime(double value) { saveGameManager().SetDouble(FirstLaunchTimeKey, value); }

std::string BaseTemplateInitialiser::GetSegmentVariant(const std::vector<std::string>& variantSet) {
  std::vector<std::string> candidates;
  // Several rows may share a variant, so duplicates are dropped to give each variant one place in
  // the draw: rows A, A, B leave the candidates A and B.
  for (const std::string& variant : variantSet)
    if (!variant.empty() && std::find(candidates.begin(), candidates.end(), variant) == candidates.end())
      candidates.push_back(variant);
  framework::SaveGameManager& store = saveGameManager();
  std::string stored = store.GetString(SegmentVariantKey, "");
  // With no candidates the stored text is returned as it is, which may be empty; nothing is drawn
  // or written.
  if (candidates.empty() || std::find(candidates.begin(), candidates.end(), stored) != candidates.end()) return stored;
  // The result is used directly as an index, so this relies on an exclusive upper bound: three
  // candidates allow 0, 1 and 2.
  const std::int32_t index = platform::Engine::Current().Random().Range(0, static_cast<std::int32_t>(candidates.size()));
  // Storing the draw keeps the player in the same variant on later reads, for as long as the rows
  // still offer it.
  store.SetString(SegmentVariantKey, candidates[static_cast<std::size_t>(index)]);
  return candidates[static_cast<std::size_t>(index)];
}

// Not a pure read: the first call may draw and store a variant through GetSegmentVariant.
std::string BaseTemplateInitialiser::Segment() {
  const std::string region = framework::Locale::Region();
  std::string segmentTier;
  std::vector<platform::AssetRef<MetaDataStorageTemplateSegment>> segments;
  // Without a table both the tier and the rows stay empty, so the result is DefaultSegment.
  if (MetaDataStorageTemplate* table = templateMetaData.get()) {
    for (const auto& row : table->GetDataStorage<MetaDataStorageTemplateSegmentTier>()) {
      // The first row for the region wins; a region without a row leaves the tier empty.
      if (row->region == region) {
        segmentTier = row->tier;
        break;
      }
    }
    segments = table->GetDataStorage<MetaDataStorageTemplateSegment>();
  }
  std::map<std::int32_t, std::int32_t> advertCountMap;
  std::int32_t secondsSinceAdvert = 0;
  // Before the advert manager is acquired, the requirements are checked against an empty count map
  // and zero seconds.
  if (TemplateAdvertManager* adverts = advertManager()) {
    advertCountMap = adverts->DailyVideoRewardCount();
    secondsSinceAdvert = Saturated(adverts->TimeSinceVideoRewardComplete());
  }
  // Has-purchases is not a state of this game.
  const bool hasPurchases = false;
  // A clock set back to before the first launch would give a negative span; it is clamped to zero,
  // which makes it day 1.
  const double elapsed = std::max(0.0, LocalEpochSeconds() - FirstLaunchTime());
  // Days are 24-hour spans counted from the first launch, not calendar days, and start at 1: 90000
  // seconds give 90000 / 86400 = 1.04, floored to 1, so day 2.
  const std::int32_t day = Saturated(std::floor(elapsed / 86400.0) + 1.0);
  std::vector<std::string> variants;
  variants.reserve(segments.size());
  for (const auto& row : segments) variants.push_back(row->variant);
  const std::string segmentVariant = GetSegmentVariant(variants);
  // The order of the authored rows is their priority, so a row with loose requirements hides the
  // rows after it.
  for (const auto& row : segments)
    if (row->CheckRequirements(segmentTier, segmentVariant, day, hasPurchases, advertCountMap, secondsSinceAdvert))
      return row->id;
  return DefaultSegment;
}

std::string BaseTemplateInitialiser::VersionText() const {
  return "v" + framework::ApplicationHelper::BundleVersion() + framework::ApplicationInfo::BuildNumberSuffix();
}

// ---- deep links -----------------------------------------------------------------------

void BaseTemplateInitialiser::RegisterDeepLink(const std::string& url) {
  // Checked before parsing, so an oversized text never reaches the address parser. The warning
  // gives only its length, not its content.
  if (url.size() > MaximumDeepLinkLength) {
    Log(platform::LogType::Warning, *this,
        "A deep link of " + std::to_string(url.size()) + " bytes is over the limit of " +
            std::to_string(MaximumDeepLinkLength) + " and is ignored");
    return;
  }
  try {
    std::optional<platform::Uri> address = platform::Uri::TryCreate(url);
    if (!address || !runtimeConfiguration_) return;
    // Only the configured scheme is lowered here, so the match relies on Uri::Scheme returning
    // lower case. A link of another scheme is dropped without a log entry.
    if (address->Scheme() != Lower(runtimeConfiguration_->DeepLinkScheme())) return;
    // A separate copy for the listeners: one of them may register another link, and the growing
    // list would then invalidate a reference to its element.
    const platform::Uri accepted = *address;
    // Added before the relay, so the link stays available for replay even if a listener throws.
    deepLinkList_.push_back(accepted);
    onDeepLink_.Invoke(accepted, firstSession_);
  } catch (const std::exception& error) {
    // A link must never stop the game: whatever goes wrong with one ends its delivery.
    Log(platform::LogType::Warning, *this,
        std::string("A deep link could not be relayed: ") + tv::ExceptionKindName(error) + ": " + error.what());
  }
}

void BaseTemplateInitialiser::RegisterDeviceDeepLink(const std::string& url) {
  if (url.empty()) return;
  RegisterDeepLink(url);
}

void BaseTemplateInitialiser::RegisterDeepLinkAction(const DeepLinkAction& action) {
  // A copy: the action may register links of its own.
  const std::vector<platform::Uri> earlier = deepLinkList_;
  // An exception from the action goes to the caller here, unlike in RegisterDeepLink, and the
  // subscription below is then not made.
  for (const platform::Uri& address : earlier) action(address, firstSession_);
  onDeepLink_ += action;
}

void BaseTemplateInitialiser::UnregisterDeepLinkAction(const DeepLinkAction& action) { onDeepLink_ -= action; }

// ---- device ---------------------------------------------------------------------------

bool BaseTemplateInitialiser::ApplicationInstalled(const std::string& applicationIdentifier,
                                                   const std::string& deepLinkIdentifier) const {
  (void)deepLinkIdentifier;
  try {
    return platform::Engine::Current().Device().OsBridge().IsApplicationInstalled(applicationIdentifier);
  } catch (const std::exception&) {
    return false;
  }
}

std::string BaseTemplateInitialiser::DeviceId() const {
  try {
    // A setting that does not exist gives an empty id silently; only a failing call is logged.
    return platform::Engine::Current().Device().OsBridge().SecureSetting("android_id").value_or(std::string());
  } catch (const std::exception& error) {
    Log(platform::LogType::Warning, *this, std::string("The device id cannot be read: ") + error.what());
    return {};
  }
}

void BaseTemplateInitialiser::Restart() {
  // Saved first, so that the values set so far are written before the scene change begins.
  saveGameManager().Save();
  sceneManager()->LoadScene(RestartSceneName);
}

// ---- splash and boot error ------------------------------------------------------------

void BaseTemplateInitialiser::LoadLogoSplash() {
  const std::string path =
      runtimeConfiguration_ ? runtimeConfiguration_->logoSplashPrefab : RuntimeConfiguration::DefaultLogoSplashPrefab;
  platform::AssetRef<platform::SceneObject> splashTemplate =
      platform::Engine::Current().GetResources().Load<platform::SceneObject>(path);
  if (!splashTemplate) {
    Log(platform::LogType::Warning, *this, "There is no logo splash template at '" + path + "'");
    // A missing template is no error: start-up goes on with logoSplash_ empty, and its users test
    // for that.
    return;
  }
  platform::Scene* own = sceneObject().scene();
  // The splash is placed in the initialiser's own scene when it has one.
  platform::SceneObject* instance = own != nullptr ? platform::InstantiateIn(*splashTemplate, *own)
                                                   : platform::Instantiate(*splashTemplate);
  LogoSplash* splash = instance->GetComponent<LogoSplash>();
  if (splash == nullptr) {
    Log(platform::LogType::Warning, *this, "The logo splash template '" + path + "' has no LogoSplash");
    // Without a LogoSplash nothing would keep track of the instance, and UnloadLogoSplash could
    // not remove it later, so it is destroyed at once.
    framework::HierarchyHelper::Destroy(instance);
    return;
  }
  logoSplash_ = platform::Ref<LogoSplash>(splash);
}

void BaseTemplateInitialiser::UnloadLogoSplash() {
  // Destroys the whole scene object, not just the component. The reset below makes a second call
  // do nothing.
  if (LogoSplash* splash = logoSplash_.get()) framework::HierarchyHelper::Destroy(&splash->sceneObject());
  logoSplash_.reset();
}

void BaseTemplateInitialiser::OnInitialisationException(std::exception_ptr exception, const std::string& marker) {
  SceneInitialiser::OnInitialisationException(exception, marker);
  Log(platform::LogType::Error, *this, "Start-up failed at: " + marker);
  LogoSplash* splash = logoSplash_.get();
  // SendCrashReport uses the configuration without a check of its own, so this test is also its
  // precondition.
  if (!runtimeConfiguration_ || splash == nullptr || runtimeConfiguration_->supportEmail.empty()) return;
  // The button may be pressed long after this returns, so the callback holds a Ref and does
  // nothing if the initialiser is gone. The captured exception_ptr keeps the exception alive until
  // then.
  platform::Ref<BaseTemplateInitialiser> self(this);
  splash->BootError([self, exception] {
    if (BaseTemplateInitialiser* live = self.get()) live->SendCrashReport(exception);
  });
}

void BaseTemplateInitialiser::SendCrashReport(const std::exception_ptr& exception) const {
  std::string platformName;
  try {
    platformName = platform::EnumToString(framework::ApplicationHelper::CurrentPlatform());
  } catch (const std::exception&) {
    // Without the build's own configuration the device says which platform this is.
    platformName = platform::ToString(platform::Engine::Current().Device().Application().Platform());
  }
  const std::string subject = "Crash report for " + platform::Engine::Current().Device().Application().ProductName() +
                              " on " + platformName + " (" + VersionText() + ")";
  framework::EmailHelper::SendEmail(runtimeConfiguration_->supportEmail, subject, DescribeException(exception));
}

// An exception_ptr can only be inspected by rethrowing it, so each pass throws one link of the
// chain and catches it by kind. A null pointer gives an empty text.
std::string BaseTemplateInitialiser::DescribeException(const std::exception_ptr& exception) {
  std::string text;
  std::exception_ptr current = exception;
  while (current) {
    // Separates the links, outermost first: an error with one inner error reads "Kind: message",
    // then " ---> Kind: message" on a new line.
    if (!text.empty()) text += "\n ---> ";
    try {
      std::rethrow_exception(current);
    } catch (const Exception& error) {
      text += std::string(tv::ExceptionKindName(error)) + ": " + error.what();
      current = error.InnerException();
    } catch (const std::exception& error) {
      text += std::string(tv::ExceptionKindName(error)) + ": " + error.what();
      // A plain standard exception is taken as the last link, which ends the loop.
      current = nullptr;
    } catch (...) {
      text += "Exception: an unknown error";
      current = nullptr;
    }
  }
  return text;
}

}  // namespace tv::tmpl
