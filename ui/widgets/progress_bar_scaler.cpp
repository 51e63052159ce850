/*
 * Places a bar in its parent by inset and size, in two stages. OnStart finds the two transforms
 * and Initialise records the insets; after that each Tick calls Scale, which turns progress into a
 * length along the chosen edge's axis. The enabled flag links the stages: a disabled bar is one
 * still waiting to be initialised.
 */
#include "ui/widgets/progress_bar_scaler.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

TV_TYPE(ProgressBarScaler, framework::FrameworkBehaviour, "Tarvolin.UI", TV_CALLBACKS(Tick))
  TV_FIELD(edge)
  TV_FIELD(progress)
  TV_FIELD(minimumScale)
  TV_FIELD(maximumScale)
  TV_RUNTIME_FIELD(left)
  TV_RUNTIME_FIELD(right)
  TV_RUNTIME_FIELD(top)
  TV_RUNTIME_FIELD(bottom)
  TV_RUNTIME_FIELD(width)
  TV_RUNTIME_FIELD(height)
  TV_RUNTIME_FIELD(localTransform)
  TV_RUNTIME_FIELD(parentTransform)
TV_TYPE_END

void ProgressBarScaler::OnStart() {
  localTransform = platform::Ref<platform::RectTransform>(dynamic_cast<platform::RectTransform*>(&transform()));
  parentTransform = platform::Ref<platform::RectTransform>(dynamic_cast<platform::RectTransform*>(transform().parent()));
  if (parentTransform && localTransform) {
    const platform::Rect own = localTransform->rect();
    // A bar with no width or no height has no usable size yet and takes the waiting path below.
    if (own.width != 0 && own.height != 0) {
      Initialise();
      return;
    }
  }
  set_enabled(false);
  if (localTransform) localTransform->SetSizeWithCurrentAnchors(0, 1);
  // With a parent present this initialises the bar at once; without one it stays disabled.
  DimensionsChanged();
}

void ProgressBarScaler::DimensionsChanged() {
  // An enabled bar is left alone, so a later size change does not overwrite its recorded insets.
  if (parentTransform && !enabled()) Initialise();
}

void ProgressBarScaler::Initialise() {
  const platform::Rect own = localTransform->rect();
  const platform::Rect parentRect = parentTransform->rect();
  width = own.width;
  height = own.height;
  const platform::Vector2 anchorMin = localTransform->anchorMin();
  const platform::Vector2 anchorMax = localTransform->anchorMax();
  // The insets come from the anchors alone: in a parent 200 wide, anchors from 0.25 to 0.75 give
  // 50 on the left and 50 on the right.
  left = anchorMin.x * parentRect.width;
  right = (1 - anchorMax.x) * parentRect.width;
  top = (1 - anchorMax.y) * parentRect.height;
  bottom = anchorMin.y * parentRect.height;
  set_enabled(true);
}

void ProgressBarScaler::Scale() {
  if (!localTransform || !parentTransform) return;
  // Progress is clamped before the blend: with scales 0.2 to 1, progress 0.5 gives 0.6, so 120 in
  // a parent 200 wide, and progress 3 counts as 1.
  const float s = platform::Mathf::Lerp(minimumScale, maximumScale, platform::Mathf::Clamp01(progress));
  const platform::Rect parentRect = parentTransform->rect();
  switch (edge) {
    case Edge::Left:
      localTransform->SetInsetAndSizeFromParentEdge(Edge::Left, left, parentRect.width * s);
      break;
    case Edge::Right:
      localTransform->SetInsetAndSizeFromParentEdge(Edge::Right, right, parentRect.width * s);
      break;
    case Edge::Top:
      localTransform->SetInsetAndSizeFromParentEdge(Edge::Top, top, parentRect.height * s);
      break;
    case Edge::Bottom:
      localTransform->SetInsetAndSizeFromParentEdge(Edge::Bottom, bottom, parentRect.height * s);
      break;
    default:
      throw InvalidOperationException("Unsupported edge mode");
  }
}

}  // namespace tv::ui
