// The template's UI manager: it translates through the template's data
// manager and keeps template panels loaded between a close and the next load
// of the same name, so a menu that opens often keeps its scene and data.
//
//   ui.Load<ShopPanel, ShopPanel::Data>("uiscene_shop", gameManager, data, operation);
//   ui.Close(panel);   // a template panel: OnClose(true), its scene hidden, still registered
//
// Panels of other kinds load through UiManager::Load and close as the base
// closes them. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/assets/asset_manager.hpp"
#include "framework/execution/default_asynchronous_operation.hpp"
#include "platform/core/errors.hpp"
#include "platform/engine/object.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::tmpl {

class BaseTemplateGameManager;
class TemplateDataManager;

class TemplateUiManager final : public ui::UiManager {
  TV_REFLECTABLE(TemplateUiManager);

 public:
  // Panel<> is the base of every template panel; Panel<TData> is set up with a data record.
  template <class TData = void>
  class Panel;
  // Marker of the records a Panel<TData> is set up with.
  class IPanelData;

  template <class TPanel>
  using SetupAction = std::function<void(const std::shared_ptr<TPanel>&, bool recycled)>;
  template <class TPanel>
  using PanelOperation = std::shared_ptr<framework::IAsynchronousOperation<std::shared_ptr<TPanel>>>;

  static const std::string LogCategory;

  TemplateUiManager();
  ~TemplateUiManager() override;

  // The manager translates through the data manager from now on.
  void SetDataMananger(TemplateDataManager* dataManager);

  // A template panel gets OnClose(true) and its scene is hidden; it stays
  // loaded and registered under its name. Any other panel closes as the base
  // closes it.
  void Close(const std::shared_ptr<ui::UiManager::Panel>& panel) override;

  using ui::UiManager::Load;

  // Loads (or takes back) the panel and calls its Setup(recycled, gameManager, data).
  template <class TPanel, class TData>
  std::shared_ptr<framework::IAssetHandle> Load(const std::string& panelName, BaseTemplateGameManager* gameManager,
                                                TData data, PanelOperation<TPanel> asynchronousOperation,
                                                const std::shared_ptr<framework::IAssetHandle>& parentHandle = nullptr,
                                                std::function<void()> finaliseAction = nullptr,
                                                bool persistLoadedScene = false) {
    return LoadWithSetup<TPanel>(
        panelName, std::move(asynchronousOperation), parentHandle, std::move(finaliseAction), persistLoadedScene,
        SetupAction<TPanel>([gameManager, data = std::move(data)](const std::shared_ptr<TPanel>& panel, bool recycled) {
          panel->Setup(recycled, gameManager, data);
        }));
  }

  // Loads (or takes back) the panel and calls its Setup(recycled, gameManager).
  template <class TPanel>
  std::shared_ptr<framework::IAssetHandle> Load(const std::string& panelName, BaseTemplateGameManager* gameManager,
                                                PanelOperation<TPanel> asynchronousOperation,
                                                const std::shared_ptr<framework::IAssetHandle>& parentHandle = nullptr,
                                                std::function<void()> finaliseAction = nullptr,
                                                bool persistLoadedScene = false) {
    return LoadWithSetup<TPanel>(panelName, std::move(asynchronousOperation), parentHandle, std::move(finaliseAction),
                                 persistLoadedScene,
                                 SetupAction<TPanel>([gameManager](const std::shared_ptr<TPanel>& panel, bool recycled) {
                                   panel->Setup(recycled, gameManager);
                                 }));
  }

  // Loads the panel, or takes back the one already loaded under the name, and
  // runs the setup action with it (recycled: whether it was taken back) before
  // the operation completes. A panel loaded under the name as another type is
  // an InvalidOperationException.
  template <class TPanel, class F>
    requires std::is_invocable_v<F&, const std::shared_ptr<TPanel>&, bool>
  std::shared_ptr<framework::IAssetHandle> Load(const std::string& panelName,
                                                PanelOperation<TPanel> asynchronousOperation,
                                                const std::shared_ptr<framework::IAssetHandle>& parentHandle,
                                                std::function<void()> finaliseAction, bool persistLoadedScene,
                                                F&& setupAction) {
    return LoadWithSetup<TPanel>(panelName, std::move(asynchronousOperation), parentHandle, std::move(finaliseAction),
                                 persistLoadedScene, SetupAction<TPanel>(std::forward<F>(setupAction)));
  }

  // Whether a panel is registered under the name (open or recycled).
  bool IsPanelLoaded(const std::string& panelName) const;

  // The default assets (the greyscale material), once.
  void OnLoadSceneAssets(const std::shared_ptr<framework::IAssetHandle>& parentHandle) override;

 private:
  template <class TPanel>
  std::shared_ptr<framework::IAssetHandle> LoadWithSetup(const std::string& panelName,
                                                         PanelOperation<TPanel> asynchronousOperation,
                                                         const std::shared_ptr<framework::IAssetHandle>& parentHandle,
                                                         std::function<void()> finaliseAction,
                                                         bool persistLoadedScene, SetupAction<TPanel> setupAction);

  [[noreturn]] static void ThrowLoadedAsAnother(const ui::UiManager::Panel& loaded, const std::type_info& requested);
};

class TemplateUiManager::IPanelData {
 public:
  virtual ~IPanelData() = default;
};

template <>
class TemplateUiManager::Panel<void> : public ui::UiManager::Panel {
 public:
  using ui::UiManager::Panel::Panel;

  // Every load, fresh or recycled, before the load's operation completes.
  virtual void Setup(bool recycled, BaseTemplateGameManager* gameManager) = 0;
  // At every close through the template's manager (recycle: it stays loaded).
  virtual void OnClose(bool recycle) = 0;
};

template <class TData>
class TemplateUiManager::Panel : public TemplateUiManager::Panel<void> {
 public:
  using TemplateUiManager::Panel<void>::Panel;

  // This kind is set up with its data: InvalidOperationException.
  void Setup(bool recycled, BaseTemplateGameManager* gameManager) final {
    (void)recycled, (void)gameManager;
    throw InvalidOperationException("This method must not be called");
  }
  virtual void Setup(bool recycled, BaseTemplateGameManager* gameManager, const TData& data) = 0;
};

template <class TPanel>
std::shared_ptr<framework::IAssetHandle> TemplateUiManager::LoadWithSetup(
    const std::string& panelName, PanelOperation<TPanel> asynchronousOperation,
    const std::shared_ptr<framework::IAssetHandle>& parentHandle, std::function<void()> finaliseAction,
    bool persistLoadedScene, SetupAction<TPanel> setupAction) {
  static_assert(std::is_base_of_v<Panel<>, TPanel>, "a template panel derives from TemplateUiManager::Panel<>");
  if (!asynchronousOperation) throw ArgumentNullException("asynchronousOperation");
  if (IsPanelLoaded(panelName)) {
    std::shared_ptr<ui::UiManager::Panel> loaded = GetPanelByName(panelName);
    std::shared_ptr<TPanel> panel = std::dynamic_pointer_cast<TPanel>(loaded);
    if (!panel) ThrowLoadedAsAnother(*loaded, typeid(TPanel));
    // Recycled: nothing loads, but the caller still gets a handle that
    // finalises, a frame later, like any load's.
    auto group = std::make_shared<framework::DefaultAsynchronousOperation<>>(
        [panel, setupAction, asynchronousOperation] {
          setupAction(panel, true);
          panel->SceneSetActive(true);
          asynchronousOperation->OnComplete(panel);
        },
        asynchronousOperation);
    return AssetManager()->CreateAssetLoadGroup(group, parentHandle, std::move(finaliseAction), persistLoadedScene);
  }
  auto created = std::make_shared<framework::DefaultAsynchronousOperation<std::shared_ptr<TPanel>>>(
      [setupAction, asynchronousOperation](const std::shared_ptr<TPanel>& panel) {
        setupAction(panel, false);
        asynchronousOperation->OnComplete(panel);
      },
      asynchronousOperation);
  return ui::UiManager::Load<TPanel>(panelName, created, parentHandle, std::move(finaliseAction), persistLoadedScene,
                                     true);
}

}  // namespace tv::tmpl
