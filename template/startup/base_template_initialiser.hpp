// The template's scene initialiser: the composition root of every scene that
// starts a game built on the template. Its start-up (inside the acquisition
// cycle, after a subclass's first acquisition) runs, in this order:
//
//   the culture from the device locale; the runtime configuration; the logo
//   splash; the scene initialiser's framework managers; the first-session
//   check, whose launch flag is saved at once; the save store; the first
//   launch time; the launch deep link; the analytics SDK's start-up object;
//   the services (download cache, data, UI, analytics, the game's experiment
//   manager, social, screen capture, local notifications, the game's store,
//   keyboard, render texture, touch, adverts); the experiment variables; the
//   UI manager's translation through the data manager.
//
// A subclass acquires its experiment manager before this and its game manager
// after it. Everything the game managers need they reach through the
// initialiser: the managers, the runtime configuration, the player's segment,
// the first-session flag and the deep links.
//
// The game's own managers (experiments, store, the game manager itself) are
// named by their registered types in the start-up scene (gameExperimentManagerType,
// storeManagerType and the subclass's gameManagerType), so the template never
// depends on the game.
//
// A failure in start-up or in a manager's activation shows the splash's
// boot-error group (when the configuration names a support address) with a
// button that mails a crash report, and goes on to the engine; the splash stays.
// A runtime configuration that cannot be loaded stops start-up before anything
// is stored, under the default splash (no address is known, so no report).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/managers/manager_ref.hpp"
#include "framework/startup/scene_initialiser.hpp"
#include "platform/core/codec/uri.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "template/adverts/template_initialiser_services.hpp"

namespace tv::framework {
class CacheManager;
class FileManager;
class Manager;
}  // namespace tv::framework
namespace tv::media {
class KeyboardManager;
class ScreenCaptureManager;
class TouchManager;
}  // namespace tv::media
namespace tv::online {
class LocalNotificationManager;
class SocialManager;
}  // namespace tv::online

namespace tv::tmpl {

class BaseTemplateExperimentManager;
class BaseTemplateGameManager;
class LogoSplash;
class MetaDataStorageTemplate;
class RuntimeConfiguration;
class TemplateAdvertManager;
class TemplateAnalyticsManager;
class TemplateDataManager;
class TemplateSaveGameManager;
class TemplateStoreManager;
class TemplateUiManager;

class BaseTemplateInitialiser : public framework::SceneInitialiser, public ITemplateInitialiserServices {
  TV_REFLECTABLE(BaseTemplateInitialiser);

 public:
  static constexpr const char* LaunchedKey = "BaseTemplateInitialiser_Launched";
  static constexpr const char* FirstLaunchTimeKey = "BaseTemplateInitialiser_FirstLaunchTime";
  static constexpr const char* SegmentVariantKey = "BaseTemplateInitialiser_SegmentVariant";
  static constexpr const char* DefaultSegment = "default";
  static constexpr const char* RestartSceneName = "Restart";
  static constexpr const char* AnalyticsStartupObjectName = "GameAnalytics";
  // The UI layer's render-texture manager, acquired by its registered name: a
  // program without it starts without it.
  static constexpr const char* RenderTextureManagerType = "UiRenderTextureManager";
  // Deep links are outside input: longer ones are dropped unread. This leaves
  // room for an install report of up to 4 KiB once encoded.
  static constexpr std::size_t MaximumDeepLinkLength = 8 * 1024;

  // (deep-link address, first-session flag)
  using DeepLinkAction = platform::Delegate<void(const platform::Uri&, bool)>;

  ~BaseTemplateInitialiser() override;

  // Authored: the template's table (segment and segment-tier rows).
  platform::Ref<MetaDataStorageTemplate> templateMetaData;
  // Authored: the registered names of the game's experiment manager (a
  // Manager) and store manager (a TemplateStoreManager).
  std::string gameExperimentManagerType = "GameExperimentManager";
  std::string storeManagerType = "GameStoreManager";

  // The runtime configuration loaded at start-up; none before (or when its load failed).
  RuntimeConfiguration* runtimeConfiguration() const override;
  MetaDataStorageTemplate* TemplateMetaData() const;

  // The acquired managers, none before their step.
  TemplateSaveGameManager* templateSaveGameManager() const;
  // The save store: InvalidOperationException before it is acquired.
  framework::SaveGameManager& saveGameManager() const override;
  framework::CacheManager* cacheManager() const;
  TemplateDataManager* dataManager() const;
  TemplateUiManager* uiManager() const;
  TemplateAnalyticsManager* analyticsManager() const override;
  framework::Manager* gameExperimentManager() const;
  online::SocialManager* socialManager() const;
  media::ScreenCaptureManager* screenCaptureManager() const;
  online::LocalNotificationManager* localNotificationManager() const;
  TemplateStoreManager* storeManager() const;
  media::KeyboardManager* keyboardManager() const;
  framework::BaseManager* renderTextureManager() const;
  media::TouchManager* touchManager() const;
  TemplateAdvertManager* advertManager() const;

  // The game manager and the experiment manager of the subclass.
  virtual BaseTemplateGameManager* BaseGameManager() const = 0;
  virtual BaseTemplateExperimentManager* BaseExperimentManager() const = 0;

  // True when this start is the installation's first (no launch flag was stored).
  bool FirstSession() const { return firstSession_; }
  // Seconds since 1970 on the device's local wall clock (read as if UTC), kept
  // in the save store; the current time when none (or no readable one) is stored.
  double FirstLaunchTime() const;
  void SetFirstLaunchTime(double value);
  // The local wall clock in the same base.
  static double LocalEpochSeconds();

  // The player's segment, worked out afresh on every read: the id of the first
  // segment row whose requirements the player meets, else "default".
  std::string Segment() override;
  // The stored variant while the authored variants (empty ones ignored) keep
  // it, or none are authored; otherwise a new one drawn from them and stored.
  std::string GetSegmentVariant(const std::vector<std::string>& variantSet);

  // "v" + the application version + the build number suffix ("v1.4.2.57").
  virtual std::string VersionText() const;
  std::string DeepLinkIdentifier() const;

  // Accepts a deep link from any source: one whose scheme is the runtime
  // configuration's deep-link scheme (any letter case) joins the list and is
  // relayed to every deep-link action; anything else, a text that is no
  // absolute address, or one longer than MaximumDeepLinkLength, is dropped.
  // Accepted links travel on as they came: untrusted text.
  virtual void RegisterDeepLink(const std::string& url);
  // The launch intent's data: none or empty is ignored.
  virtual void RegisterDeviceDeepLink(const std::string& url);
  // Runs the action at once for every link accepted so far, in order, then for
  // every later one.
  void RegisterDeepLinkAction(const DeepLinkAction& action);
  void UnregisterDeepLinkAction(const DeepLinkAction& action);
  const std::vector<platform::Uri>& deepLinkList() const { return deepLinkList_; }

  // Whether the operating system knows the application; false when it cannot say.
  bool ApplicationInstalled(const std::string& applicationIdentifier, const std::string& deepLinkIdentifier) const;
  // The operating system's "android_id"; empty when it cannot be read.
  std::string DeviceId() const override;

  // Saves the preference store, then loads the scene "Restart", which rebuilds
  // every manager but the advert manager and the save store and returns to
  // the first scene.
  void Restart();

  // The splash from the runtime configuration's template, and its removal.
  void LoadLogoSplash();
  void UnloadLogoSplash();
  LogoSplash* logoSplash() const;

  // The debug manager's root path to collapse; none.
  virtual std::string DebugManagerCollapseRootPath() const { return {}; }

  // The exception's text as the crash report carries it: kind, message and
  // the inner exceptions.
  static std::string DescribeException(const std::exception_ptr& exception);

 protected:
  BaseTemplateInitialiser();

  // The template's steps from the culture to the UI manager's translation.
  void OnInitialise() override;
  // Marks the initialiser activated, then gives the splash its version text.
  void OnActivate() override;
  // Shows the boot error when the configuration is loaded, the splash is
  // there and a support address is configured.
  void OnInitialisationException(std::exception_ptr exception, const std::string& marker) override;
  void PrepareLoadAssets(std::function<void(bool)> completionAction) override;

  // Sets FirstSession, stores the launch flag and saves the preference store at once.
  void CheckFirstSession();
  // The manager of the registered type `typeName` (the authored `field`),
  // which must derive from `base`. InvalidOperationException naming the field
  // when no such manager type is registered.
  framework::BaseManager& AcquireManagerNamed(const std::string& typeName, const platform::TypeInfo& base,
                                              const char* field);

 private:
  double ReadFirstLaunchTime(double now) const;
  void AcquireServices();
  void InitialiseExperiments();
  void SendCrashReport(const std::exception_ptr& exception) const;

  bool firstSession_ = false;
  platform::AssetRef<RuntimeConfiguration> runtimeConfiguration_;
  platform::Ref<LogoSplash> logoSplash_;
  std::vector<platform::Uri> deepLinkList_;
  platform::Event<const platform::Uri&, bool> onDeepLink_;

  framework::ManagerRef<TemplateSaveGameManager> templateSaveGameManager_;
  framework::ManagerRef<framework::CacheManager> cacheManager_;
  framework::ManagerRef<TemplateDataManager> dataManager_;
  framework::ManagerRef<TemplateUiManager> uiManager_;
  framework::ManagerRef<TemplateAnalyticsManager> analyticsManager_;
  platform::Ref<framework::BaseManager> gameExperimentManager_;
  framework::ManagerRef<online::SocialManager> socialManager_;
  framework::ManagerRef<media::ScreenCaptureManager> screenCaptureManager_;
  framework::ManagerRef<online::LocalNotificationManager> localNotificationManager_;
  platform::Ref<framework::BaseManager> storeManager_;
  framework::ManagerRef<media::KeyboardManager> keyboardManager_;
  platform::Ref<framework::BaseManager> renderTextureManager_;
  framework::ManagerRef<media::TouchManager> touchManager_;
  framework::ManagerRef<TemplateAdvertManager> advertManager_;
};

}  // namespace tv::tmpl
