/*
 * Gives box, sphere and capsule colliders their world bounds and ray tests, and enters them in the
 * engine's PhysicsWorld while enabled. Each call reads the transform afresh, so moving an object
 * needs no update here. The box is tested in local space, the sphere and capsule in world space
 * with a radius scaled to fit. The ray tests share one contract: they return the entry distance
 * and outward normal, and a ray starting inside reports no hit. The sphere and capsule formulas
 * need a ray direction of unit length.
 */
#include "platform/physics/collider.hpp"

#include <cmath>

#include "platform/core/maths/ray.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/transform.hpp"
#include "platform/physics/physics.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Collider, tv::platform::Behaviour, "Engine", TV_ABSTRACT)
  tv_b_.template Field<&Collider::isTrigger_>("isTrigger", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::SphereCollider, tv::platform::Collider, "Engine")
  tv_b_.template Field<&SphereCollider::center_>("center", TV_PRIVATE);
  tv_b_.template Field<&SphereCollider::radius_>("radius", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::CapsuleCollider, tv::platform::Collider, "Engine")
  tv_b_.template Field<&CapsuleCollider::center_>("center", TV_PRIVATE);
  tv_b_.template Field<&CapsuleCollider::radius_>("radius", TV_PRIVATE);
  tv_b_.template Field<&CapsuleCollider::height_>("height", TV_PRIVATE);
  tv_b_.template Field<&CapsuleCollider::direction_>("direction", TV_PRIVATE);
TV_TYPE_END

void Collider::OnEnable() {
  // Without a current engine there is no world to join, so the call does nothing.
  if (Engine* engine = Engine::TryCurrent()) PhysicsWorld::Of(*engine).Add(this);
}

void Collider::OnDisable() {
  if (Engine* engine = Engine::TryCurrent()) PhysicsWorld::Of(*engine).Remove(this);
}

namespace {

// Absolute values make a mirrored (negative) scale count by its size.
float MaxAbs(Vector3 v) { return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))); }

// Entry distance of a ray into a sphere; false when it misses or starts inside.
bool RaySphere(const Ray& ray, Vector3 centre, float radius, float& distance) {
  const Vector3 oc = ray.origin() - centre;
  // Solves t*t + 2*b*t + c = 0 for a unit direction. From z = -5 looking along +z at a unit sphere
  // at the origin, b = -5, c = 24 and disc = 1, so t = 5 - 1 = 4.
  const float b = Vector3::Dot(oc, ray.direction());
  const float c = Vector3::Dot(oc, oc) - radius * radius;
  if (c < 0) return false;
  const float disc = b * b - c;
  if (disc < 0) return false;
  const float t = -b - std::sqrt(disc);
  // The sphere lies behind the origin.
  if (t < 0) return false;
  distance = t;
  return true;
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
  const Vector3 ab = b - a;
  const float len2 = Vector3::Dot(ab, ab);
  // A capsule without a core has equal ends; returning here avoids dividing by zero.
  if (len2 <= 0) return a;
  float t = Vector3::Dot(p - a, ab) / len2;
  t = std::fmax(0.f, std::fmin(1.f, t));
  return a + ab * t;
}

}  // namespace

TV_TYPE(tv::platform::BoxCollider, tv::platform::Collider, "Engine")
  // Authored under the engine's own key names.
  tv_b_.template Field<&BoxCollider::center_>("center", TV_PRIVATE);
  tv_b_.template Field<&BoxCollider::size_>("size", TV_PRIVATE);
TV_TYPE_END

Bounds BoxCollider::bounds() const {
  const Matrix4x4 m = transform().localToWorldMatrix();
  // A negative size describes the same box as its positive counterpart, and keeps lo below hi in
  // the ray test.
  const Vector3 half(std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f);
  // Each world axis reaches as far as the absolute linear part carries the half size.
  Bounds world;
  world.center = m.MultiplyPoint3x4(center_);
  // A unit cube turned 45 degrees about y reaches 0.707 * 0.5 + 0.707 * 0.5 = 0.707 along x.
  world.extents = Vector3(std::fabs(m.m00) * half.x + std::fabs(m.m01) * half.y + std::fabs(m.m02) * half.z,
                          std::fabs(m.m10) * half.x + std::fabs(m.m11) * half.y + std::fabs(m.m12) * half.z,
                          std::fabs(m.m20) * half.x + std::fabs(m.m21) * half.y + std::fabs(m.m22) * half.z);
  return world;
}

bool BoxCollider::IntersectRay(const Ray& ray, float& distance, Vector3& normal) const {
  // In the box's local space the slab test is exact for any rotation and
  // scale; the local direction is not normalised, so the parameter stays the
  // world distance.
  const Matrix4x4 m = transform().worldToLocalMatrix();
  const Vector3 o = m.MultiplyPoint3x4(ray.origin());
  // A direction takes the linear part without the translation, unlike the origin above.
  const Vector3 d = m.MultiplyVector(ray.direction());
  const Vector3 half(std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f, std::fabs(size_.z) * 0.5f);
  const float lo[3] = {center_.x - half.x, center_.y - half.y, center_.z - half.z};
  const float hi[3] = {center_.x + half.x, center_.y + half.y, center_.z + half.z};
  const float os[3] = {o.x, o.y, o.z};
  const float ds[3] = {d.x, d.y, d.z};
  float tEnter = -Physics::kInfinity;
  float tExit = Physics::kInfinity;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them: outside them it must miss, between
    // them they set no limit, and the division is avoided.
    if (std::fabs(ds[i]) < 1e-12f) {
      if (os[i] < lo[i] || os[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - os[i]) / ds[i];
    float t2 = (hi[i] - os[i]) / ds[i];
    // Entering by the low face means an outward normal along the negative axis; a swap means the
    // ray comes from the high side.
    float faceSign = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      faceSign = 1;
    }
    // The ray is inside once it has entered all three slabs, so the latest entry decides distance
    // and face. From x = -3 along +x into a unit cube, t1 = 2.5, t2 = 3.5 and the sign is -1.
    if (t1 > tEnter) {
      tEnter = t1;
      axis = i;
      sign = faceSign;
    }
    tExit = std::fmin(tExit, t2);
    // One slab is left before another is entered, so the ray passes by.
    if (tEnter > tExit) return false;
  }
  // Starting inside (or behind) is no hit, as the engine's queries behave.
  if (axis < 0 || tEnter < 0) return false;
  distance = tEnter;
  // The local face normal. As m is already the inverse map, multiplying by its transpose, column
  // by column, gives the world normal even under uneven scale.
  const Vector3 n(axis == 0 ? sign : 0.f, axis == 1 ? sign : 0.f, axis == 2 ? sign : 0.f);
  // Normals carry the inverse transpose of the local-to-world map.
  normal = Vector3(m.m00 * n.x + m.m10 * n.y + m.m20 * n.z, m.m01 * n.x + m.m11 * n.y + m.m21 * n.z,
                   m.m02 * n.x + m.m12 * n.y + m.m22 * n.z)
               .normalized();
  return true;
}

Bounds SphereCollider::bounds() const {
  // The shape stays a sphere under uneven scale: radius 0.5 with scale (1, 2, 3) becomes 1.5, in a
  // box 3 wide.
  const float r = std::fabs(radius_) * MaxAbs(transform().lossyScale());
  return Bounds(transform().TransformPoint(center_), Vector3(2 * r, 2 * r, 2 * r));
}

bool SphereCollider::IntersectRay(const Ray& ray, float& distance, Vector3& normal) const {
  const Vector3 c = transform().TransformPoint(center_);
  const float r = std::fabs(radius_) * MaxAbs(transform().lossyScale());
  if (!RaySphere(ray, c, r, distance)) return false;
  normal = (ray.GetPoint(distance) - c).normalized();
  return true;
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
  const Vector3 scale = transform().lossyScale();
  // An axis number out of range falls back to y.
  const int axis = direction_ < 0 || direction_ > 2 ? 1 : direction_;
  const float s[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  // The two axes across the capsule set its radius; the scale along it affects only the height.
  worldRadius = std::fabs(radius_) * std::fmax(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  // Height 2 and radius 0.5 at scale 1 leave a half core of 0.5. A height below the diameter gives
  // 0, which makes both ends meet and the capsule a sphere.
  const float halfCore = std::fmax(0.f, std::fabs(height_) * 0.5f * s[axis] - worldRadius);
  Vector3 localAxis(axis == 0 ? 1.f : 0.f, axis == 1 ? 1.f : 0.f, axis == 2 ? 1.f : 0.f);
  const Vector3 c = transform().TransformPoint(center_);
  const Vector3 worldAxis = transform().TransformDirection(localAxis).normalized();
  a = c - worldAxis * halfCore;
  b = c + worldAxis * halfCore;
}

Bounds CapsuleCollider::bounds() const {
  Vector3 a, b;
  float r = 0;
  WorldSegment(a, b, r);
  Bounds box(a, Vector3::zero);
  box.Encapsulate(b);
  box.Expand(2 * r);
  return box;
}

bool CapsuleCollider::IntersectRay(const Ray& ray, float& distance, Vector3& normal) const {
  Vector3 a, b;
  float r = 0;
  WorldSegment(a, b, r);
  const Vector3 o = ray.origin();
  const Vector3 d = ray.direction();
  // A start closer to the core than the radius is inside, whether in the body or a cap.
  if ((o - ClosestOnSegment(o, a, b)).sqrMagnitude() < r * r) return false;
  // The body, a cylinder between the two cap centres.
  bool found = false;
  const Vector3 ba = b - a;
  const Vector3 oa = o - a;
  const float baba = Vector3::Dot(ba, ba);
  if (baba > 0) {
    const float bard = Vector3::Dot(ba, d);
    const float baoa = Vector3::Dot(ba, oa);
    // Coefficients of the infinite cylinder's quadratic, multiplied through by baba to avoid
    // divisions. k2 approaches zero when the ray runs along the axis; the wall is then skipped and
    // the caps decide.
    const float k2 = baba - bard * bard;
    const float k1 = baba * Vector3::Dot(oa, d) - baoa * bard;
    const float k0 = baba * Vector3::Dot(oa, oa) - baoa * baoa - r * r * baba;
    const float h = k1 * k1 - k2 * k0;
    if (k2 > 1e-12f && h >= 0) {
      const float t = (-k1 - std::sqrt(h)) / k2;
      // Position along the core, scaled so that 0 is a and baba is b; wall hits beyond either end
      // are left to the caps.
      const float y = baoa + t * bard;
      if (t >= 0 && y > 0 && y < baba) {
        distance = t;
        found = true;
      }
    }
  }
  // The caps: the nearer sphere hit wins over a missed or farther body.
  for (const Vector3& end : {a, b}) {
    float t = 0;
    if (RaySphere(ray, end, r, t) && (!found || t < distance)) {
      distance = t;
      found = true;
    }
  }
  if (!found) return false;
  const Vector3 p = ray.GetPoint(distance);
  // Pointing away from the nearest core point gives the right normal on both wall and caps.
  normal = (p - ClosestOnSegment(p, a, b)).normalized();
  return true;
}

}  // namespace tv::platform
