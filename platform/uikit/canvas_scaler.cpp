/*
 * Works out a scale factor and a reference pixel density and pushes both to the Canvas on the same
 * object. Handle runs on enabling and on each tick and picks the handler for the current mode; the
 * handlers write through two setters that do nothing when there is no canvas. The scaler's own
 * scaleFactor is an input to the constant pixel mode, while the result lives on the canvas.
 */
#include "platform/uikit/canvas_scaler.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/toolkit_state.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::CanvasScaler, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&CanvasScaler::uiScaleMode_>("uiScaleMode", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::referencePixelsPerUnit_>("referencePixelsPerUnit", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::scaleFactor_>("scaleFactor", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::referenceResolution_>("referenceResolution", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::screenMatchMode_>("screenMatchMode", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::matchWidthOrHeight_>("matchWidthOrHeight", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::physicalUnit_>("physicalUnit", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::fallbackScreenDPI_>("fallbackScreenDPI", TV_PRIVATE);
  tv_b_.template Field<&CanvasScaler::defaultSpriteDPI_>("defaultSpriteDPI", TV_PRIVATE);
TV_TYPE_END

Canvas* CanvasScaler::canvas() const { return sceneObject().GetComponent<Canvas>(); }

Vector2 CanvasScaler::screenSize() const {
  UiToolkitState* state = UiToolkitState::Current();
  // A zero size makes ScaleForScreenSize fall back to 1.
  if (!state) return {0, 0};
  return {static_cast<float>(state->screenWidth()), static_cast<float>(state->screenHeight())};
}

void CanvasScaler::Handle() {
  Canvas* c = canvas();
  // A nested canvas is left alone, as it already lies inside its root's scaled space.
  if (!c || !c->isRootCanvas()) return;
  if (c->renderMode() == RenderMode::WorldSpace) return;
  switch (uiScaleMode_) {
    case ScaleMode::ConstantPixelSize: HandleConstantPixelSize(); break;
    case ScaleMode::ScaleWithScreenSize: HandleScaleWithScreenSize(); break;
    case ScaleMode::ConstantPhysicalSize: HandleConstantPhysicalSize(); break;
  }
}

void CanvasScaler::HandleConstantPixelSize() {
  SetScaleFactor(scaleFactor_);
  SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

float CanvasScaler::ScaleForScreenSize(Vector2 screen) const {
  // Rules out division by zero here and the logarithm of zero or a negative ratio below.
  if (referenceResolution_.x <= 0 || referenceResolution_.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float sx = screen.x / referenceResolution_.x;
  const float sy = screen.y / referenceResolution_.y;
  switch (screenMatchMode_) {
    // The smaller ratio lets the whole reference area fit; the larger one fills the screen. A
    // 1600x600 screen against 800x600 has ratios 2 and 1, so Expand gives 1 and Shrink 2.
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // Blending the logarithms keeps the blend symmetric between growing and shrinking.
  const float logWidth = std::log2(sx);
  const float logHeight = std::log2(sy);
  const float t = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
  // With ratios 2 and 1 and a match of 0.5, the logarithms 1 and 0 blend to 0.5, giving about
  // 1.41. A match of 0 follows the width alone, 1 the height alone.
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

void CanvasScaler::HandleScaleWithScreenSize() {
  SetScaleFactor(ScaleForScreenSize(screenSize()));
  SetReferencePixelsPerUnit(referencePixelsPerUnit_);
}

float CanvasScaler::UnitsPerInch(Unit unit) {
  switch (unit) {
    case Unit::Centimeters: return 2.54f;
    case Unit::Millimeters: return 25.4f;
    case Unit::Inches: return 1;
    case Unit::Points: return 72;
    case Unit::Picas: return 6;
  }
  return 1;
}

float CanvasScaler::screenDpi() const {
  UiToolkitState* state = UiToolkitState::Current();
  const float dpi = state ? state->screenDpi() : 0;
  return dpi == 0 ? fallbackScreenDPI_ : dpi;
}

void CanvasScaler::HandleConstantPhysicalSize() {
  const float target = UnitsPerInch(physicalUnit_);
  // At 96 dots per inch and 72 points per inch, one canvas unit becomes 1.33 pixels.
  SetScaleFactor(screenDpi() / target);
  // Rescales the density to the chosen unit: 100 with points and a sprite density of 96 becomes
  // 75.
  SetReferencePixelsPerUnit(referencePixelsPerUnit_ * target / std::max(1.0f, defaultSpriteDPI_));
}

void CanvasScaler::SetScaleFactor(float factor) {
  Canvas* c = canvas();
  // The canvas refits its rectangle whenever its factor is set, so an equal value is dropped here
  // to keep unchanged ticks cheap.
  if (c && c->scaleFactor() != factor) c->set_scaleFactor(factor);
}

void CanvasScaler::SetReferencePixelsPerUnit(float value) {
  if (Canvas* c = canvas()) c->set_referencePixelsPerUnit(value);
}

void CanvasScaler::OnDisable() {
  // Puts back the values a Canvas starts with, not those it had before the scaler was enabled.
  SetScaleFactor(1);
  SetReferencePixelsPerUnit(100);
}

}  // namespace tv::platform
