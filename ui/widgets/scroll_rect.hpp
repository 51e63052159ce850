// The framework's scroll view: the toolkit's, with events (a drag began, the
// content's size changed, dragging changed, the content dragged past an end),
// a switch that keeps the user from scrolling, and an adaptive mode that
// enables only the directions the content needs and pins the content to a
// corner, an edge or the middle.
//
//   scroll->draggingOverLimit += [](Vector2 overshoot, Vector2 velocity, bool held) { ... };
//   scroll->Interactable(false);   // a drag under way ends here
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/event.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "platform/uikit/scroll_rect.hpp"

namespace tv::ui {

class ScrollRect : public platform::ScrollView {
  TV_REFLECTABLE(ScrollRect);

 public:
  enum class AdaptiveMode {
    None = 0,
    TopLeft = 1,
    TopCentre = 2,
    TopRight = 3,
    MiddleLeft = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCentre = 7,
    BottomRight = 8
  };
  TV_NESTED_ENUM(AdaptiveMode, None, TopLeft, TopCentre, TopRight, MiddleLeft, MiddleRight, BottomLeft, BottomCentre,
                 BottomRight)

  ScrollRect() = default;

  AdaptiveMode adaptiveMode = AdaptiveMode::None;

  platform::Event<> startedScrolling;
  // The new size of the content bounds.
  platform::Event<platform::Vector3> contentSizeChanged;
  platform::Event<bool> draggingChanged;
  // How far the normalised position lies past either end (negative below the
  // start, positive past the end), the view's velocity, and whether the
  // pointer still holds the view.
  platform::Event<platform::Vector2, platform::Vector2, bool> draggingOverLimit;

  bool Interactable() const { return !interactionDisabled_; }
  // Switching it off also ends a drag under way.
  void Interactable(bool value);
  bool Dragging() const { return draggingValue_; }

  // The scrolling-needed test of the last measurement, while the program runs.
  bool HorizontalScrollingNeeded() const;
  bool VerticalScrollingNeeded() const;
  // The velocity in viewport sizes per second (0 on an axis of no size).
  platform::Vector2 ScaledVelocity() const;
  // The rectangle of a rect transform in the content, in the viewport's space.
  platform::Rect GetContentRectangle(const platform::RectTransform& rectTransform) const;
  // Whether the content's children differ from those of the last call.
  bool ContentChanged();

  // Ignored entirely while interaction is disabled.
  void OnBeginDrag(platform::PointerEventData& data) override;
  void OnDrag(platform::PointerEventData& data) override;
  void OnEndDrag(platform::PointerEventData& data) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateTick() override;

 private:
  void Dragging(bool value);
  // The content's children, as instance ids in ascending order.
  void CollectContent(std::vector<std::int32_t>& into) const;
  void ApplyAdaptivePivot(bool horizontalNeeded, bool verticalNeeded);

  std::vector<std::int32_t> contentSet_;
  std::vector<std::int32_t> previousContentSet_;
  bool draggingValue_ = false;
  bool interactionDisabled_ = false;
  std::optional<platform::Vector2> draggedOverLimit_;
  platform::Vector3 currentContentSize_;
  // Whether the program runs (not an authoring tool), read once at creation.
  bool programRuns_ = false;
};

}  // namespace tv::ui
