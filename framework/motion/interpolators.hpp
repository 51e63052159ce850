// The interpolators: linear for vectors, normals and rotations, linear for a
// position with its velocity, and cubic Hermite with the velocities as tangents.
// All are unclamped, so they extrapolate past the newest sample.
#pragma once

#include "framework/collections/tuple.hpp"
#include "framework/maths/normal.hpp"
#include "framework/motion/base_interpolator.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/vector.hpp"

namespace tv::framework {

// A position (item1) with its velocity (item2).
using PositionVelocity = Tuple<platform::Vector3, platform::Vector3>;

// The public using-declaration brings in the base's Interpolate overloads, which the protected
// override of the same name would otherwise hide from callers. The other interpolator templates
// here repeat it for the same reason, so a new one needs it too.
template <class TTime>
class Vector3LinearInterpolator : public BaseInterpolator<TTime, platform::Vector3> {
  using Base = BaseInterpolator<TTime, platform::Vector3>;

 public:
  using Base::Interpolate;
  Vector3LinearInterpolator(const TTime& initialTime, const platform::Vector3& initialData)
      : Base(initialTime, initialData) {}

 protected:
  // Drops the message; an empty body here keeps this interpolator silent.
  void Log(std::string_view) override {}
  platform::Vector3 Interpolate(const typename Base::TimeDataPair& from, const typename Base::TimeDataPair& to,
                                const TTime& currentTime) override {
    // The time type is reduced to a plain fraction here, so the blend below works the same for
    // whatever TTime is. Between x = 0 and x = 10, s = 0.25 gives 2.5 and s = 1.5 gives 15.
    const float s = Base::CalculateNormalisedTimeValue(from, to, currentTime);
    const platform::Vector3 result = platform::Vector3::LerpUnclamped(from.data, to.data, s);
    // The flag and the line attributes are named through BaseInterpolator<>, not Base, so they do
    // not depend on TTime or the data type. Drawing leaves the result unchanged.
    if (BaseInterpolator<>::renderDebugLines) {
      DebugHelper::DrawCrosshair(result, 0.05f, BaseInterpolator<>::resultDebugLineAttributes);
    }
    return result;
  }
};

// Linear here means linear in angle: the fraction drives a spherical blend, so the direction turns
// evenly instead of cutting across the chord and shortening, as a plain component blend would.
template <class TTime>
class NormalLinearInterpolator : public BaseInterpolator<TTime, Normal> {
  using Base = BaseInterpolator<TTime, Normal>;

 public:
  using Base::Interpolate;
  NormalLinearInterpolator(const TTime& initialTime, const Normal& initialData) : Base(initialTime, initialData) {}

 protected:
  void Log(std::string_view) override {}
  // For normals 90 degrees apart, a fraction of 0.5 gives a direction 45 degrees from the first,
  // and 1.5 carries the turn on to 135 degrees.
  Normal Interpolate(const typename Base::TimeDataPair& from, const typename Base::TimeDataPair& to,
                     const TTime& currentTime) override {
    return Normal::SlerpUnclamped(from.data, to.data, Base::CalculateNormalisedTimeValue(from, to, currentTime));
  }
};

template <class TTime>
class QuaternionLinearInterpolator : public BaseInterpolator<TTime, platform::Quaternion> {
  using Base = BaseInterpolator<TTime, platform::Quaternion>;

 public:
  using Base::Interpolate;
  QuaternionLinearInterpolator(const TTime& initialTime, const platform::Quaternion& initialData)
      : Base(initialTime, initialData) {}

 protected:
  void Log(std::string_view) override {}
  // Rotations are blended along the arc rather than per component, which would give quaternions
  // that are not of unit length and an uneven turning speed.
  platform::Quaternion Interpolate(const typename Base::TimeDataPair& from, const typename Base::TimeDataPair& to,
                                   const TTime& currentTime) override {
    return platform::Quaternion::SlerpUnclamped(from.data, to.data,
                                                Base::CalculateNormalisedTimeValue(from, to, currentTime));
  }
};

// Blends position and velocity separately with one shared fraction. The velocity returned is
// therefore a mix of the two sampled velocities, not the slope of the line the position follows.
template <class TTime>
class Vector3VelocityLinearInterpolator : public BaseInterpolator<TTime, PositionVelocity> {
  using Base = BaseInterpolator<TTime, PositionVelocity>;

 public:
  using Base::Interpolate;
  Vector3VelocityLinearInterpolator(const TTime& initialTime, const PositionVelocity& initialData)
      : Base(initialTime, initialData) {}

 protected:
  void Log(std::string_view) override {}
  PositionVelocity Interpolate(const typename Base::TimeDataPair& from, const typename Base::TimeDataPair& to,
                               const TTime& currentTime) override {
    // Computed once so that both halves of the result belong to the same moment. Positions 0 and
    // 10 with velocities 2 and 4 at s = 0.5 give position 5 and velocity 3.
    const float s = Base::CalculateNormalisedTimeValue(from, to, currentTime);
    PositionVelocity result(platform::Vector3::LerpUnclamped(from.data.item1, to.data.item1, s),
                            platform::Vector3::LerpUnclamped(from.data.item2, to.data.item2, s));
    // The crosshair marks the position alone; the velocity is not drawn.
    if (BaseInterpolator<>::renderDebugLines) {
      DebugHelper::DrawCrosshair(result.item1, 0.05f, BaseInterpolator<>::resultDebugLineAttributes);
    }
    return result;
  }
};

// With a single sample the position moves on along its velocity.
class Vector3VelocityLinearMonotonicTimeInterpolator final
    : public Vector3VelocityLinearInterpolator<MonotonicInterpolationTime> {
  using Base = Vector3VelocityLinearInterpolator<MonotonicInterpolationTime>;

 public:
  Vector3VelocityLinearMonotonicTimeInterpolator(const MonotonicInterpolationTime& initialTime,
                                                 const PositionVelocity& initialData)
      : Base(initialTime, initialData) {}

 protected:
  // A lone sample has no second one to form an interval with, so this works from elapsed time
  // instead of a normalised fraction. The velocity is returned unchanged, as if the motion stayed
  // constant.
  PositionVelocity ExtrapolateFromSinglePoint(const TimeDataPair& singlePoint,
                                              const MonotonicInterpolationTime& currentTime) override {
    // The elapsed time must be in seconds because it multiplies a velocity: position 1 with
    // velocity 2 after 0.5 s gives 2.
    const auto seconds = float(TotalSeconds(currentTime.TimeSince(singlePoint.time)));
    return PositionVelocity(singlePoint.data.item1 + singlePoint.data.item2 * seconds, singlePoint.data.item2);
  }
};

// Position and velocity come from one cubic and its derivative, so the curve passes through both
// samples and has their velocities as its slopes there.
template <class TTime>
class Vector3CubicHermiteInterpolator : public BaseInterpolator<TTime, PositionVelocity> {
  using Base = BaseInterpolator<TTime, PositionVelocity>;

 public:
  using Base::Interpolate;
  Vector3CubicHermiteInterpolator(const TTime& initialTime, const PositionVelocity& initialData)
      : Base(initialTime, initialData) {}

  // The velocities are the tangents as they are, not scaled by the time between samples.
  static platform::Vector3 CalculateValue(const PositionVelocity& snapshot0, const PositionVelocity& snapshot1,
                                          float t) {
    // The four weights are 1, 0, 0, 0 at t = 0 and 0, 0, 1, 0 at t = 1, which reproduces the
    // sampled positions exactly. At t = 0.5 they are 0.5, 0.125, 0.5 and -0.125, so positions 0
    // and 10 with velocities 4 and 0 give 5.5.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * snapshot0.item1 + (t3 - 2 * t2 + t) * snapshot0.item2 +
           (3 * t2 - 2 * t3) * snapshot1.item1 + (t3 - t2) * snapshot1.item2;
  }
  // The value's derivative with respect to t.
  static platform::Vector3 CalculateVelocity(const PositionVelocity& snapshot0, const PositionVelocity& snapshot1,
                                             float t) {
    // These weights are the term-by-term derivatives of those in CalculateValue, so the two must
    // change together. At t = 0 they leave snapshot0's velocity and at t = 1 snapshot1's.
    const float t2 = t * t;
    return (6 * t2 - 6 * t) * snapshot0.item1 + (3 * t2 - 4 * t + 1) * snapshot0.item2 +
           (6 * t - 6 * t2) * snapshot1.item1 + (3 * t2 - 2 * t) * snapshot1.item2;
  }

 protected:
  void Log(std::string_view) override {}
  PositionVelocity Interpolate(const typename Base::TimeDataPair& from, const typename Base::TimeDataPair& to,
                               const TTime& currentTime) override {
    // Past the newest sample the cubic term soon dominates: positions 0 and 10 with zero
    // velocities give -40 at s = 2, where a linear blend would give 20.
    const float s = Base::CalculateNormalisedTimeValue(from, to, currentTime);
    return PositionVelocity(CalculateValue(from.data, to.data, s), CalculateVelocity(from.data, to.data, s));
  }
};

// The kinds Interpolation builds: these six and nothing found by name.
template <class T>
inline constexpr bool IsInterpolatorKind = false;
// A specialisation matches the exact template, not classes derived from it, so a further
// interpolator stays false until it gets its own entry.
template <class TTime>
inline constexpr bool IsInterpolatorKind<Vector3LinearInterpolator<TTime>> = true;
template <class TTime>
inline constexpr bool IsInterpolatorKind<NormalLinearInterpolator<TTime>> = true;
template <class TTime>
inline constexpr bool IsInterpolatorKind<QuaternionLinearInterpolator<TTime>> = true;
template <class TTime>
inline constexpr bool IsInterpolatorKind<Vector3VelocityLinearInterpolator<TTime>> = true;
// Needed although the class derives from Vector3VelocityLinearInterpolator: the entry for that
// base does not match it.
template <>
inline constexpr bool IsInterpolatorKind<Vector3VelocityLinearMonotonicTimeInterpolator> = true;
template <class TTime>
inline constexpr bool IsInterpolatorKind<Vector3CubicHermiteInterpolator<TTime>> = true;

}  // namespace tv::framework
