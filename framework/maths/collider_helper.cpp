/*
 * Decides whether two box colliders overlap by carrying the corners of one into the local space of
 * the other, where the other box is axis-aligned. BoxCollidersIntersect compares the world bounds
 * first, then runs the corner and edge test with each box in turn as the axis-aligned one, and the
 * first hit ends the search. Nothing is kept between calls, so the result follows the transforms
 * as they are at that moment.
 */
#include "framework/maths/collider_helper.hpp"

#include <cstddef>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

using platform::Bounds;
using platform::BoxCollider;
using platform::Vector3;

TV_TYPE(ColliderHelper, void, "Tarvolin")
TV_TYPE_END

namespace {

constexpr float kCornerSigns[8][3] = {{1, 1, 1},   {-1, 1, 1},  {-1, -1, 1}, {1, -1, 1},
                                      {1, 1, -1},  {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
// Each pair indexes kCornerSigns and differs in a single sign, so each edge runs along one local
// axis: 0-1 flips x, 0-4 flips z and 0-3 flips y. Reordering the sign table would turn these into
// diagonals.
constexpr int kEdges[6][2] = {{0, 1}, {0, 4}, {0, 3}, {6, 2}, {6, 7}, {6, 5}};

// The box of a collider in its own local space.
Bounds LocalBounds(const BoxCollider& collider) { return Bounds(collider.center(), collider.size()); }

// A corner list given by the caller may be short.
const Vector3& CornerAt(std::span<const Vector3> cornerList, int vertex) {
  // The span's own indexing does no range check, so a list of four corners asked for vertex 4 has
  // to be stopped here.
  if (vertex < 0 || static_cast<std::size_t>(vertex) >= cornerList.size()) {
    throw ArgumentOutOfRangeException(
        "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'index')",
        "index");
  }
  return cornerList[static_cast<std::size_t>(vertex)];
}

}  // namespace

ColliderHelper::EdgeRay::EdgeRay(std::span<const Vector3> cornerList, int startVertex, int endVertex)
    : Ray(CornerAt(cornerList, startVertex), CornerAt(cornerList, endVertex) - CornerAt(cornerList, startVertex)),
      Distance(Vector3::Distance(CornerAt(cornerList, startVertex), CornerAt(cornerList, endVertex))) {}

ColliderHelper::Corners ColliderHelper::GetBoxColliderWorldCorners(const BoxCollider& boxCollider) {
  const platform::Transform& transform = boxCollider.transform();
  const Vector3 half = boxCollider.size() * 0.5f;
  Corners corners;
  for (std::size_t k = 0; k < corners.size(); ++k) {
    // With size (2, 4, 6) the half size is (1, 2, 3), and corner 1 gets the offset (-1, 2, 3).
    const Vector3 offset(half.x * kCornerSigns[k][0], half.y * kCornerSigns[k][1], half.z * kCornerSigns[k][2]);
    corners[k] = transform.TransformPoint(boxCollider.center() + offset);
  }
  return corners;
}

ColliderHelper::Corners ColliderHelper::GetBoxColliderRelativeCorners(const BoxCollider& boxCollider,
                                                                      const platform::Transform& relativeTransform) {
  Corners corners = GetBoxColliderWorldCorners(boxCollider);
  // The corners pass through world space, so the two transforms need not be related in any way.
  for (Vector3& corner : corners) corner = relativeTransform.InverseTransformPoint(corner);
  return corners;
}

ColliderHelper::EdgeRays ColliderHelper::GetBoxColliderRays(const Corners& corners) {
  EdgeRays rays;
  for (std::size_t k = 0; k < rays.size(); ++k) rays[k] = EdgeRay(corners, kEdges[k][0], kEdges[k][1]);
  return rays;
}

bool ColliderHelper::CheckBoundsIntersection(const Bounds& bounds, const Corners& corners) {
  for (const Vector3& corner : corners) {
    if (bounds.Contains(corner)) return true;
  }
  for (const EdgeRay& edge : GetBoxColliderRays(corners)) {
    float distance = 0.0f;
    // A ray runs on beyond its end corner, so a hit counts only within the edge: a box met at
    // distance 5 along an edge of length 2 is a miss.
    if (bounds.IntersectRay(edge.Ray, distance) && distance <= edge.Distance) return true;
  }
  return false;
}

bool ColliderHelper::BoxCollidersIntersect(const BoxCollider& boxCollider, const BoxCollider& otherBoxCollider) {
  // Boxes whose world bounds are apart cannot meet, which spares distant pairs the corner work.
  if (!boxCollider.bounds().Intersects(otherBoxCollider.bounds())) return false;
  if (CheckBoundsIntersection(LocalBounds(boxCollider),
                              GetBoxColliderRelativeCorners(otherBoxCollider, boxCollider.transform()))) {
    return true;
  }
  // The roles are swapped because one direction can miss: when the first box lies wholly inside a
  // larger one, no corner of the larger is in it, but its own corners are in the larger.
  return CheckBoundsIntersection(LocalBounds(otherBoxCollider),
                                 GetBoxColliderRelativeCorners(boxCollider, otherBoxCollider.transform()));
}

}  // namespace tv::framework
