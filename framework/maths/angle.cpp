/*
 * Measures angles between directions and turns angles into text, hashes and engine rotations.
 * Values stay in radians until text or a quaternion needs degrees.
 */
#include "framework/maths/angle.hpp"

#include "framework/maths/normal.hpp"
#include "platform/core/maths/fixed_format.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/core/text/number_format.hpp"

namespace tv::framework {

TV_TYPE(Angle, void, "Tarvolin", TV_STRUCT)
  TV_FIELD(radians)
TV_TYPE_END

TV_TYPE(EulerAngles, void, "Tarvolin", TV_STRUCT)
  TV_FIELD(x)
  TV_FIELD(y)
  TV_FIELD(z)
TV_TYPE_END

Angle Angle::CalculateAngleBetween(const Normal& normal1, const Normal& normal2) {
  // The dot product of two unit vectors is the cosine of their angle, so the result is unsigned
  // and the argument order is irrelevant.
  return Acos(Normal::Dot(normal1, normal2));
}

// For example (0, 0, 5) and (3, 0) become (0, 0, 1) and (1, 0, 0), whose dot product 0 gives 90
// degrees.
Angle Angle::CalculateAngleBetween(platform::Vector3 vector1, platform::Vector2 vector2) {
  return CalculateAngleBetween(Normal::FromNonNormalisedVector(vector1),
                               Normal::FromNonNormalisedVector(vector2.x, vector2.y, 0.0f));
}

bool Angle::Equals(const platform::Boxed& other) const { return other.Is<Angle>() && other.As<Angle>() == *this; }

std::int32_t Angle::GetHashCode() const { return platform::detail::FloatHash(radians); }

std::string Angle::ToString() const { return platform::FormatNumber(ToDegrees(), "N1") + "\u00B0"; }

platform::Quaternion EulerAngles::ToQuaternion() const { return platform::Quaternion::Euler(ToDegrees()); }

std::string EulerAngles::ToString() const {
  return "{" + x.ToString() + ", " + y.ToString() + ", " + z.ToString() + "}";
}

}  // namespace tv::framework
