/*
 * Turns screen size into the canvas scale factor in two parts: a ratio of pixels to the reference
 * resolution, and a multiplier looked up by physical size. On creation the concrete scaler's
 * defaults can fill in the mode, curve and reference, and HandleScaleWithScreenSize reads those
 * same settings when it computes the factor. The physical size is measured again only when the
 * resolution differs from the cached one.
 */
#include "ui/screen/vexel_canvas_scaler.hpp"

#include <algorithm>
#include <cmath>

#include "framework/maths/screen_size_helper.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(VexelCanvasScaler::ScaleValues, void, "Tarvolin.UI", TV_STRUCT, TV_NESTED_IN(VexelCanvasScaler))
  TV_FIELD(minScreenSize)
  TV_FIELD(scaleMultiplierForMinScreenSize)
  TV_FIELD(maxScreenSize)
  TV_FIELD(scaleMultiplierForMaxScreenSize)
  TV_FIELD(referenceScreenSize)
TV_TYPE_END

TV_TYPE(VexelCanvasScaler, platform::CanvasScaler, "Tarvolin.UI")
  TV_FIELD(adjustScaleFromPhysicalScreenSize)
  TV_FIELD(setupWithDefaultValuesOnAwake)
  TV_FIELD(scaleScreenSizeCurve)
TV_TYPE_END

VexelCanvasScaler::ScaleValues::ScaleValues(float minScreenSize_, float scaleMultiplierForMinScreenSize_,
                                            float maxScreenSize_, float scaleMultiplierForMaxScreenSize_,
                                            float referenceScreenSize_)
    : minScreenSize(minScreenSize_),
      scaleMultiplierForMinScreenSize(scaleMultiplierForMinScreenSize_),
      maxScreenSize(maxScreenSize_),
      scaleMultiplierForMaxScreenSize(scaleMultiplierForMaxScreenSize_),
      referenceScreenSize(referenceScreenSize_) {}

platform::Vector2 VexelCanvasScaler::ScreenResolution() { return framework::ScreenSizeHelper::ScreenResolution(); }

float VexelCanvasScaler::PhysicalScreenSizeInInches() {
  return framework::ScreenSizeHelper::PhysicalScreenSizeInInches();
}

float VexelCanvasScaler::CachedPhysicalScreenSize() {
  const platform::Vector2 resolution = ScreenResolution();
  // The cache starts at a resolution of -1 by -1, which no real screen has, so the first call
  // measures.
  if (resolution != cachedResolution_) {
    cachedResolution_ = resolution;
    cachedPhysicalScreenSize_ = PhysicalScreenSizeInInches();
  }
  return cachedPhysicalScreenSize_;
}

void VexelCanvasScaler::OnCreate() {
  platform::CanvasScaler::OnCreate();
  // With the flag on, a scale mode, curve and reference resolution authored on the component are
  // replaced by the defaults.
  if (setupWithDefaultValuesOnAwake) SetDefaultScaleValues();
}

void VexelCanvasScaler::SetDefaultScaleValues() {
  set_uiScaleMode(platform::ScaleMode::ScaleWithScreenSize);
  scaleScreenSizeCurve = GetScaleCurveFromDefaultValues();
  set_referenceResolution(DefaultReferenceResolution());
}

platform::Curve VexelCanvasScaler::GetScaleCurveFromDefaultValues() const {
  const ScaleValues v = DefaultScaleValues();
  // Listed in order of size, which assumes a minimum below the reference and a reference below the
  // maximum.
  platform::Curve curve({platform::Keyframe(v.minScreenSize, v.scaleMultiplierForMinScreenSize, 0, 0),
                         platform::Keyframe(v.referenceScreenSize, 1, 0, 0),
                         platform::Keyframe(v.maxScreenSize, v.scaleMultiplierForMaxScreenSize, 0, 0)});
  curve.preWrapMode = platform::CurveWrapMode::Clamp;
  curve.postWrapMode = platform::CurveWrapMode::Clamp;
  return curve;
}

void VexelCanvasScaler::HandleScaleWithScreenSize() {
  if (!adjustScaleFromPhysicalScreenSize) {
    platform::CanvasScaler::HandleScaleWithScreenSize();
    return;
  }
  const platform::Vector2 screen = screenSize();
  const platform::Vector2 reference = referenceResolution();
  float factor = 0;
  // A screen or reference of no size has no ratio; the canvas keeps scale 1
  // rather than taking an infinite or undefined factor.
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) {
    factor = 1;
  } else {
    switch (screenMatchMode()) {
    case platform::ScreenMatchMode::MatchWidthOrHeight: {
      // Blending the logarithms makes doubling and halving cancel out. With a width ratio of 2, a
      // height ratio of 0.5 and a match of 0.5, the logs are 1 and -1, the blend is 0 and the
      // factor is 1; averaging the ratios themselves would give 1.25.
      const float logWidth = std::log(screen.x / reference.x) / std::log(kLogBase);
      const float logHeight = std::log(screen.y / reference.y) / std::log(kLogBase);
      const float blended = logWidth + (logHeight - logWidth) * matchWidthOrHeight();
      factor = std::pow(kLogBase, blended);
      break;
    }
    // With ratios of 2 across and 1.5 down, Expand takes 1.5 and Shrink takes 2.
    case platform::ScreenMatchMode::Expand:
      factor = std::min(screen.x / reference.x, screen.y / reference.y);
      break;
    case platform::ScreenMatchMode::Shrink:
      factor = std::max(screen.x / reference.x, screen.y / reference.y);
      break;
  }
  }
  // The multiplier applies to the fallback factor of 1 as well.
  const float multiplier = scaleScreenSizeCurve.Evaluate(CachedPhysicalScreenSize());
  SetScaleFactor(factor * multiplier);
  SetReferencePixelsPerUnit(referencePixelsPerUnit());
}

}  // namespace tv::ui
