/*
 * Converts rotations between quaternions, Euler angles, angle and axis, and axis triples, and
 * blends between them. Most of the work is done in double: ToD widens the inputs, and ToFloat
 * rescales to unit length before narrowing. Angle, Normalize and the rotation of a vector stay in
 * single precision. Directions without a usable length give the identity instead of an error.
 * LookRotation and FromToRotation lean on each other's neighbours: the first falls back to the
 * second when its up vector is no help.
 */
#include "platform/core/maths/quaternion.hpp"

#include <numbers>

#include "platform/core/errors.hpp"
#include "platform/core/maths/fixed_format.hpp"

namespace tv::platform {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

struct DVec {
  double x, y, z;
};
struct DQuat {
  double x, y, z, w;
};

DVec ToD(Vector3 v) { return {v.x, v.y, v.z}; }
double DDot(DVec a, DVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
DVec DCross(DVec a, DVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
DVec Scaled(DVec a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// Has no test for zero length, so an all-zero input would produce NaN. The two interpolation
// functions check their sums before calling it.
Quaternion ToFloat(DQuat q) {
  double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return Quaternion(float(q.x / length), float(q.y / length), float(q.z / length), float(q.w / length));
}

DQuat ToD(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

// Degrees in [0, 360) as a float, without a negative zero.
float WrapDegrees(double radians) {
  // fmod keeps the sign of its input, hence the correction below: -90 stays -90 and becomes 270.
  double degrees = std::fmod(radians * kRadToDeg, 360.0);
  if (degrees < 0.0) degrees += 360.0;
  float result = float(degrees);
  // A double just under 360 can round up to 360.0f when narrowed, which would break the half-open
  // range; it becomes 0 here.
  if (result >= 360.0f) result -= 360.0f;
  // Adding positive zero turns -0 into 0 and changes no other value.
  return result + 0.0f;
}

}  // namespace

namespace detail {

// Rotation whose matrix has the given orthonormal columns (the images of the
// x, y and z axes).
Quaternion QuaternionFromAxes(double xx, double xy, double xz, double yx, double yy, double yz, double zx, double zy,
                              double zz) {
  // Matrix element m[row][column]: column 0 is the x axis.
  const double m00 = xx, m10 = xy, m20 = xz, m01 = yx, m11 = yy, m21 = yz, m02 = zx, m12 = zy, m22 = zz;
  // Each branch takes its root from a component that is large enough to divide by, and s is four
  // times that component. The identity has trace 3, so s = 4 and w = 1. Half a turn about x has
  // trace -1 and takes the second branch, where s = 4 and x = 1.
  double trace = m00 + m11 + m22;
  DQuat q;
  if (trace > 0.0) {
    double s = std::sqrt(trace + 1.0) * 2.0;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
  } else if (m00 > m11 && m00 > m22) {
    double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
  }
  return ToFloat(q);
}

}  // namespace detail

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

float& Quaternion::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: throw IndexOutOfRangeException("Invalid Quaternion index!");
  }
}

Vector3 Quaternion::eulerAngles() const {
  // Normalised in double first, so a quaternion of another length gives the same angles. A zero
  // one gives zero angles.
  DQuat q = ToD(*this);
  double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length == 0.0) return Vector3::zero;
  q = {q.x / length, q.y / length, q.z / length, q.w / length};
  // Rows of the rotation matrix R = Ry * Rx * Rz that the angles come from.
  double r12 = 2.0 * (q.y * q.z - q.w * q.x);
  double ex, ey, ez;
  // r12 is minus the sine of the x angle: 30 degrees about x gives -0.5. The limit keeps asin
  // within its domain and treats an x angle within roughly 0.08 degrees of vertical as exactly
  // vertical.
  if (std::fabs(r12) < 0.999999) {
    ex = std::asin(-r12);
    ey = std::atan2(2.0 * (q.x * q.z + q.w * q.y), 1.0 - 2.0 * (q.x * q.x + q.y * q.y));
    ez = std::atan2(2.0 * (q.x * q.y + q.w * q.z), 1.0 - 2.0 * (q.x * q.x + q.z * q.z));
  } else {
    // Looking straight up or down: y and z turn about the same axis, so z is 0.
    ex = r12 < 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
    // The first matrix column still holds the combined turn about the shared axis, so all of it
    // goes to y.
    ey = std::atan2(-2.0 * (q.x * q.z - q.w * q.y), 1.0 - 2.0 * (q.y * q.y + q.z * q.z));
    ez = 0.0;
  }
  return Vector3(WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez));
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = normalized();
  // Rounding can leave w slightly beyond 1, where acos would return NaN.
  double qw = Mathf::Clamp(q.w, -1.0f, 1.0f);
  // A negative w gives more than 180 degrees: w = -0.5 yields 240.
  angle = float(2.0 * std::acos(qw) * kRadToDeg);
  double s = std::sqrt(1.0 - qw * qw);
  // This is the sine of the half angle. Near zero there is no meaningful axis, so a fixed unit
  // vector is returned instead of dividing.
  if (s < 1e-6) {
    axis = Vector3::right;
  } else {
    axis = Vector3(float(q.x / s), float(q.y / s), float(q.z / s));
  }
}

std::string Quaternion::ToString() const { return detail::JoinFixed({x, y, z, w}, 1); }

std::int32_t Quaternion::GetHashCode() const {
  using detail::FloatHash;
  return FloatHash(x) ^ (FloatHash(y) << 2) ^ (FloatHash(z) >> 2) ^ (FloatHash(w) >> 1);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value makes q and -q, which are the same rotation, compare as equal. The cap
  // keeps Acos in its domain. Nearly equal inputs give exactly 0, which RotateTowards tests for.
  float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
  return dot > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // A quaternion holds half angles: Euler(90, 0, 0) uses 45 degrees and gives x and w of about
  // 0.7071.
  double hx = double(x) * kDegToRad * 0.5, hy = double(y) * kDegToRad * 0.5, hz = double(z) * kDegToRad * 0.5;
  double sx = std::sin(hx), cx = std::cos(hx);
  double sy = std::sin(hy), cy = std::cos(hy);
  double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz: z is applied first, then x, then y.
  return Quaternion(float(cy * sx * cz + sy * cx * sz), float(sy * cx * cz - cy * sx * sz),
                    float(cy * cx * sz - sy * sx * cz), float(cy * cx * cz + sy * sx * sz));
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  DVec a = ToD(axis);
  double length = std::sqrt(DDot(a, a));
  if (length < 1e-6) return identity;
  double half = double(angle) * kDegToRad * 0.5;
  // Dividing by the length here means the axis need not be a unit vector: (0, 2, 0) at 90 degrees
  // still gives y = 0.7071.
  double s = std::sin(half) / length;
  return Quaternion(float(a.x * s), float(a.y * s), float(a.z * s), float(std::cos(half)));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
  DVec f = ToD(forward);
  double fLength = std::sqrt(DDot(f, f));
  if (fLength < 1e-12) return identity;
  DVec zAxis = Scaled(f, 1.0 / fLength);
  // Upwards is only a hint. x is made perpendicular to it and to forward, and y is then rebuilt
  // from z and x, so the three axes are orthonormal even when upwards is tilted.
  DVec xAxis = DCross(ToD(upwards), zAxis);
  double xLength = std::sqrt(DDot(xAxis, xAxis));
  // Reached when upwards is parallel to forward. It is not normalised beforehand, so a very short
  // one ends here too.
  if (xLength < 1e-6) return FromToRotation(Vector3::forward, forward);
  xAxis = Scaled(xAxis, 1.0 / xLength);
  DVec yAxis = DCross(zAxis, xAxis);
  return detail::QuaternionFromAxes(xAxis.x, xAxis.y, xAxis.z, yAxis.x, yAxis.y, yAxis.z, zAxis.x, zAxis.y, zAxis.z);
}

Quaternion Quaternion::FromToRotation(Vector3 fromDirection, Vector3 toDirection) {
  DVec a = ToD(fromDirection), b = ToD(toDirection);
  double la = std::sqrt(DDot(a, a)), lb = std::sqrt(DDot(b, b));
  if (la < 1e-12 || lb < 1e-12) return identity;
  a = Scaled(a, 1.0 / la);
  b = Scaled(b, 1.0 / lb);
  double d = DDot(a, b);
  if (d >= 1.0 - 1e-12) return identity;
  // For opposite directions the cross product used below vanishes and gives no axis, so one has to
  // be chosen.
  if (d <= -1.0 + 1e-6) {
    // Half a turn about an axis perpendicular to from; prefer the one through x.
    DVec axis = DCross(a, DVec{1.0, 0.0, 0.0});
    // The first choice fails when from itself lies along x.
    if (DDot(axis, axis) < 1e-6) axis = DCross(a, DVec{0.0, 1.0, 0.0});
    return ToFloat({axis.x, axis.y, axis.z, 0.0});
  }
  DVec c = DCross(a, b);
  // This is twice the cosine of the half angle, which avoids any trigonometry. At a right angle d
  // = 0, s = 1.4142 and w = 0.7071.
  double s = std::sqrt((1.0 + d) * 2.0);
  return ToFloat({c.x / s, c.y / s, c.z / s, s * 0.5});
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  DQuat qa = ToD(a), qb = ToD(b);
  double dot = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
  // Negating b keeps its rotation but takes the shorter way round.
  if (dot < 0.0) {
    dot = -dot;
    qb = {-qb.x, -qb.y, -qb.z, -qb.w};
  }
  double wa, wb;
  // Near 1 the sine below approaches zero, and inputs slightly over unit length would put acos
  // outside its domain. Linear weights are close enough here, and ToFloat restores the length.
  if (dot > 0.99999) {
    wa = 1.0 - t;
    wb = t;
  } else {
    double theta = std::acos(dot);
    double sinTheta = std::sin(theta);
    wa = std::sin((1.0 - t) * theta) / sinTheta;
    wb = std::sin(double(t) * theta) / sinTheta;
  }
  DQuat r{qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb, qa.w * wa + qb.w * wb};
  if (r.x == 0.0 && r.y == 0.0 && r.z == 0.0 && r.w == 0.0) return identity;
  return ToFloat(r);
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
  // The sign goes into the weight of b alone, which picks the shorter way as in SlerpUnclamped.
  double sign = Dot(a, b) < 0.0f ? -1.0 : 1.0;
  double wa = 1.0 - t, wb = double(t) * sign;
  DQuat r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  if (r.x == 0.0 && r.y == 0.0 && r.z == 0.0 && r.w == 0.0) return identity;
  return ToFloat(r);
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Also keeps the division below from being by zero.
  if (angle == 0.0f) return to;
  // A step of 30 over an angle of 90 gives t = 1/3. The cap prevents overshooting, while a
  // negative step gives a negative t and turns away from the target.
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float mag = Mathf::Sqrt(Dot(q, q));
  if (mag < Mathf::Epsilon) return identity;
  return Quaternion(q.x / mag, q.y / mag, q.z / mag, q.w / mag);
}

// Assumes a unit quaternion, since the diagonal terms have the form 1 - 2(..). For 90 degrees
// about y, wy is 1 and (0, 0, 1) maps to (1, 0, 0).
Vector3 operator*(Quaternion q, Vector3 p) {
  // The rotation matrix of q applied to p, in single precision.
  float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
  float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
  float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
  float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  return Vector3((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
                 (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
                 (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z);
}

}  // namespace tv::platform
