// Sets its canvas's scale factor from the screen each frame: a constant
// factor, or one that makes a reference resolution fit the screen (width and
// height blended on a logarithmic scale, so a screen twice as wide and half
// as tall as the reference scales by 1 at an even match).
#pragma once

#include <algorithm>

#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/component.hpp"

namespace tv::platform {

class Canvas;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
TV_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize)
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
TV_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)
// The unit a physical-size canvas measures in.
enum class Unit { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };
TV_ENUM(Unit, Centimeters, Millimeters, Inches, Points, Picas)

class CanvasScaler : public Behaviour {
  TV_REFLECTABLE(CanvasScaler);

 public:
  CanvasScaler() = default;

  ScaleMode uiScaleMode() const { return uiScaleMode_; }
  void set_uiScaleMode(ScaleMode v) { uiScaleMode_ = v; }
  float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
  void set_referencePixelsPerUnit(float v) { referencePixelsPerUnit_ = v; }
  float scaleFactor() const { return scaleFactor_; }
  void set_scaleFactor(float v) { scaleFactor_ = v; }
  Vector2 referenceResolution() const { return referenceResolution_; }
  void set_referenceResolution(Vector2 v) { referenceResolution_ = v; }
  ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
  void set_screenMatchMode(ScreenMatchMode v) { screenMatchMode_ = v; }
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void set_matchWidthOrHeight(float v) { matchWidthOrHeight_ = v; }
  float defaultSpriteDPI() const { return defaultSpriteDPI_; }
  void set_defaultSpriteDPI(float v) { defaultSpriteDPI_ = std::max(1.0f, v); }
  float fallbackScreenDPI() const { return fallbackScreenDPI_; }
  void set_fallbackScreenDPI(float v) { fallbackScreenDPI_ = v; }
  Unit physicalUnit() const { return physicalUnit_; }
  void set_physicalUnit(Unit v) { physicalUnit_ = v; }
  // Dots of the unit per inch (72 points, 2.54 centimetres...).
  static float UnitsPerInch(Unit unit);
  // The screen's density, or the fallback when the device reports none.
  float screenDpi() const;

  // One scaling step now (run every frame while enabled).
  virtual void Handle();
  virtual void HandleConstantPixelSize();
  virtual void HandleScaleWithScreenSize();
  virtual void HandleConstantPhysicalSize();
  // The factor the reference resolution needs on a screen of that size.
  virtual float ScaleForScreenSize(Vector2 screenSize) const;

  // The screen size the scaler sees (the canvas's display).
  Vector2 screenSize() const;
  Canvas* canvas() const;

 protected:
  void SetScaleFactor(float factor);
  void SetReferencePixelsPerUnit(float value);
  void OnEnable() override { Handle(); }
  void OnDisable() override;
  void Tick() override { Handle(); }

  ScaleMode uiScaleMode_ = ScaleMode::ConstantPixelSize;
  float referencePixelsPerUnit_ = 100;
  float scaleFactor_ = 1;
  Vector2 referenceResolution_{800, 600};
  ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight_ = 0;
  Unit physicalUnit_ = Unit::Points;
  float fallbackScreenDPI_ = 96;
  float defaultSpriteDPI_ = 96;
};

}  // namespace tv::platform
