// Per-component corrections for a display type and a screen orientation:
// each component remembers the value its target had when it was created and,
// when told to adjust, goes back to that value and applies the first authored
// entry that matches. Adjusting twice therefore never compounds.
#pragma once

#include <span>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/device/device_config.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/canvas_scaler.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/elements/ui_animate_populator.hpp"

namespace tv::platform {
// Authored entries store the orientation by name.
TV_ENUM(ScreenOrientation, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight)
}  // namespace tv::platform

namespace tv::ui {

enum class UiAdjustDisplayType { None = 0, iPhoneX = 1 };
TV_ENUM(UiAdjustDisplayType, None, iPhoneX)

class UiAdjustComponent : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(UiAdjustComponent);

 public:
  virtual void AdjustUi(UiAdjustDisplayType adjustType, platform::ScreenOrientation screenOrientation) = 0;

 protected:
  UiAdjustComponent() = default;
};

// One authored correction of a value of type TAdjust.
template <class TAdjust>
struct UiAdjustInfo {
  UiAdjustDisplayType adjustType = UiAdjustDisplayType::iPhoneX;
  platform::ScreenOrientation screenOrientation = platform::ScreenOrientation::Portrait;
  TAdjust adjustDelta{};
};

template <class TAdjust>
class UiAdjustGeneric : public UiAdjustComponent {
 public:
  using AdjustInfo = UiAdjustInfo<TAdjust>;

  TAdjust unadjustedValue{};

  void AdjustUi(UiAdjustDisplayType adjustType, platform::ScreenOrientation screenOrientation) override {
    SetUiValue(unadjustedValue);
    for (const AdjustInfo& info : AdjustInfos()) {
      if (info.adjustType == adjustType && info.screenOrientation == screenOrientation) {
        ApplyAdjustDelta(info.adjustDelta);
        return;
      }
    }
  }
  virtual std::span<const AdjustInfo> AdjustInfos() const = 0;
  virtual void CacheUiComponent() = 0;
  virtual TAdjust CurrentUiValue() const = 0;
  virtual void SetUiValue(const TAdjust& value) = 0;
  virtual void ApplyAdjustDelta(const TAdjust& delta) = 0;

 protected:
  UiAdjustGeneric() = default;
  void OnCreate() override {
    UiAdjustComponent::OnCreate();
    CacheUiComponent();
    unadjustedValue = CurrentUiValue();
  }
};

// An inset of each edge of a rectangle from its anchors.
struct AnchorInfo {
  TV_REFLECTABLE(AnchorInfo);

 public:
  AnchorInfo() = default;
  AnchorInfo(float left_, float right_, float top_, float bottom_)
      : left(left_), right(right_), top(top_), bottom(bottom_) {}

  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  friend bool operator==(const AnchorInfo&, const AnchorInfo&) = default;
};

TV_DECLARE_EXTERNAL_TYPE(UiAdjustInfo<float>);
TV_DECLARE_EXTERNAL_TYPE(UiAdjustInfo<platform::Vector3>);
TV_DECLARE_EXTERNAL_TYPE(UiAdjustInfo<AnchorInfo>);
TV_DECLARE_EXTERNAL_TYPE(UiAdjustInfo<platform::AssetRef<platform::AnimationClip>>);

class UiAdjustFloat : public UiAdjustGeneric<float> {
  TV_REFLECTABLE(UiAdjustFloat);

 public:
  using AdjustInfoFloat = UiAdjustInfo<float>;

  std::vector<AdjustInfoFloat> adjustInfos;

  std::span<const AdjustInfo> AdjustInfos() const override { return adjustInfos; }

 protected:
  UiAdjustFloat() = default;
};

class UiAdjustVector3 : public UiAdjustGeneric<platform::Vector3> {
  TV_REFLECTABLE(UiAdjustVector3);

 public:
  using AdjustInfoVector3 = UiAdjustInfo<platform::Vector3>;

  std::vector<AdjustInfoVector3> adjustInfos;

  std::span<const AdjustInfo> AdjustInfos() const override { return adjustInfos; }

 protected:
  UiAdjustVector3() = default;
};

// The members below require their target on their own object.

class UiAdjustAnchoredPosition : public UiAdjustVector3 {
  TV_REFLECTABLE(UiAdjustAnchoredPosition);

 public:
  UiAdjustAnchoredPosition() = default;

  void CacheUiComponent() override;
  platform::Vector3 CurrentUiValue() const override;
  void SetUiValue(const platform::Vector3& value) override;
  void ApplyAdjustDelta(const platform::Vector3& delta) override;

 private:
  platform::Ref<platform::RectTransform> rectTransform_;
};

class UiAdjustLocalPosition : public UiAdjustVector3 {
  TV_REFLECTABLE(UiAdjustLocalPosition);

 public:
  UiAdjustLocalPosition() = default;

  void CacheUiComponent() override;
  platform::Vector3 CurrentUiValue() const override;
  void SetUiValue(const platform::Vector3& value) override;
  void ApplyAdjustDelta(const platform::Vector3& delta) override;

 private:
  platform::Ref<platform::RectTransform> rectTransform_;
};

class UiAdjustRectHeight : public UiAdjustFloat {
  TV_REFLECTABLE(UiAdjustRectHeight);

 public:
  UiAdjustRectHeight() = default;

  void CacheUiComponent() override;
  float CurrentUiValue() const override;
  void SetUiValue(const float& value) override;
  void ApplyAdjustDelta(const float& delta) override;

 private:
  platform::Ref<platform::RectTransform> rectTransform_;
};

class UiAdjustCanvasScalerWidthHeightMatch : public UiAdjustFloat {
  TV_REFLECTABLE(UiAdjustCanvasScalerWidthHeightMatch);

 public:
  UiAdjustCanvasScalerWidthHeightMatch() = default;

  void CacheUiComponent() override;
  float CurrentUiValue() const override;
  void SetUiValue(const float& value) override;
  // The match becomes the delta: a match is a blend weight, so adding to it
  // would leave its range.
  void ApplyAdjustDelta(const float& delta) override;

 private:
  platform::Ref<platform::CanvasScaler> canvasScaler_;
};

class UiAdjustUiAnchor : public UiAdjustGeneric<AnchorInfo> {
  TV_REFLECTABLE(UiAdjustUiAnchor);

 public:
  using AdjustInfoAnchor = UiAdjustInfo<AnchorInfo>;

  UiAdjustUiAnchor() = default;

  std::vector<AdjustInfoAnchor> adjustInfos;

  std::span<const AdjustInfo> AdjustInfos() const override { return adjustInfos; }
  void CacheUiComponent() override;
  // left and bottom from the lower-left offset, right and top from the upper-right one.
  AnchorInfo CurrentUiValue() const override;
  void SetUiValue(const AnchorInfo& value) override;
  void ApplyAdjustDelta(const AnchorInfo& delta) override;

 private:
  platform::Ref<platform::RectTransform> rectTransform_;
};

// Swaps the clip a legacy animation plays and puts it at the point the animate
// populator beside it has reached, so a swap mid-animation shows no jump.
class UiAdjustAnimation : public UiAdjustGeneric<platform::AssetRef<platform::AnimationClip>> {
  TV_REFLECTABLE(UiAdjustAnimation);

 public:
  using AdjustInfoAnimationClip = UiAdjustInfo<platform::AssetRef<platform::AnimationClip>>;

  UiAdjustAnimation() = default;

  std::vector<AdjustInfoAnimationClip> adjustInfos;

  std::span<const AdjustInfo> AdjustInfos() const override { return adjustInfos; }
  void CacheUiComponent() override;
  platform::AssetRef<platform::AnimationClip> CurrentUiValue() const override;
  void SetUiValue(const platform::AssetRef<platform::AnimationClip>& value) override;
  void ApplyAdjustDelta(const platform::AssetRef<platform::AnimationClip>& delta) override;

 private:
  platform::Ref<platform::ClipPlayer> animation_;
  platform::Ref<UiAnimatePopulator> populator_;
};

}  // namespace tv::ui
