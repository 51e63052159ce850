/*
 * Turns authored layout sizes into reported ones by multiplying with a scale worked out whenever a
 * size is asked for. Point sizes also depend on device densities, which are sampled on enabling.
 * The resizable element adds an expansion factor: Expand and Contract set a target and wake it,
 * and Tick then steps towards that target, raising events and marking the layout dirty, until it
 * arrives and goes idle.
 */
#include "ui/widgets/layout_elements.hpp"

#include <algorithm>
#include <cmath>

#include "framework/device/device_helper.hpp"
#include "framework/maths/screen_size_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/uikit/toolkit_state.hpp"

namespace tv::ui {

TV_TYPE(PixelLayoutElement, platform::LayoutElement, "Tarvolin.UI")
  TV_FIELD(canvas)
TV_TYPE_END

TV_TYPE(PointLayoutElement, PixelLayoutElement, "Tarvolin.UI")
  TV_FIELD(devicePointDpi)
TV_TYPE_END

TV_TYPE(IPhoneXNotchLayoutElement, PointLayoutElement, "Tarvolin.UI")
  TV_FIELD(placement)
  TV_FIELD(orientation)
TV_TYPE_END

TV_TYPE(ScaledLayoutElement, platform::LayoutElement, "Tarvolin.UI")
  TV_FIELD(referenceTransform)
  TV_FIELD(mode)
  TV_FIELD(targetSize)
TV_TYPE_END

TV_TYPE(ResizableLayoutElement, ScaledLayoutElement, "Tarvolin.UI")
  TV_FIELD(expansion)
  TV_FIELD(targetExpansion)
  TV_FIELD(moveSpeed)
TV_TYPE_END

float LayoutScale(const platform::Ref<platform::RectTransform>& referenceTransform, ScaleMode mode, float targetSize) {
  const platform::RectTransform* reference = referenceTransform.get();
  if (!reference) return 1;
  switch (mode) {
    // A reference 300 wide with a target size of 200 gives 1.5.
    case ScaleMode::Width: return reference->rect().width / targetSize;
    case ScaleMode::Height: return reference->rect().height / targetSize;
    case ScaleMode::Unscaled: break;
  }
  return 1;
}

bool ScreenIsLandscape() {
  // The toolkit keeps the screen size it was told; asking the device would
  // journal a question on every layout pass.
  if (platform::UiToolkitState* state = platform::UiToolkitState::Current()) {
    return state->screenWidth() > state->screenHeight();
  }
  const platform::Vector2 size = framework::ScreenSizeHelper::ScreenResolution();
  return size.x > size.y;
}

// ---- pixel and point ------------------------------------------------------------

float PixelLayoutElement::Scale() const {
  const platform::Canvas* c = canvas.get();
  return c ? 1 / c->scaleFactor() : 1;
}

void PointLayoutElement::OnEnable() {
  PixelLayoutElement::OnEnable();
  devicePointDpi = framework::DeviceHelper::PointDpi();
  screenDpi_ = framework::DeviceHelper::ScreenDpi();
  // Sizes asked for before the two reads above used the old densities, so the layout is marked
  // dirty after them.
  SetDirty();
}

float PointLayoutElement::Scale() const {
  // A screen of 320 dpi with 160 points per inch gives 2 pixels per point; a canvas scale factor
  // of 2 brings the result back to 1.
  const float point = devicePointDpi > kLayoutEpsilon ? screenDpi_ / devicePointDpi : 1;
  return PixelLayoutElement::Scale() * point;
}

// ---- resizable --------------------------------------------------------------------

void ResizableLayoutElement::OnCreate() {
  ScaledLayoutElement::OnCreate();
  SetDeltaTimeFunction(nullptr);
}

void ResizableLayoutElement::SetDeltaTimeFunction(DeltaTimeFunction function) {
  deltaTimeFunction = function ? std::move(function) : DeltaTimeFunction([] { return platform::Time::DeltaTime(); });
}

void ResizableLayoutElement::Expand() {
  targetExpansion = 1;
  if (std::fabs(expansion - 1) > kLayoutEpsilon) {
    active_ = true;
    // This also applies during an expansion, so a second call starts the growth over.
    expansion = 0;
  }
}

void ResizableLayoutElement::Contract() {
  targetExpansion = 0;
  if (std::fabs(expansion) > kLayoutEpsilon) active_ = true;
}

void ResizableLayoutElement::Tick() {
  // The flag starts out true, so a new element runs one step even if nobody asked for a resize.
  if (active_) Animate();
}

void ResizableLayoutElement::Animate() {
  const float dt = deltaTimeFunction ? deltaTimeFunction() : platform::Time::DeltaTime();
  const float step = moveSpeed * dt;
  if (expansion < targetExpansion) {
    // With speed 3 and frames of 0.1 s, expansion goes 0.3, 0.6, 0.9 and then 1. The clamp makes
    // it land exactly on the target, which the tiny tolerance below requires.
    expansion = std::min(targetExpansion, expansion + step);
  } else if (expansion > targetExpansion) {
    expansion = std::max(targetExpansion, expansion - step);
  }
  if (std::fabs(expansion - targetExpansion) < kLayoutEpsilon) {
    // Cleared before the event, so a handler that calls Expand or Contract can start a new
    // animation.
    active_ = false;
    ElementHasResized(targetExpansion);
  } else {
    ElementIsResizing(expansion);
  }
  SetDirty();
}

}  // namespace tv::ui
