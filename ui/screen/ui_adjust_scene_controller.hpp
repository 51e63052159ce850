// Runs the adjust components of its scene: once at start and again whenever
// the screen turns. The components are collected once, when the controller is
// created; components added to the scene later are not adjusted.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/device/device_config.hpp"
#include "platform/engine/object.hpp"
#include "ui/screen/ui_adjust.hpp"

namespace tv::platform {
class Screen;
}

namespace tv::ui {

class UiAdjustSceneController : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(UiAdjustSceneController);

 public:
  UiAdjustSceneController() = default;

  UiAdjustDisplayType forceAdjustType = UiAdjustDisplayType::None;
  platform::ScreenOrientation lastRecordedScreenOrientation = platform::ScreenOrientation::Portrait;
  std::vector<platform::Ref<UiAdjustComponent>> cachedUiAdjustComponents;

  static bool DeviceIsIPhoneX();

  // With no forced type and no notched device, nothing is touched, not even
  // restored to its unadjusted value.
  void RefreshUiPositions();
  void AdjustUiPositions(UiAdjustDisplayType adjustType, platform::ScreenOrientation screenOrientation);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Tick() override;
  void OnDestroy() override;

 private:
  void CacheUiAdjustBehaviours();

  // Kept up to date by the screen's change listener, so the per-frame check
  // reads a field instead of querying the device.
  platform::ScreenOrientation currentOrientation_ = platform::ScreenOrientation::Portrait;
  platform::Screen* screen_ = nullptr;
  std::uint64_t screenListener_ = 0;
};

}  // namespace tv::ui
