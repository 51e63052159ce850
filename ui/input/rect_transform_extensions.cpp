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

platform::Camera* RectTransformExtensions::GetWorldCamera(const platform::Canvas* canvas) {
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
  return Vector2(platform::Mathf::Lerp(r.xMin(), r.xMax(), pivot.x), platform::Mathf::Lerp(r.yMin(), r.yMax(), pivot.y));
}

void RectTransformExtensions::SetScreenRectangle(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                 const platform::Rect& rectangle) {
  const platform::Camera* camera = GetWorldCamera(canvas);
  transform.set_anchorMin(Vector2(0.5f, 0.5f));
  transform.set_anchorMax(Vector2(0.5f, 0.5f));
  transform.set_pivot(Vector2(0.5f, 0.5f));
  Vector2 lo, hi;
  RectGeometry::ScreenPointToLocalPointInRectangle(transform, rectangle.min(), camera, lo);
  RectGeometry::ScreenPointToLocalPointInRectangle(transform, rectangle.max(), camera, hi);
  const Vector2 middle = (lo + hi) * 0.5f;
  const Vector3 local = transform.localPosition();
  transform.set_localPosition(Vector3(local.x + middle.x, local.y + middle.y, local.z));
  transform.set_sizeDelta(hi - lo);
}

void RectTransformExtensions::SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                Vector2 position) {
  SetScreenPosition(transform, canvas, position, transform.pivot());
}

void RectTransformExtensions::SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                Vector2 position, Vector2 pivot) {
  const platform::Camera* camera = GetWorldCamera(canvas);
  transform.set_anchorMin(Vector2(0.5f, 0.5f));
  transform.set_anchorMax(Vector2(0.5f, 0.5f));
  transform.set_pivot(pivot);
  Vector2 point;
  RectGeometry::ScreenPointToLocalPointInRectangle(transform, position, camera, point);
  const Vector3 local = transform.localPosition();
  transform.set_localPosition(Vector3(local.x + point.x, local.y + point.y, local.z));
}

void RectTransformExtensions::SetScreenPosition(platform::RectTransform& transform, const platform::Canvas* canvas,
                                                Vector2 position, Alignment alignment) {
  Vector2 pivot;
  switch (alignment) {
    case Alignment::BottomLeft: pivot = Vector2(0, 0); break;
    case Alignment::TopLeft: pivot = Vector2(0, 1); break;
    case Alignment::TopRight: pivot = Vector2(1, 1); break;
    case Alignment::BottomRight: pivot = Vector2(1, 0); break;
    case Alignment::Centre: pivot = Vector2(0.5f, 0.5f); break;
    default:
      throw NotImplementedException("The alignment " + std::to_string(static_cast<int>(alignment)) +
                                    " is not implemented.");
  }
  SetScreenPosition(transform, canvas, position, pivot);
}

}  // namespace tv::ui
