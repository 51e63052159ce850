/*
 * Registers the adjuster types and implements how each one reads, restores and corrects its
 * target. On creation the shared template first calls CacheUiComponent and then stores
 * CurrentUiValue, so the target must be found before it is read. AdjustUi later passes that stored
 * value to SetUiValue and the first matching entry, if there is one, to ApplyAdjustDelta. The
 * methods here therefore work on a target that has just been reset.
 */
#include "ui/screen/ui_adjust.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

// The template UiAdjustGeneric does not appear in the reflected hierarchy: the classes built on it
// name this type as their base, and each lists unadjustedValue itself.
TV_TYPE(UiAdjustComponent, framework::FrameworkBehaviour, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(AnchorInfo, void, "Tarvolin.UI", TV_STRUCT)
  TV_FIELD(left)
  TV_FIELD(right)
  TV_FIELD(top)
  TV_FIELD(bottom)
TV_TYPE_END

TV_EXTERNAL_TYPE(UiAdjustInfo<float>, void, "Tarvolin.UI", TV_STRUCT, TV_NAME("AdjustInfoFloat"),
                 TV_NESTED_IN(UiAdjustFloat))
  TV_FIELD(adjustType)
  TV_FIELD(screenOrientation)
  TV_FIELD(adjustDelta)
TV_TYPE_END

TV_EXTERNAL_TYPE(UiAdjustInfo<platform::Vector3>, void, "Tarvolin.UI", TV_STRUCT, TV_NAME("AdjustInfoVector3"),
                 TV_NESTED_IN(UiAdjustVector3))
  TV_FIELD(adjustType)
  TV_FIELD(screenOrientation)
  TV_FIELD(adjustDelta)
TV_TYPE_END

TV_EXTERNAL_TYPE(UiAdjustInfo<AnchorInfo>, void, "Tarvolin.UI", TV_STRUCT, TV_NAME("AdjustInfoAnchor"),
                 TV_NESTED_IN(UiAdjustUiAnchor))
  TV_FIELD(adjustType)
  TV_FIELD(screenOrientation)
  TV_FIELD(adjustDelta)
TV_TYPE_END

TV_EXTERNAL_TYPE(UiAdjustInfo<platform::AssetRef<platform::AnimationClip>>, void, "Tarvolin.UI", TV_STRUCT,
                 TV_NAME("AdjustInfoAnimationClip"), TV_NESTED_IN(UiAdjustAnimation))
  TV_FIELD(adjustType)
  TV_FIELD(screenOrientation)
  TV_FIELD(adjustDelta)
TV_TYPE_END

TV_TYPE(UiAdjustFloat, UiAdjustComponent, "Tarvolin.UI")
  TV_RUNTIME_FIELD(unadjustedValue)
  TV_FIELD(adjustInfos)
TV_TYPE_END

TV_TYPE(UiAdjustVector3, UiAdjustComponent, "Tarvolin.UI")
  TV_RUNTIME_FIELD(unadjustedValue)
  TV_FIELD(adjustInfos)
TV_TYPE_END

TV_TYPE(UiAdjustAnchoredPosition, UiAdjustVector3, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiAdjustLocalPosition, UiAdjustVector3, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiAdjustRectHeight, UiAdjustFloat, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiAdjustCanvasScalerWidthHeightMatch, UiAdjustFloat, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiAdjustUiAnchor, UiAdjustComponent, "Tarvolin.UI")
  TV_RUNTIME_FIELD(unadjustedValue)
  TV_FIELD(adjustInfos)
TV_TYPE_END

TV_TYPE(UiAdjustAnimation, UiAdjustComponent, "Tarvolin.UI")
  TV_RUNTIME_FIELD(unadjustedValue)
  TV_FIELD(adjustInfos)
TV_TYPE_END

namespace {

// Gives null when the object's transform is not a RectTransform, so the adjusters that use it
// belong on UI objects only.
platform::RectTransform* OwnRect(const platform::Component& c) {
  return dynamic_cast<platform::RectTransform*>(&c.sceneObject().transform());
}

}  // namespace

// Anchored position.

void UiAdjustAnchoredPosition::CacheUiComponent() { rectTransform_ = OwnRect(*this); }

// An anchored position has two axes; z is filled with 0 to fit the shared Vector3 type.
platform::Vector3 UiAdjustAnchoredPosition::CurrentUiValue() const {
  const platform::Vector2 position = rectTransform_->anchoredPosition();
  return {position.x, position.y, 0};
}

void UiAdjustAnchoredPosition::SetUiValue(const platform::Vector3& value) {
  rectTransform_->set_anchoredPosition({value.x, value.y});
}

// Adds to the restored position: from (10, -40) a delta of (0, 44, 0) gives (10, 4), and a second
// adjustment starts from -40 again. The delta's z has no effect.
void UiAdjustAnchoredPosition::ApplyAdjustDelta(const platform::Vector3& delta) {
  const platform::Vector2 position = rectTransform_->anchoredPosition();
  rectTransform_->set_anchoredPosition({position.x + delta.x, position.y + delta.y});
}

// Local position.

void UiAdjustLocalPosition::CacheUiComponent() { rectTransform_ = OwnRect(*this); }

platform::Vector3 UiAdjustLocalPosition::CurrentUiValue() const { return rectTransform_->localPosition(); }

void UiAdjustLocalPosition::SetUiValue(const platform::Vector3& value) { rectTransform_->set_localPosition(value); }

// Unlike the anchored variant, this one applies the delta on all three axes.
void UiAdjustLocalPosition::ApplyAdjustDelta(const platform::Vector3& delta) {
  rectTransform_->set_localPosition(rectTransform_->localPosition() + delta);
}

// Rect height.

void UiAdjustRectHeight::CacheUiComponent() { rectTransform_ = OwnRect(*this); }

float UiAdjustRectHeight::CurrentUiValue() const { return rectTransform_->sizeDelta().y; }

// The width part is read back and written unchanged, because the setter takes both axes at once.
void UiAdjustRectHeight::SetUiValue(const float& value) {
  rectTransform_->set_sizeDelta({rectTransform_->sizeDelta().x, value});
}

// A size delta of (200, 100) with a correction of 34 becomes (200, 134).
void UiAdjustRectHeight::ApplyAdjustDelta(const float& delta) {
  const platform::Vector2 size = rectTransform_->sizeDelta();
  rectTransform_->set_sizeDelta({size.x, size.y + delta});
}

// Canvas scaler match.

void UiAdjustCanvasScalerWidthHeightMatch::CacheUiComponent() {
  canvasScaler_ = GetComponent<platform::CanvasScaler>();
}

float UiAdjustCanvasScalerWidthHeightMatch::CurrentUiValue() const { return canvasScaler_->matchWidthOrHeight(); }

void UiAdjustCanvasScalerWidthHeightMatch::SetUiValue(const float& value) {
  canvasScaler_->set_matchWidthOrHeight(value);
}

// Since this replaces the match, the value AdjustUi restored beforehand lasts only when no entry
// matches: with 0 stored and an entry of 1 the result is 1.
void UiAdjustCanvasScalerWidthHeightMatch::ApplyAdjustDelta(const float& delta) {
  canvasScaler_->set_matchWidthOrHeight(delta);
}

// Anchor offsets.

void UiAdjustUiAnchor::CacheUiComponent() { rectTransform_ = OwnRect(*this); }

AnchorInfo UiAdjustUiAnchor::CurrentUiValue() const {
  const platform::Vector2 lower = rectTransform_->offsetMin();
  const platform::Vector2 upper = rectTransform_->offsetMax();
  // The constructor's order is left, right, top, bottom, so the upper offset fills the two middle
  // arguments.
  return AnchorInfo(lower.x, upper.x, upper.y, lower.y);
}

// Exact inverse of CurrentUiValue; the two must keep the same mapping of edges, or restoring would
// move the rectangle.
void UiAdjustUiAnchor::SetUiValue(const AnchorInfo& value) {
  rectTransform_->set_offsetMin({value.left, value.bottom});
  rectTransform_->set_offsetMax({value.right, value.top});
}

// Plain addition to each offset, with no sign turned for the right and top edges: from zero
// offsets, left 44 and right -44 give a lower x of 44 and an upper x of -44.
void UiAdjustUiAnchor::ApplyAdjustDelta(const AnchorInfo& delta) {
  const platform::Vector2 lower = rectTransform_->offsetMin();
  rectTransform_->set_offsetMin({lower.x + delta.left, lower.y + delta.bottom});
  const platform::Vector2 upper = rectTransform_->offsetMax();
  rectTransform_->set_offsetMax({upper.x + delta.right, upper.y + delta.top});
}

// Animation clip.

void UiAdjustAnimation::CacheUiComponent() {
  // Both are looked up on this object. The populator supplies the playback position whenever a
  // clip is applied.
  animation_ = sceneObject().GetComponent<platform::ClipPlayer>();
  populator_ = sceneObject().GetComponent<UiAnimatePopulator>();
}

platform::AssetRef<platform::AnimationClip> UiAdjustAnimation::CurrentUiValue() const {
  return animation_->clip();
}

// A clip has no sum, so restoring and correcting are the same operation. An adjustment with a
// matching entry therefore applies the original clip first and then the entry's clip.
void UiAdjustAnimation::SetUiValue(const platform::AssetRef<platform::AnimationClip>& value) {
  ApplyAdjustDelta(value);
}

void UiAdjustAnimation::ApplyAdjustDelta(const platform::AssetRef<platform::AnimationClip>& delta) {
  animation_->set_clip(delta);
  // An empty reference clears the clip and ends here, with nothing to seek or play.
  if (!delta) return;
  // A clip without a name is looked up as "Default". If no state is found, the seek is skipped but
  // the clip still plays.
  if (platform::AnimationState* state = animation_->GetState(delta->name().empty() ? "Default" : delta->name())) {
    // The position is a fraction of the clip, so it carries over between lengths: 0.5 is one
    // second into a two-second clip and two seconds into a four-second one.
    state->set_normalizedTime(populator_->NormalizedPlaybackTime());
  }
  animation_->Play();
  animation_->Sample();
}

}  // namespace tv::ui
