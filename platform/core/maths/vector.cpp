/*
 * Implements the vector operations that need a square root, trigonometry, text or a thrown error.
 * Most methods are thin wrappers: the templates in the unnamed namespace hold the logic shared
 * across dimensions, and each wrapper supplies its own type, so a change to a template reaches
 * several vector types at once. Lengths are computed by taking the root in double and narrowing
 * the result to float. Small-length guards come before the divisions in normalising, angles and
 * projection.
 */
#include "platform/core/maths/vector.hpp"


#include "platform/core/errors.hpp"
#include "platform/core/maths/fixed_format.hpp"

namespace tv::platform {

namespace {

using detail::FloatHash;

// Component access shared by the three vectors.
template <typename V, int N>
auto& Component(V& v, int index, const char* message) {
  // The check runs before a component is chosen, so a bad index on the writable operator throws
  // without changing anything.
  if (index < 0 || index >= N) throw IndexOutOfRangeException(message);
  // The branches not taken are discarded at compile time; a plain if would fail to compile for
  // Vector2, which has no z.
  if constexpr (N == 2) {
    return index == 0 ? v.x : v.y;
  } else if constexpr (N == 3) {
    return index == 0 ? v.x : index == 1 ? v.y : v.z;
  } else {
    return index == 0 ? v.x : index == 1 ? v.y : index == 2 ? v.z : v.w;
  }
}

// Angle in degrees between two vectors whose dot product and squared lengths are given.
float AngleFromDot(float dot, float sqrA, float sqrB) {
  // One root of the product replaces two separate lengths, since |a| * |b| equals sqrt(|a|^2 *
  // |b|^2).
  float denominator = float(std::sqrt(double(sqrA * sqrB)));
  if (denominator < Vector3::kEpsilonNormalSqrt) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where the arc cosine is
  // undefined, hence the clamp.
  return Mathf::Acos(Mathf::Clamp(dot / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

template <typename V>
V NormalizedOf(V v) {
  float mag = v.magnitude();
  // The test is written so that a NaN length also fails it and gives zero.
  return mag > V::kEpsilon ? v / mag : V::zero;
}

template <typename V>
V MoveTowardsOf(V current, V target, float maxDistanceDelta) {
  V toVector = target - current;
  float sqrDistance = toVector.sqrMagnitude();
  // Squaring loses the sign, so a negative delta is kept out of the range test and moves current
  // away from target. The zero test stands apart because it protects the division below for
  // negative deltas too.
  if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
    return target;
  float distance = float(std::sqrt(double(sqrDistance)));
  // From (0, 0) to (3, 4) with delta 2 the distance is 5 and the result is (1.2, 1.6).
  return current + toVector / distance * maxDistanceDelta;
}

template <typename V>
V ClampMagnitudeOf(V v, float maxLength) {
  float sqrMag = v.sqrMagnitude();
  // Comparing squares spares short vectors the root and returns them unchanged. (3, 4) with
  // maxLength 2 has 25 > 4 and becomes (1.2, 1.6).
  if (sqrMag > maxLength * maxLength) {
    float mag = float(std::sqrt(double(sqrMag)));
    return v / mag * maxLength;
  }
  return v;
}

}  // namespace

// Vector2

float Vector2::operator[](int index) const {
  return Component<const Vector2, 2>(*this, index, "Invalid Vector2 index!");
}
float& Vector2::operator[](int index) { return Component<Vector2, 2>(*this, index, "Invalid Vector2 index!"); }
float Vector2::magnitude() const { return float(std::sqrt(double(sqrMagnitude()))); }
Vector2 Vector2::normalized() const { return NormalizedOf(*this); }
void Vector2::Normalize() { *this = normalized(); }
std::string Vector2::ToString() const { return detail::JoinFixed({x, y}, 1); }
// A plain xor would give 0 whenever x equals y; the shift prevents that and makes the order of
// components count.
std::int32_t Vector2::GetHashCode() const { return FloatHash(x) ^ (FloatHash(y) << 2); }
float Vector2::Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
float Vector2::Angle(Vector2 from, Vector2 to) {
  return AngleFromDot(Dot(from, to), from.sqrMagnitude(), to.sqrMagnitude());
}
float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // The sign comes from the z of the 3-D cross product: from (1, 0), (0, 1) gives 90 and (0, -1)
  // gives -90.
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}
Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) {
  // normal must have unit length. (1, -1) against (0, 1) has dot -1 and factor 2, giving (1, 1).
  float factor = -2.0f * Dot(normal, direction);
  return Vector2(factor * normal.x + direction.x, factor * normal.y + direction.y);
}
Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) { return ClampMagnitudeOf(v, maxLength); }
Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
  return MoveTowardsOf(current, target, maxDistanceDelta);
}

// Vector3

float Vector3::operator[](int index) const {
  return Component<const Vector3, 3>(*this, index, "Invalid Vector3 index!");
}
float& Vector3::operator[](int index) { return Component<Vector3, 3>(*this, index, "Invalid Vector3 index!"); }
float Vector3::magnitude() const { return float(std::sqrt(double(sqrMagnitude()))); }
Vector3 Vector3::normalized() const { return NormalizedOf(*this); }
void Vector3::Normalize() { *this = normalized(); }
std::string Vector3::ToString() const { return detail::JoinFixed({x, y, z}, 1); }
std::int32_t Vector3::GetHashCode() const {
  return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2);
}
float Vector3::Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
float Vector3::Angle(Vector3 from, Vector3 to) {
  return AngleFromDot(Dot(from, to), from.sqrMagnitude(), to.sqrMagnitude());
}
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  // Only the side axis points to matters here, not its length.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}
Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < Mathf::Epsilon) return zero;
  // Dividing by the squared length lets onNormal have other lengths than 1: (3, 4, 0) on (2, 0, 0)
  // gives 6 / 4 = 1.5, hence (3, 0, 0).
  return onNormal * (Dot(v, onNormal) / sqrMag);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
  float sqrMag = Dot(planeNormal, planeNormal);
  if (sqrMag < Mathf::Epsilon) return v;
  return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}
Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
  float factor = -2.0f * Dot(normal, direction);
  return factor * normal + direction;
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) { return ClampMagnitudeOf(v, maxLength); }
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
  return MoveTowardsOf(current, target, maxDistanceDelta);
}

Vector3 Vector3::SlerpUnclamped(Vector3 a, Vector3 b, float t) {
  float magA = a.magnitude();
  float magB = b.magnitude();
  if (magA < kEpsilon || magB < kEpsilon) return LerpUnclamped(a, b, t);
  float length = Mathf::LerpUnclamped(magA, magB, t);
  Vector3 dirA = a / magA;
  float dot = Dot(a, b) / (magA * magB);
  // Nearly parallel vectors have a cross product too short to give a dependable axis, and the
  // straight blend hardly differs from the arc.
  if (dot > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);
  Vector3 axis;
  double angle;
  if (dot < -1.0f + kEpsilon) {
    // Opposite directions: any axis perpendicular to a will do; take one that
    // stays well conditioned.
    axis = Cross(dirA, std::fabs(dirA.x) < 0.9f ? right : up).normalized();
    angle = double(Mathf::PI) * double(t);
  } else {
    axis = Cross(a, b).normalized();
    // The two tests above have taken the ends of the range, so dot is strictly between -1 and 1
    // and acos is defined.
    angle = std::acos(double(dot)) * double(t);
  }
  // Rodrigues' rotation of dirA about axis (dirA is perpendicular to axis).
  double c = std::cos(angle), s = std::sin(angle);
  // Unit vector at right angles to dirA in the plane of the turn, pointing to b's side; it makes
  // positive angles lead from a towards b.
  Vector3 ortho = Cross(axis, dirA);
  Vector3 turned(float(dirA.x * c + ortho.x * s), float(dirA.y * c + ortho.y * s), float(dirA.z * c + ortho.z * s));
  return turned * length;
}

// Vector4

float Vector4::operator[](int index) const {
  return Component<const Vector4, 4>(*this, index, "Invalid Vector4 index!");
}
float& Vector4::operator[](int index) { return Component<Vector4, 4>(*this, index, "Invalid Vector4 index!"); }
float Vector4::magnitude() const { return float(std::sqrt(double(sqrMagnitude()))); }
Vector4 Vector4::normalized() const { return NormalizedOf(*this); }
void Vector4::Normalize() { *this = normalized(); }
std::string Vector4::ToString() const { return detail::JoinFixed({x, y, z, w}, 1); }
std::int32_t Vector4::GetHashCode() const {
  // Each component gets a different shift, so exchanging two of them usually changes the hash.
  return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}
float Vector4::Distance(Vector4 a, Vector4 b) { return (a - b).magnitude(); }
Vector4 Vector4::Project(Vector4 v, Vector4 onNormal) {
  float sqrMag = Dot(onNormal, onNormal);
  if (sqrMag < Mathf::Epsilon) return zero;
  return onNormal * (Dot(v, onNormal) / sqrMag);
}
Vector4 Vector4::MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
  return MoveTowardsOf(current, target, maxDistanceDelta);
}

}  // namespace tv::platform
