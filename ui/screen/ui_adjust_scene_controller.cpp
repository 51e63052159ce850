/*
 * Passes the display type and screen orientation to the adjust components of one scene. Creation
 * records the orientation, subscribes to the screen and collects the components; the start pass
 * and later ticks reuse that list. The screen listener just stores the new orientation, and Tick
 * compares it with the last one handled, so several turns within one frame cost at most one pass.
 */
#include "ui/screen/ui_adjust_scene_controller.hpp"

#include "framework/device/device_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/screen.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(UiAdjustSceneController, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(forceAdjustType)
  TV_RUNTIME_FIELD(lastRecordedScreenOrientation)
TV_TYPE_END

bool UiAdjustSceneController::DeviceIsIPhoneX() { return framework::DeviceHelper::IsIPhoneX(); }

void UiAdjustSceneController::OnCreate() {
  framework::FrameworkBehaviour::OnCreate();
  screen_ = &platform::Engine::Current().Device().Screen();
  currentOrientation_ = screen_->Orientation();
  screenListener_ = screen_->AddChangedListener(
      [this](const platform::Screen& changed) { currentOrientation_ = changed.Orientation(); });
  // Equal values here keep the first Tick from repeating the pass made by OnStart, unless the
  // screen has turned in between.
  lastRecordedScreenOrientation = currentOrientation_;
  CacheUiAdjustBehaviours();
}

void UiAdjustSceneController::OnDestroy() {
  // The screen was reached through the engine, so it is touched here just while an engine is
  // current.
  if (screen_ && platform::Engine::TryCurrent()) screen_->RemoveChangedListener(screenListener_);
  screen_ = nullptr;
  framework::FrameworkBehaviour::OnDestroy();
}

void UiAdjustSceneController::CacheUiAdjustBehaviours() {
  cachedUiAdjustComponents.clear();
  platform::Scene* scene = sceneObject().scene();
  if (!scene) return;
  std::vector<UiAdjustComponent*> found;
  for (std::size_t i = 0; i < scene->rootCount(); ++i) {
    scene->GetRoot(i)->GetComponentsInChildren(found);
    for (UiAdjustComponent* component : found) cachedUiAdjustComponents.emplace_back(component);
  }
}

void UiAdjustSceneController::OnStart() { RefreshUiPositions(); }

void UiAdjustSceneController::Tick() {
  if (currentOrientation_ == lastRecordedScreenOrientation) return;
  RefreshUiPositions();
  // Recorded even when the refresh returned early, so a device that needs no adjusting makes the
  // attempt once per turn instead of on each frame.
  lastRecordedScreenOrientation = currentOrientation_;
}

void UiAdjustSceneController::RefreshUiPositions() {
  UiAdjustDisplayType adjustType = forceAdjustType;
  if (adjustType == UiAdjustDisplayType::None) {
    if (!DeviceIsIPhoneX()) return;
    adjustType = UiAdjustDisplayType::iPhoneX;
  }
  AdjustUiPositions(adjustType, currentOrientation_);
}

void UiAdjustSceneController::AdjustUiPositions(UiAdjustDisplayType adjustType,
                                                platform::ScreenOrientation screenOrientation) {
  for (const platform::Ref<UiAdjustComponent>& component : cachedUiAdjustComponents) {
    // A component destroyed since the controller collected it is passed over.
    if (UiAdjustComponent* live = component.get()) live->AdjustUi(adjustType, screenOrientation);
  }
}

}  // namespace tv::ui
