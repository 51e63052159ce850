/*
 * Builds and combines unit directions: the operations run on the plain vectors, and their results
 * go back through the normalising constructor, so rounding or shortening does not leak out. Only
 * FromNormalisedVector refuses input, by its squared length.
 */
#include "framework/maths/normal.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"

namespace tv::framework {

TV_TYPE(Normal, void, "Tarvolin", TV_STRUCT)
  tv_b_.template Field<&Normal::components_>("components", TV_PRIVATE);
TV_TYPE_END

Normal Normal::FromNormalisedVector(platform::Vector3 vector) {
  // The squared length saves a square root; (1.01, 0, 0) gives 1.0201 and is refused.
  const float magnitudeSquared = vector.sqrMagnitude();
  // Written so that a not-a-number length is refused too.
  if (!(magnitudeSquared >= 0.999f && magnitudeSquared <= 1.001f)) {
    throw ArgumentOutOfRangeException(
        "vector is non-normalised. magnitudeSquared=" + platform::FormatNumber(magnitudeSquared), "magnitudeSquared");
  }
  return Normal(vector);
}

Normal Normal::Slerp(const Normal& a, const Normal& b, float t) {
  return Normal(platform::Vector3::Slerp(a.components_, b.components_, t));
}

Normal Normal::SlerpUnclamped(const Normal& a, const Normal& b, float t) {
  return Normal(platform::Vector3::SlerpUnclamped(a.components_, b.components_, t));
}

Normal Normal::Cross(const Normal& lhs, const Normal& rhs) {
  // The raw cross product is as long as the sine of the angle between the two, 0.5 at 30 degrees,
  // so the constructor has to stretch it back to 1.
  return Normal(platform::Vector3::Cross(lhs.components_, rhs.components_));
}

Normal Normal::ProjectOnPlane(const Normal& direction, const Normal& planeNormal) {
  return FromNonNormalisedVector(platform::Vector3::ProjectOnPlane(direction.components_, planeNormal.components_));
}

// The type is tested first, so the unboxing runs only on a boxed Normal.
bool Normal::Equals(const platform::Boxed& other) const { return other.Is<Normal>() && other.As<Normal>() == *this; }

}  // namespace tv::framework
