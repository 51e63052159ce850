/*
 * Moves a rectangle by one easing step per frame, working in screen rectangles of one canvas, so
 * the mover and its target may sit under different parents. Follow measures both, pushes the
 * source sideways, blends it towards the destination and writes the result back. No progress is
 * stored: each step starts from where the transform is now.
 */
#include "ui/widgets/rect_transform_follower.hpp"

#include <cmath>

#include "framework/maths/rect_extensions.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/time.hpp"
#include "ui/input/rect_transform_extensions.hpp"

namespace tv::ui {

TV_TYPE(RectTransformFollower, platform::Behaviour, "Tarvolin.UI", TV_CALLBACKS(Tick))
  TV_FIELD(canvas)
  TV_FIELD(rectTransform)
  TV_FIELD(followTransform)
  TV_FIELD(smoothing)
  TV_FIELD(displacement)
  TV_RUNTIME_FIELD(rectangle)
TV_TYPE_END

void RectTransformFollower::Tick() { Follow(platform::Time::DeltaTime()); }

void RectTransformFollower::Follow(float deltaTime) {
  platform::Canvas* measuredIn = canvas.get();
  platform::RectTransform* moving = rectTransform.get();
  if (!measuredIn) throw UnassignedReferenceException("The variable canvas of RectTransformFollower has not been assigned.");
  if (!moving) {
    throw UnassignedReferenceException("The variable rectTransform of RectTransformFollower has not been assigned.");
  }
  platform::Rect source = RectTransformExtensions::GetScreenRectangle(*moving, measuredIn);
  const platform::Rect destination = followTransform
                                         ? RectTransformExtensions::GetScreenRectangle(*followTransform, measuredIn)
                                         : rectangle;
  // Taken before the push below, which shrinks with it and so fades out near the target. For d
  // (100, 0), displacement 0.5 and t 0.5 the push is (0, 25).
  const platform::Vector2 d = destination.center() - source.center();
  // The power makes the easing independent of the frame rate: with smoothing 0.01, half a second
  // leaves 0.1 of the way, and two such steps leave 0.01, the same as one step of a full second.
  const float t = 1.0f - std::pow(smoothing, deltaTime);
  // The swapped components bend a horizontal approach vertically and a vertical one sideways.
  source.SetCenter(source.center() + platform::Vector2(d.y, d.x) * (displacement * t));
  const platform::Rect result = framework::RectHelper::Lerp(source, destination, t);
  RectTransformExtensions::SetScreenRectangle(*moving, measuredIn, result);
}

}  // namespace tv::ui
