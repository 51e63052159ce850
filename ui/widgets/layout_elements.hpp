// The framework's layout elements: sizes given in screen pixels, in device
// points, or relative to a reference rectangle, and an element that grows and
// shrinks smoothly between contracted and expanded. Each keeps the toolkit
// element's authored fields and changes only what it reports.
#pragma once

#include <functional>
#include <limits>

#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/layout.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

// The smallest positive float: "nearly equal" in the layout rules below means
// closer than this, so only exact arrival counts.
inline constexpr float kLayoutEpsilon = std::numeric_limits<float>::denorm_min();

// How a scaled class derives its scale from a reference rectangle.
enum class ScaleMode { Unscaled = 0, Width = 1, Height = 2 };
TV_ENUM(ScaleMode, Unscaled, Width, Height)

// The reference's width or height over `targetSize`; 1 without a reference or
// for any other mode. Read afresh on every call (the reference may resize).
float LayoutScale(const platform::Ref<platform::RectTransform>& referenceTransform, ScaleMode mode, float targetSize);

// True when the screen is wider than tall (a square screen is portrait).
bool ScreenIsLandscape();

// Authored sizes in screen pixels, whatever the canvas scale.
class PixelLayoutElement : public platform::LayoutElement {
  TV_REFLECTABLE(PixelLayoutElement);

 public:
  PixelLayoutElement() = default;

  platform::Ref<platform::Canvas> canvas;

  // 1 over the canvas's scale factor (1 when the canvas is missing).
  virtual float Scale() const;

  float minWidth() const override { return minWidth_ * Scale(); }
  float minHeight() const override { return minHeight_ * Scale(); }
  float preferredWidth() const override { return preferredWidth_ * Scale(); }
  float preferredHeight() const override { return preferredHeight_ * Scale(); }
};

// Authored sizes in device points (160 per inch).
class PointLayoutElement : public PixelLayoutElement {
  TV_REFLECTABLE(PointLayoutElement);

 public:
  PointLayoutElement() = default;

  float devicePointDpi = 0;

  // Pixel scale times screen dpi over the point resolution. A device that
  // reports no density therefore gives size 0.
  float Scale() const override;

 protected:
  void OnEnable() override;

 private:
  float screenDpi_ = 0;
};

// Stands in for a notch; its fields only describe which one.
class IPhoneXNotchLayoutElement : public PointLayoutElement {
  TV_REFLECTABLE(IPhoneXNotchLayoutElement);

 public:
  enum class Placement { Top = 0, Bottom = 1 };
  TV_NESTED_ENUM(Placement, Top, Bottom)
  enum class Orientation { Portrait = 0, Landscape = 1 };
  TV_NESTED_ENUM(Orientation, Portrait, Landscape)

  IPhoneXNotchLayoutElement() = default;

  Placement placement = Placement::Top;
  Orientation orientation = Orientation::Portrait;
};

// Authored sizes relative to a reference rectangle.
class ScaledLayoutElement : public platform::LayoutElement {
  TV_REFLECTABLE(ScaledLayoutElement);

 public:
  using Mode = ScaleMode;
  ScaledLayoutElement() = default;

  platform::Ref<platform::RectTransform> referenceTransform;
  Mode mode = Mode::Unscaled;
  float targetSize = 1;

  float Scale() const { return LayoutScale(referenceTransform, mode, targetSize); }

  float minWidth() const override { return minWidth_ * Scale(); }
  float minHeight() const override { return minHeight_ * Scale(); }
  float preferredWidth() const override { return preferredWidth_ * Scale(); }
  float preferredHeight() const override { return preferredHeight_ * Scale(); }
};

// A scaled element that animates between contracted (expansion 0) and
// expanded (1); its sizes follow the expansion.
class ResizableLayoutElement : public ScaledLayoutElement {
  TV_REFLECTABLE(ResizableLayoutElement);

 public:
  using DeltaTimeFunction = std::function<float()>;
  ResizableLayoutElement() = default;

  // Raised with the target when a resize ends.
  platform::Event<float> ElementHasResized;
  // Raised with the current expansion on every other animated frame.
  platform::Event<float> ElementIsResizing;

  float expansion = 0;
  float targetExpansion = 0;
  float moveSpeed = 3;

  bool Active() const { return active_; }
  void set_Active(bool value) { active_ = value; }
  bool Expanded() const { return targetExpansion == 1; }

  // An empty function restores the engine's scaled frame time.
  void SetDeltaTimeFunction(DeltaTimeFunction function);
  // Grows from 0 (also from the middle of a contraction); nothing when already fully expanded.
  void Expand();
  // Shrinks from wherever the element is.
  void Contract();

  float minWidth() const override { return Expanding(minWidth_); }
  float minHeight() const override { return Expanding(minHeight_); }
  float preferredWidth() const override { return Expanding(preferredWidth_); }
  float preferredHeight() const override { return Expanding(preferredHeight_); }
  float flexibleWidth() const override { return flexibleWidth_ < 0 ? -1 : flexibleWidth_ * expansion; }
  float flexibleHeight() const override { return flexibleHeight_ < 0 ? -1 : flexibleHeight_ * expansion; }

  // One animation step (the per-frame hook runs it while active).
  virtual void Animate();

 protected:
  void OnCreate() override;
  void Tick() override;

 private:
  float Expanding(float authored) const {
    const float scaled = authored * Scale();
    return scaled < 0 ? -1 : scaled * expansion;
  }

  DeltaTimeFunction deltaTimeFunction;
  bool active_ = true;
};

}  // namespace tv::ui
