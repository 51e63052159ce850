// Debug drawing through the engine's debug lines: single lines, fans, strips, arrows,
// crosshairs and wire spheres, with the line attributes each call may bring. Main thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"

namespace tv::framework {

// A unit direction such as Normal: anything that gives its components as a vector.
template <class T>
concept UnitDirection = requires(const T& direction) {
  { direction.ToVector3() } -> std::convertible_to<platform::Vector3>;
};

class DebugHelper {
 public:
  DebugHelper() = delete;

  // Which of the engine's line calls a line goes through, and with what.
  class LineAttributes {
   public:
    enum class Type : std::int32_t { Default = 0, Colour = 1, ColourDuration = 2, ColourDurationDepthTest = 3 };
    TV_NESTED_ENUM(Type, Default, Colour, ColourDuration, ColourDurationDepthTest)

    // The engine's own defaults.
    LineAttributes() = default;
    explicit LineAttributes(platform::Color lineColour) : type(Type::Colour), colour(lineColour) {}
    LineAttributes(platform::Color lineColour, float lineDuration)
        : type(Type::ColourDuration), colour(lineColour), duration(lineDuration) {}
    LineAttributes(platform::Color lineColour, float lineDuration, bool lineDepthTest)
        : type(Type::ColourDurationDepthTest), colour(lineColour), duration(lineDuration), depthTest(lineDepthTest) {}

    // By type: the plain line, or with the colour, the duration and the depth test as far
    // as the type goes. ArgumentOutOfRangeException for any other type, its parameter named
    // "Unexpected type " and the number.
    void DrawLine(platform::Vector3 start, platform::Vector3 end) const;

    Type type = Type::Default;
    platform::Color colour = platform::Color::white;
    float duration = 0;
    bool depthTest = true;
  };

  static const LineAttributes defaultAttributes;

  static void DrawLine(platform::Vector3 start, platform::Vector3 end,
                       const LineAttributes& attributes = defaultAttributes);
  // A line from the first point to each later one, in order; nothing for fewer than two.
  static void DrawLineFan(std::span<const platform::Vector3> points, const LineAttributes& attributes = defaultAttributes);
  // A line between each pair of neighbours, in order; nothing for fewer than two.
  static void DrawLineStrip(std::span<const platform::Vector3> points,
                            const LineAttributes& attributes = defaultAttributes);

  // The shaft from the tip back to `from`, then four barbs a quarter of the length back
  // from the tip, each a tenth of the length off the shaft.
  static void DrawArrow(platform::Vector3 from, platform::Vector3 to, const LineAttributes& attributes = defaultAttributes);
  template <UnitDirection TDirection>
  static void DrawArrow(platform::Vector3 from, const TDirection& direction,
                        const LineAttributes& attributes = defaultAttributes) {
    DrawArrow(from, direction, 1.f, attributes);
  }
  template <UnitDirection TDirection>
  static void DrawArrow(platform::Vector3 from, const TDirection& direction, float length,
                        const LineAttributes& attributes = defaultAttributes) {
    const platform::Vector3 components = direction.ToVector3();
    DrawArrow(from, from + components * length, attributes);
  }

  // Three lines through the position: left to right, up to down, forward to back.
  static void DrawCrosshair(platform::Vector3 position, float size, const LineAttributes& attributes = defaultAttributes);
  // Three circles, about the x, y and z axes in that order, each a closed strip of
  // numSegments + 1 points; nothing for fewer than one segment.
  static void DrawSphere(platform::Vector3 position, float radius, int numSegments,
                         const LineAttributes& attributes = defaultAttributes);
};

}  // namespace tv::framework
