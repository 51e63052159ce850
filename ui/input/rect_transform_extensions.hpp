// Screen-space helpers for rect transforms in a canvas. The camera used is the
// canvas's world camera for a world-space canvas and none otherwise (a
// screen-space canvas lies in screen coordinates).
#pragma once

#include <array>

#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::platform {
class Camera;
class Canvas;
class RectTransform;
}  // namespace tv::platform

namespace tv::ui {

struct RectTransformExtensions {
  enum class Alignment { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3, Centre = 4 };
  TV_NESTED_ENUM(Alignment, BottomLeft, TopLeft, TopRight, BottomRight, Centre)

  static platform::Camera* GetWorldCamera(const platform::Canvas* canvas);
  // Bottom left, top left, top right, bottom right.
  static std::array<platform::Vector2, 4> GetScreenCorners(const platform::RectTransform& transform,
                                                           const platform::Canvas* canvas);
  static platform::Rect GetScreenRectangle(const platform::RectTransform& transform, const platform::Canvas* canvas);
  // The point of the screen rectangle at the pivot (clamped to 0..1).
  static platform::Vector2 GetScreenPosition(const platform::RectTransform& transform, const platform::Canvas* canvas);
  static platform::Vector2 GetScreenPosition(const platform::RectTransform& transform, const platform::Canvas* canvas,
                                             platform::Vector2 pivot);
  static void SetScreenRectangle(platform::RectTransform& transform, const platform::Canvas* canvas,
                                 const platform::Rect& rectangle);
  static void SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                platform::Vector2 position);
  static void SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                platform::Vector2 position, platform::Vector2 pivot);
  // NotImplementedException for a value outside the enumeration.
  static void SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                platform::Vector2 position, Alignment alignment);
};

}  // namespace tv::ui
