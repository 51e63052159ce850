// The toolkit's scroll view: a content rectangle moved inside a viewport by
// primary-button pointer drags, on either axis or both.
//
// Bounds are kept in the viewport's local space. Movement past the content's
// ends is free (Unrestricted), springs back over `elasticity` seconds
// (Elastic; a drag past an end is rubber-banded), or is stopped (Clamped).
// After a release the content keeps its drag velocity, which decays by
// `decelerationRate` per second and stops below 1 unit per second. All of it
// runs in the late phase on the unscaled frame time.
//
// The normalised position is per axis 0 at the left (bottom) end of the
// scrollable range and 1 at the right (top) end; content no larger than the
// view reads 0 or 1 by which side it sits on.
//
// The drag handlers and the per-axis position setter are virtual so that a
// derived view can wrap them.
#pragma once

#include "platform/core/event.hpp"
#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/event_system.hpp"

namespace tv::platform {

class RectTransform;

class ScrollView : public Behaviour, public IInitialisePotentialDrag, public IBeginDrag, public IDrag, public IEndDrag {
  TV_REFLECTABLE(ScrollView);

 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  TV_NESTED_ENUM(MovementType, Unrestricted, Elastic, Clamped)

  // How far past the view bounds the content may sit before it counts as out
  // of bounds, and by how much it must exceed them to need scrolling.
  static constexpr float kOffsetTolerance = 0.001f;
  static constexpr float kScrollingNeededMargin = 0.01f;

  ScrollView() = default;

  RectTransform* content() const { return content_.get(); }
  void set_content(RectTransform* value) { content_ = Ref<RectTransform>(value); }
  bool horizontal() const { return horizontal_; }
  void set_horizontal(bool value) { horizontal_ = value; }
  bool vertical() const { return vertical_; }
  void set_vertical(bool value) { vertical_ = value; }
  MovementType movementType() const { return movementType_; }
  void set_movementType(MovementType value) { movementType_ = value; }
  float elasticity() const { return elasticity_; }
  void set_elasticity(float value) { elasticity_ = value; }
  bool inertia() const { return inertia_; }
  void set_inertia(bool value) { inertia_ = value; }
  float decelerationRate() const { return decelerationRate_; }
  void set_decelerationRate(float value) { decelerationRate_ = value; }
  // Kept for authored views: the event system delivers no wheel scrolling.
  float scrollSensitivity() const { return scrollSensitivity_; }
  void set_scrollSensitivity(float value) { scrollSensitivity_ = value; }
  RectTransform* viewport() const { return viewport_.get(); }
  void set_viewport(RectTransform* value) { viewport_ = Ref<RectTransform>(value); }
  // The viewport, else the view's own rectangle (none when it has neither).
  RectTransform* viewRect() const;

  // Raised with the normalised position in the late phase after the content
  // or the view moved or changed size.
  Event<Vector2> onValueChanged;

  // Units per second in the content's anchored space.
  Vector2 velocity() const { return velocity_; }
  void set_velocity(Vector2 value) { velocity_ = value; }
  void StopMovement() { velocity_ = Vector2::zero; }

  // As last measured (every drag step, position change and late phase).
  const Bounds& contentBounds() const { return contentBounds_; }
  const Bounds& viewBounds() const { return viewBounds_; }

  // Reading measures the bounds afresh.
  Vector2 normalizedPosition();
  void set_normalizedPosition(Vector2 value);
  float horizontalNormalizedPosition();
  void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  float verticalNormalizedPosition();
  void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  // Primary button only; the others are ignored.
  void OnInitialisePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

  // Whether the content exceeds the view on that axis by more than the margin
  // (as last measured).
  bool HorizontalScrollingNeededNow() const;
  bool VerticalScrollingNeededNow() const;

  // The rubber band of an elastic drag: how far content dragged `overStretching`
  // past an end moves, for a view `viewSize` long.
  static float RubberDelta(float overStretching, float viewSize);

 protected:
  // Moves the content so that the axis (0 horizontal, 1 vertical) reads
  // `value`; a move of no more than 0.01 units is skipped. Stops that axis's
  // velocity when it moves.
  virtual void SetNormalizedPosition(float value, int axis);
  // Sets the anchored position on the enabled axes only.
  virtual void SetContentAnchoredPosition(Vector2 position);

  // Whether a primary-button drag of the view is under way (the base's own
  // record; derived views may keep their own).
  bool isDragging() const { return dragging_; }
  // Ends the drag under way as a release would, without a pointer event.
  void CancelDrag() { dragging_ = false; }

  void UpdateBounds();
  // How far the content, moved by `delta`, lies outside the view bounds on
  // the enabled axes (none when unrestricted).
  Vector2 CalculateOffset(Vector2 delta) const;

  void OnEnable() override;
  void OnDisable() override;
  void LateTick() override;

 private:
  // The content's corners in the viewport's space.
  Bounds MeasureContentBounds() const;
  // Content smaller than the view on an axis is treated as the view's size,
  // placed by its pivot.
  static void AdjustBounds(const Bounds& view, Vector2 pivot, Vector3& contentSize, Vector3& contentPosition);
  float NormalizedPositionOnAxis(int axis) const;
  void EnsureLayoutHasRebuilt();
  void UpdatePrevData();

  Ref<RectTransform> content_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1.0f;
  Ref<RectTransform> viewport_;

  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Bounds contentBounds_;
  Bounds viewBounds_;
  Vector2 velocity_;
  bool dragging_ = false;
  bool hasRebuiltLayout_ = false;
  Vector2 prevPosition_;
  Bounds prevContentBounds_;
  Bounds prevViewBounds_;
};

}  // namespace tv::platform
