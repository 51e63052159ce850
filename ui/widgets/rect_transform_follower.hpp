// Glides one rectangle towards another on the screen: each frame it covers all
// but `smoothing` of the remaining distance per second, its centre pushed
// sideways by `displacement` so that the path curves.
#pragma once

#include "platform/core/maths/rect.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

class RectTransformFollower : public platform::Behaviour {
  TV_REFLECTABLE(RectTransformFollower);

 public:
  RectTransformFollower() = default;

  platform::Ref<platform::Canvas> canvas;
  platform::Ref<platform::RectTransform> rectTransform;
  platform::Ref<platform::RectTransform> followTransform;
  float smoothing = 0.01f;
  float displacement = 0;
  // The target while no transform is followed.
  platform::Rect rectangle;

  // One step of `deltaTime` seconds; the frame hook passes the scaled frame time.
  void Follow(float deltaTime);

 protected:
  void Tick() override;
};

}  // namespace tv::ui
