/*
 * Point, box and ray tests on the corners that min() and max() derive from centre and extents,
 * with inclusive comparisons. The ray test narrows one parameter interval axis by axis and gives
 * up as soon as that interval is empty.
 */
#include "platform/core/maths/bounds.hpp"

#include <utility>

namespace tv::platform {

bool Bounds::Contains(Vector3 point) const {
  Vector3 lo = min(), hi = max();
  return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
         point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
  Vector3 lo = min(), hi = max(), otherLo = other.min(), otherHi = other.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
         hi.z >= otherLo.z;
}

bool Bounds::IntersectRay(const Ray& ray) const {
  float distance;
  return IntersectRay(ray, distance);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  Vector3 lo = min(), hi = max(), origin = ray.origin(), direction = ray.direction();
  float tNear = Mathf::NegativeInfinity, tFar = Mathf::Infinity;
  for (int axis = 0; axis < 3; ++axis) {
    float o = origin[axis], d = direction[axis];
    if (d == 0.0f) {
      // Parallel to this slab: a miss unless the origin lies within it.
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    // With lo 1, hi 3, origin 5 and direction -1, t1 is 4 and t2 is 2; the swap below puts the
    // entry first.
    float t1 = (lo[axis] - o) / d, t2 = (hi[axis] - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    tNear = Mathf::Max(tNear, t1);
    tFar = Mathf::Min(tFar, t2);
    if (tNear > tFar) return false;
  }
  if (tFar < 0.0f) return false;
  // Written only on a hit, so a miss leaves the caller's variable unchanged.
  distance = tNear;
  return true;
}

std::string Bounds::ToString() const { return "Center: " + center.ToString() + ", Extents: " + extents.ToString(); }

}  // namespace tv::platform
