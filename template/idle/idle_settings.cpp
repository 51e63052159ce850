// The idle tier's smaller services: the review prompt, the screen-covered
// handles, the cross-promotion relay to the main menu and the main menu's
// loading. The stored sound, vibration and day settings are read and written
// in idle_template_game_manager.cpp.
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "framework/cache/cache_url.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "framework/logging/debug_logging.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/text/utf16.hpp"
#include "platform/device/rate_dialog.hpp"
#include "platform/engine/engine.hpp"
#include "template/data/template_data_manager.hpp"
#include "template/idle/idle_template_game_manager.hpp"
#include "template/menu/main_menu_panel.hpp"
#include "template/ui/template_ui_manager.hpp"

namespace tv::tmpl {

namespace {

// Live handles of every manager: the screen is covered while any is.
std::int32_t screenCoveredCount = 0;

void LogError(const IdleTemplateGameManager& manager, const std::string& message) {
  platform::Logger::Get().Log(platform::LogType::Error, framework::DebugLogging::GetLogCategory(manager), message,
                              &manager);
}

}  // namespace

// ---- review prompt ------------------------------------------------------------------------------

void IdleTemplateGameManager::InitialiseReview() {
  platform::DeviceServices& device = platform::Engine::Current().Device();
  TemplateDataManager* data = DataManager();
  // The prompt's keys are looked up as written, without the "loc_" form the
  // menus' keys take.
  auto text = [data](const char* key) {
    const std::string translated = data != nullptr ? data->ConvertLocalisationText(key) : std::string(key);
    return std::string(platform::Trim(translated));
  };
  platform::RateDialogConfig config;
  config.storeUrl = "market://details?id=" + device.Application().Identifier();
  config.title = text("idle_rate_title");
  config.message = text("idle_rate_message");
  config.rateButton = text("idle_rate_ok");
  config.postponeButton = text("idle_rate_postpone");
  config.rejectButton = text("idle_rate_reject");
  // The prompt is paced here (once a day, never on the first), so the
  // dialog's own conditions never hold it back.
  config.postponeCooldownSeconds = 0;
  config.minimumSessionCount = 0;
  config.minimumCustomEventCount = 0;
  config.delayAfterInstallSeconds = 0;
  config.delayAfterLaunchSeconds = 0;
  config.requireInternetConnection = true;
  config.useNativeReview = false;
  config.debugMode = false;
  config.presentation = platform::RateDialogPresentation::DefaultAlert;
  device.RateDialog().Configure(config);
}

void IdleTemplateGameManager::ShowReview() {
  const std::int32_t today = CurrentDay();
  if (ReviewLastSeenDay() == today) return;
  SetReviewLastSeenDay(today);
  platform::Engine::Current().Device().RateDialog().Show(true);
}

// ---- screen-covered handles ----------------------------------------------------------------------

IdleTemplateGameManager::ScreenCoveredHandle::ScreenCoveredHandle(IdleTemplateGameManager& manager)
    : manager_(&manager) {
  if (screenCoveredCount++ == 0) manager.UiHasCoveredScreen.Invoke(true);
}

IdleTemplateGameManager::ScreenCoveredHandle::~ScreenCoveredHandle() {
  try {
    Dispose();
  } catch (...) {
    // A listener that fails must not take the handle's owner down with it.
  }
}

void IdleTemplateGameManager::ScreenCoveredHandle::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (screenCoveredCount-- != 1) return;
  if (IdleTemplateGameManager* manager = manager_.get()) manager->UiHasCoveredScreen.Invoke(false);
}

IdleTemplateGameManager::ScreenCoveredToken IdleTemplateGameManager::SetScreenCovered() {
  return std::make_shared<ScreenCoveredHandle>(*this);
}

std::int32_t IdleTemplateGameManager::ScreenCoveredCount() { return screenCoveredCount; }

// ---- main menu ----------------------------------------------------------------------------------------

IdleTemplateGameManager::MainMenuPanel* IdleTemplateGameManager::mainMenuPanel() const {
  std::shared_ptr<MainMenuPanel> panel = mainMenuPanel_.lock();
  return panel && panel->Live() ? panel.get() : nullptr;
}

void IdleTemplateGameManager::CloseGenericMenu() {
  if (MainMenuPanel* panel = mainMenuPanel()) panel->CloseGeneric();
}

void IdleTemplateGameManager::OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) {
  BasicTemplateGameManager::OnLoadSceneAssets(parentHandle);
  TemplateUiManager* ui = UiManager();
  if (ui == nullptr) return;
  platform::Ref<IdleTemplateGameManager> self(this);
  auto loaded = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<MainMenuPanel>>>(
      [self](const std::shared_ptr<MainMenuPanel>& panel) {
        IdleTemplateGameManager* manager = self.get();
        if (manager == nullptr || !panel) return;
        try {
          panel->Setup(manager);
        } catch (const std::exception& exception) {
          // A broken panel scene: reported here, and the game runs without a menu.
          LogError(*manager, std::string("The main menu \"") + MainMenuSceneName +
                                 "\" could not be set up: " + exception.what());
          return;
        }
        manager->mainMenuPanel_ = panel;
      });
  loaded->exceptionAction += [self](std::exception_ptr exception) {
    IdleTemplateGameManager* manager = self.get();
    if (manager == nullptr) return;
    try {
      std::rethrow_exception(exception);
    } catch (const std::exception& caught) {
      LogError(*manager, std::string("The main menu \"") + MainMenuSceneName + "\" could not be loaded: " + caught.what());
    } catch (...) {
      LogError(*manager, std::string("The main menu \"") + MainMenuSceneName + "\" could not be loaded");
    }
  };
  ui->ui::UiManager::Load<MainMenuPanel>(MainMenuSceneName, loaded, parentHandle, nullptr, false, true);
}

// ---- cross-promotion relay -------------------------------------------------------------------------

void IdleTemplateGameManager::OnCrossPromotionIsAvailable(const std::string& url, std::int32_t creativeId,
                                                          const std::string& linkUrl,
                                                          std::function<void()> impressionAction,
                                                          std::function<void()> clickedAction) {
  MainMenuPanel* panel = mainMenuPanel();
  if (panel == nullptr) return;
  framework::CacheUrl cacheUrl;
  try {
    cacheUrl = framework::CacheUrl(url, CrossPromotionCacheCategory, std::to_string(creativeId));
  } catch (const std::exception& exception) {
    LogError(*this, "The cross-promotion video " + url + " (creative " + std::to_string(creativeId) +
                        ") has no place in the download cache: " + exception.what());
    return;
  }
  if (cacheUrl.Empty()) {
    LogError(*this, "The cross-promotion video of creative " + std::to_string(creativeId) + " has no address");
    return;
  }
  try {
    panel->ShowCrossPromotion(cacheUrl, linkUrl, std::move(impressionAction), std::move(clickedAction));
  } catch (const ArgumentException& exception) {
    // The server's address is one the video player can neither play nor fetch.
    LogError(*this, "The cross-promotion video " + url + " (creative " + std::to_string(creativeId) +
                        ") was refused: " + exception.what());
  }
}

void IdleTemplateGameManager::OnCrossPromotionHasFinished() {
  if (MainMenuPanel* panel = mainMenuPanel()) panel->HideCrossPromotion();
}

}  // namespace tv::tmpl
