/*
 * Converts between screen points and a rectangle's plane. The queries build on each other:
 * containment asks for the local point, which asks for the world point, and a failure at the
 * bottom passes up as false. With a camera the sight line is its ray; without one it runs along z
 * through the pixel.
 */
#include "platform/uikit/rect_geometry.hpp"

#include <cmath>

#include "platform/core/maths/plane.hpp"
#include "platform/core/maths/ray.hpp"
#include "platform/render/camera.hpp"
#include "platform/uikit/rect_transform.hpp"

namespace tv::platform {

Vector2 RectGeometry::WorldToScreenPoint(const Camera* camera, Vector3 world) {
  if (!camera) return Vector2(world.x, world.y);
  const Vector3 screen = camera->WorldToScreenPoint(world);
  return Vector2(screen.x, screen.y);
}

bool RectGeometry::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                      const Camera* camera, Vector3& world) {
  // Cleared first, so a false return leaves zero in the output rather than the caller's old value.
  world = Vector3::zero;
  const Vector3 normal = rect.rotation() * Vector3::back;
  const Vector3 onPlane = rect.position();
  if (camera) {
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    float enter = 0;
    if (!Plane(normal, onPlane).Raycast(ray, enter)) return false;
    world = ray.GetPoint(enter);
    return true;
  }
  // An overlay looks straight along z; the plane may lie on either side.
  const Vector3 origin(screenPoint.x, screenPoint.y, 0);
  const float along = Vector3::Dot(Vector3::forward, normal);
  if (std::fabs(along) < 1e-6f) return false;
  // Solves for z along the sight line; t may be negative. For an unrotated rectangle at z = 5,
  // along is -1 and the dot product -5, so t = 5.
  const float t = Vector3::Dot(onPlane - origin, normal) / along;
  world = origin + Vector3::forward * t;
  return true;
}

bool RectGeometry::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                      const Camera* camera, Vector2& local) {
  local = Vector2::zero;
  Vector3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  const Vector3 inRect = rect.InverseTransformPoint(world);
  local = Vector2(inRect.x, inRect.y);
  return true;
}

bool RectGeometry::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect.rect().Contains(local);
}

Vector2 RectGeometry::PixelAdjustPoint(Vector2 point) { return Vector2(std::round(point.x), std::round(point.y)); }

}  // namespace tv::platform
