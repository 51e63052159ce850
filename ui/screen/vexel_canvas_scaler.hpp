// A canvas scaler whose scale-with-screen-size factor is corrected by the
// screen's physical size: the usual factor times a multiplier read from a
// curve over the diagonal in inches, so a tablet shows the UI larger than a
// phone of the same pixel count. Concrete scalers supply the defaults.
#pragma once

#include "platform/anim/curve.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/uikit/canvas_scaler.hpp"

namespace tv::ui {

class VexelCanvasScaler : public platform::CanvasScaler {
  TV_REFLECTABLE(VexelCanvasScaler);

 public:
  struct ScaleValues {
    TV_REFLECTABLE(ScaleValues);

   public:
    ScaleValues() = default;
    ScaleValues(float minScreenSize_, float scaleMultiplierForMinScreenSize_, float maxScreenSize_,
                float scaleMultiplierForMaxScreenSize_, float referenceScreenSize_);

    float minScreenSize = 0;
    float scaleMultiplierForMinScreenSize = 0;
    float maxScreenSize = 0;
    float scaleMultiplierForMaxScreenSize = 0;
    // The size whose multiplier is 1.
    float referenceScreenSize = 0;
  };

  static constexpr float kLogBase = 2;

  bool adjustScaleFromPhysicalScreenSize = true;
  bool setupWithDefaultValuesOnAwake = true;
  platform::Curve scaleScreenSizeCurve;

  virtual ScaleValues DefaultScaleValues() const = 0;
  virtual platform::Vector2 DefaultReferenceResolution() const = 0;

  static platform::Vector2 ScreenResolution();
  static float PhysicalScreenSizeInInches();

  // Scale-with-screen-size mode, the curve from the defaults and the
  // default reference resolution.
  void SetDefaultScaleValues();
  // Three keys with flat tangents; outside the first and last the curve holds
  // their values.
  platform::Curve GetScaleCurveFromDefaultValues() const;

  void HandleScaleWithScreenSize() override;

 protected:
  VexelCanvasScaler() = default;
  void OnCreate() override;

 private:
  // The density is fixed for a device, so the diagonal in inches changes only
  // with the resolution; reading the density every frame would be logged by
  // the device layer each time.
  float CachedPhysicalScreenSize();

  platform::Vector2 cachedResolution_{-1, -1};
  float cachedPhysicalScreenSize_ = 0;
};

}  // namespace tv::ui
