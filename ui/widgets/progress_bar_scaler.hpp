// Sizes a bar from one edge of its parent by a progress value, keeping the
// insets it had from the parent's edges when it was initialised. It reads the
// parent's size every frame, so the bar follows a resizing parent.
#pragma once

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

class ProgressBarScaler : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(ProgressBarScaler);

 public:
  using Edge = platform::RectTransform::Edge;

  ProgressBarScaler() = default;

  Edge edge = Edge::Left;
  float progress = 0;
  float minimumScale = 0;
  float maximumScale = 1;

  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  float width = 0;
  float height = 0;
  platform::Ref<platform::RectTransform> localTransform;
  platform::Ref<platform::RectTransform> parentTransform;

  // Records the bar's size and its insets from the parent, then enables the bar.
  void Initialise();
  // Initialises a bar that is still waiting for a size.
  void DimensionsChanged();

  // One frame's placement; InvalidOperationException for an edge outside the four.
  void Scale();

 protected:
  void OnStart() override;
  void Tick() override { Scale(); }
};

}  // namespace tv::ui
