// Overlap of box colliders. A box is tested by its eight corners and by six of
// its twelve edges (the three meeting at corner 0 and the three meeting at
// corner 6), each way round; two boxes that cross only along the other six
// edges are reported apart. Corner k has the half-size signs of the table
// below, in the collider's local space:
//
//   corner  0  1  2  3  4  5  6  7
//   x       +  -  -  +  +  -  -  +
//   y       +  +  -  -  +  +  -  -
//   z       +  +  +  +  -  -  -  -
#pragma once

#include <array>
#include <span>

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/ray.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/reflectable.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/collider.hpp"

namespace tv::framework {

class ColliderHelper {
  TV_REFLECTABLE(ColliderHelper);

 public:
  using Corners = std::array<platform::Vector3, 8>;

  // A box edge as a ray from one corner towards another, and its length.
  class EdgeRay {
   public:
    EdgeRay() = default;
    EdgeRay(std::span<const platform::Vector3> cornerList, int startVertex, int endVertex);
    EdgeRay(platform::Ray edgeRay, float edgeLength) : Ray(edgeRay), Distance(edgeLength) {}

    platform::Ray Ray;
    float Distance = 0.0f;
  };
  using EdgeRays = std::array<EdgeRay, 6>;

  ColliderHelper() = delete;

  // The corners in world space, in the table's order.
  static Corners GetBoxColliderWorldCorners(const platform::BoxCollider& boxCollider);
  // The same corners in the local space of `relativeTransform`.
  static Corners GetBoxColliderRelativeCorners(const platform::BoxCollider& boxCollider,
                                               const platform::Transform& relativeTransform);
  // The edges 0-1, 0-4, 0-3, 6-2, 6-7 and 6-5, in that order.
  static EdgeRays GetBoxColliderRays(const Corners& corners);
  // Whether an axis-aligned box meets the box with these corners.
  static bool CheckBoundsIntersection(const platform::Bounds& bounds, const Corners& corners);
  static bool BoxCollidersIntersect(const platform::BoxCollider& boxCollider,
                                    const platform::BoxCollider& otherBoxCollider);
};

}  // namespace tv::framework
