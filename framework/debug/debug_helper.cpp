/*
 * Builds compound debug shapes out of single line segments. An arrow is turned into a point list
 * and handed to the fan, while crosshairs, spheres, fans and strips draw their segments straight
 * through the attributes. Each segment ends in LineAttributes::DrawLine, which alone picks the
 * engine call, so one attributes object styles a whole shape.
 */
#include "framework/debug/debug_helper.hpp"

#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/maths/mathf.hpp"
#include "platform/render/debug_lines.hpp"

namespace tv::framework {

using platform::Vector3;

// Its type is Type::Default, so lines drawn with it pass only their end points and its other
// fields are not read.
const DebugHelper::LineAttributes DebugHelper::defaultAttributes;

void DebugHelper::LineAttributes::DrawLine(Vector3 start, Vector3 end) const {
  switch (type) {
    case Type::Default: platform::Debug::DrawLine(start, end); return;
    case Type::Colour: platform::Debug::DrawLine(start, end, colour); return;
    case Type::ColourDuration: platform::Debug::DrawLine(start, end, colour, duration); return;
    case Type::ColourDurationDepthTest: platform::Debug::DrawLine(start, end, colour, duration, depthTest); return;
  }
  // Reached only when type holds a number outside the four enumerators, since each case returns.
  const std::string parameter = "Unexpected type " + std::to_string(static_cast<std::int32_t>(type));
  throw ArgumentOutOfRangeException(
      "Specified argument was out of the range of valid values. (Parameter '" + parameter + "')", parameter);
}

void DebugHelper::DrawLine(Vector3 start, Vector3 end, const LineAttributes& attributes) {
  attributes.DrawLine(start, end);
}

void DebugHelper::DrawLineFan(std::span<const Vector3> points, const LineAttributes& attributes) {
  if (points.size() < 2) return;
  for (std::size_t i = 1; i < points.size(); ++i) attributes.DrawLine(points[0], points[i]);
}

void DebugHelper::DrawLineStrip(std::span<const Vector3> points, const LineAttributes& attributes) {
  if (points.size() < 2) return;
  for (std::size_t i = 1; i < points.size(); ++i) attributes.DrawLine(points[i - 1], points[i]);
}

void DebugHelper::DrawArrow(Vector3 from, Vector3 to, const LineAttributes& attributes) {
  const Vector3 v = to - from;
  const float length = v.magnitude();
  const Vector3 n = v.normalized();
  // Barbs need a direction off the shaft: forward, unless the shaft runs close to it.
  const Vector3 q = Vector3::Dot(n, Vector3::forward) > 0.707f ? Vector3::up : Vector3::forward;
  // Two more cross products with n turn the direction a quarter each time. For a shaft along +x, a
  // is (0,-1,0), b is (0,0,-1) and c is (0,1,0), so b and c span the plane across the shaft.
  const Vector3 a = Vector3::Cross(n, q).normalized();
  const Vector3 b = Vector3::Cross(n, a).normalized();
  const Vector3 c = Vector3::Cross(n, b).normalized();
  const Vector3 base = to - n * (length * 0.25f);
  const float w = length * 0.1f;
  // The tip comes first because the fan starts each line at points[0]. From (0,0,0) to (10,0,0),
  // base is (7.5,0,0) and w is 1, so the barbs end one unit off the shaft at x = 7.5.
  const Vector3 points[] = {to, from, base + c * w, base - c * w, base + b * w, base - b * w};
  DrawLineFan(points, attributes);
}

void DebugHelper::DrawCrosshair(Vector3 position, float size, const LineAttributes& attributes) {
  attributes.DrawLine(position + Vector3::left * size, position + Vector3::right * size);
  attributes.DrawLine(position + Vector3::up * size, position + Vector3::down * size);
  attributes.DrawLine(position + Vector3::forward * size, position + Vector3::back * size);
}

void DebugHelper::DrawSphere(Vector3 position, float radius, int numSegments, const LineAttributes& attributes) {
  if (numSegments < 1) return;
  // Point i of a circle: the angle 360 degrees x i / numSegments, the last closing it.
  const auto circle = [&](Vector3 (*at)(float sine, float cosine)) {
    Vector3 previous;
    // The first pass only sets previous. With 4 segments the angles are 0, 90, 180, 270 and 360
    // degrees, which makes four lines.
    for (int i = 0; i <= numSegments; ++i) {
      const float radians = 360.f * float(i) / float(numSegments) * platform::Mathf::Deg2Rad;
      const Vector3 point = position + at(platform::Mathf::Sin(radians), platform::Mathf::Cos(radians)) * radius;
      if (i > 0) attributes.DrawLine(previous, point);
      previous = point;
    }
  };
  circle([](float s, float c) { return Vector3(0, s, c); });
  circle([](float s, float c) { return Vector3(s, 0, c); });
  circle([](float s, float c) { return Vector3(s, c, 0); });
}

}  // namespace tv::framework
