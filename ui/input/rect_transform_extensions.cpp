/*
 * Converts between rect transforms and screen coordinates, in both directions. The getters project
 * the four world corners through the canvas's camera and work on the upright box around them. The
 * setters first overwrite the anchors and pivot, then map screen points back onto the rect and
 * move its pivot to the resulting world point. Callers therefore lose any stretched anchors the
 * rect had.
 */
#include "ui/input/rect_transform_extensions.hpp"

#include <algorithm>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/rect_geometry.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::ui {

using platform::RectGeometry;
using platform::Vector2;
using platform::Vector3;

namespace {

// The rect's own offsets are turned and scaled with it, so the move is made in
// its parent's space: its pivot lands on the world point whatever its rotation.
void MovePivotTo(platform::RectTransform& transform, Vector3 world) {
  const platform::Transform* parent = transform.parent();
  // Without a parent, local space is world space and the point is used as it is.
  transform.set_localPosition(parent != nullptr ? parent->InverseTransformPoint(world) : world);
}

}  // namespace

platform::Camera* RectTransformExtensions::GetWorldCamera(const platform::Canvas* canvas) {
  // A null canvas is treated like a screen-space one: no camera.
  if (canvas && canvas->renderMode() == platform::RenderMode::WorldSpace) return canvas->worldCamera();
  return nullptr;
}

std::array<Vector2, 4> RectTransformExtensions::GetScreenCorners(const platform::RectTransform& transform,
                                                                 const platform::Canvas* canvas) {
  const platform::Camera* camera = GetWorldCamera(canvas);
  platform::RectTransform::Corners world;
  transform.GetWorldCorners(world);
  std::array<Vector2, 4> screen;
  for (std::size_t i = 0; i < 4; ++i) screen[i] = RectGeometry::WorldToScreenPoint(camera, world[i]);
  return screen;
}

platform::Rect RectTransformExtensions::GetScreenRectangle(const platform::RectTransform& transform,
                                                           const platform::Canvas* canvas) {
  const std::array<Vector2, 4> corners = GetScreenCorners(transform, canvas);
  // Starting from a corner rather than from zero keeps the origin out of the box. For a turned
  // rect the box is larger than the rect: a 100 by 100 square turned by 45 degrees gives about 141
  // by 141.
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = Vector2(std::min(lo.x, c.x), std::min(lo.y, c.y));
    hi = Vector2(std::max(hi.x, c.x), std::max(hi.y, c.y));
  }
  return platform::Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Vector2 RectTransformExtensions::GetScreenPosition(const platform::RectTransform& transform,
                                                   const platform::Canvas* canvas) {
  return GetScreenPosition(transform, canvas, transform.pivot());
}

Vector2 RectTransformExtensions::GetScreenPosition(const platform::RectTransform& transform,
                                                   const platform::Canvas* canvas, Vector2 pivot) {
  const platform::Rect r = GetScreenRectangle(transform, canvas);
  // Interpolates within the upright box, not along the rect's own edges: with x from 100 to 300, a
  // pivot x of 0.25 gives 150. For a turned rect this can differ from where its real pivot
  // appears.
  return Vector2(platform::Mathf::Lerp(r.xMin(), r.xMax(), pivot.x), platform::Mathf::Lerp(r.yMin(), r.yMax(), pivot.y));
}

void RectTransformExtensions::SetScreenRectangle(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                 const platform::Rect& rectangle) {
  const platform::Camera* camera = GetWorldCamera(canvas);
  // With both anchors at one point, sizeDelta is the rect's full size instead of a difference from
  // its parent's, which the last step relies on.
  transform.set_anchorMin(Vector2(0.5f, 0.5f));
  transform.set_anchorMax(Vector2(0.5f, 0.5f));
  transform.set_pivot(Vector2(0.5f, 0.5f));
  Vector2 lo, hi;
  // Both corners are measured after the pivot change and before the move, so they share one local
  // space.
  RectGeometry::ScreenPointToLocalPointInRectangle(transform, rectangle.min(), camera, lo);
  RectGeometry::ScreenPointToLocalPointInRectangle(transform, rectangle.max(), camera, hi);
  // For local corners (-50, -20) and (150, 80) the middle is (50, 30) and the size 200 by 100. The
  // pivot is central by now, so moving it to the middle centres the rect on the target.
  const Vector2 middle = (lo + hi) * 0.5f;
  MovePivotTo(transform, transform.TransformPoint(Vector3(middle.x, middle.y, 0)));
  // The size is a difference of two local points, so the move just made does not affect it.
  transform.set_sizeDelta(hi - lo);
}

void RectTransformExtensions::SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                Vector2 position) {
  // Passes the current pivot on, so only the anchors and the position change.
  SetScreenPosition(transform, canvas, position, transform.pivot());
}

void RectTransformExtensions::SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                Vector2 position, Vector2 pivot) {
  const platform::Camera* camera = GetWorldCamera(canvas);
  transform.set_anchorMin(Vector2(0.5f, 0.5f));
  transform.set_anchorMax(Vector2(0.5f, 0.5f));
  // Set before the move, because MovePivotTo places whichever pivot the rect has at that moment.
  transform.set_pivot(pivot);
  Vector3 world;
  // When no world point is found the rect is not moved, though its anchors and pivot have already
  // changed.
  if (RectGeometry::ScreenPointToWorldPointInRectangle(transform, position, camera, world)) MovePivotTo(transform, world);
}

void RectTransformExtensions::SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                Vector2 position, Alignment alignment) {
  Vector2 pivot;
  // Pivots run from (0, 0) at the bottom left to (1, 1) at the top right, so TopLeft puts the
  // rect's top left corner on the position. The chosen pivot stays on the transform afterwards.
  switch (alignment) {
    case Alignment::BottomLeft: pivot = Vector2(0, 0); break;
    case Alignment::TopLeft: pivot = Vector2(0, 1); break;
    case Alignment::TopRight: pivot = Vector2(1, 1); break;
    case Alignment::BottomRight: pivot = Vector2(1, 0); break;
    case Alignment::Centre: pivot = Vector2(0.5f, 0.5f); break;
    default:
      // Thrown before the transform is touched, so a bad value leaves it as it was.
      throw NotImplementedException("The alignment " + std::to_string(static_cast<int>(alignment)) +
                                    " is not implemented.");
  }
  SetScreenPosition(transform, canvas, position, pivot);
}

}  // namespace tv::ui
