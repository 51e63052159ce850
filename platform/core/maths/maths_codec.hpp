// JSON forms of the maths value types, as authored files write them:
//   Vector2/3/4, Quaternion   [x, y(, z(, w))]            numbers
//   Vector2Int, Vector3Int    [x, y(, z)]                 integers
//   Color                     [r, g, b(, a)] (a = 1) or "#RRGGBB" / "#RRGGBBAA"
//   Color32                   [r, g, b(, a)] (a = 255), bytes, or the same hex texts
//   Rect                      [x, y, width, height]
//   Bounds                    {"center": [x, y, z], "size": [x, y, z]}
// Anything else is a JsonException naming the expected form.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/maths/vector_int.hpp"
#include "platform/core/reflect/codec.hpp"

namespace tv::platform {

namespace codec {

// An array of `minCount` to `count` numbers into out[0..]; the rest of `out` is left alone.
void ReadFloats(const Json& in, float* out, std::size_t minCount, std::size_t count, std::string_view typeName);
Json WriteFloats(const float* values, std::size_t count);
void ReadInts(const Json& in, int* out, std::size_t count, std::string_view typeName);
Json WriteInts(const int* values, std::size_t count);
// A colour as four channels 0..1 (hex texts scaled from bytes).
void ReadColor(const Json& in, float* rgba, std::string_view typeName);

}  // namespace codec

template <>
struct FieldTraits<Vector2> : CopyByAssignment<Vector2> {
  static void Read(const Json& in, Vector2& out, CodecContext&) {
    float v[2];
    codec::ReadFloats(in, v, 2, 2, "Engine.Vector2");
    out = {v[0], v[1]};
  }
  static Json Write(const Vector2& value, CodecContext&) {
    const float v[2] = {value.x, value.y};
    return codec::WriteFloats(v, 2);
  }
};

template <>
struct FieldTraits<Vector3> : CopyByAssignment<Vector3> {
  static void Read(const Json& in, Vector3& out, CodecContext&) {
    float v[3];
    codec::ReadFloats(in, v, 3, 3, "Engine.Vector3");
    out = {v[0], v[1], v[2]};
  }
  static Json Write(const Vector3& value, CodecContext&) {
    const float v[3] = {value.x, value.y, value.z};
    return codec::WriteFloats(v, 3);
  }
};

template <>
struct FieldTraits<Vector4> : CopyByAssignment<Vector4> {
  static void Read(const Json& in, Vector4& out, CodecContext&) {
    float v[4];
    codec::ReadFloats(in, v, 4, 4, "Engine.Vector4");
    out = {v[0], v[1], v[2], v[3]};
  }
  static Json Write(const Vector4& value, CodecContext&) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    return codec::WriteFloats(v, 4);
  }
};

template <>
struct FieldTraits<Quaternion> : CopyByAssignment<Quaternion> {
  static void Read(const Json& in, Quaternion& out, CodecContext&) {
    float v[4];
    codec::ReadFloats(in, v, 4, 4, "Engine.Quaternion");
    out = {v[0], v[1], v[2], v[3]};
  }
  static Json Write(const Quaternion& value, CodecContext&) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    return codec::WriteFloats(v, 4);
  }
};

template <>
struct FieldTraits<Vector2Int> : CopyByAssignment<Vector2Int> {
  static void Read(const Json& in, Vector2Int& out, CodecContext&) {
    int v[2];
    codec::ReadInts(in, v, 2, "Engine.Vector2Int");
    out = {v[0], v[1]};
  }
  static Json Write(const Vector2Int& value, CodecContext&) {
    const int v[2] = {value.x, value.y};
    return codec::WriteInts(v, 2);
  }
};

template <>
struct FieldTraits<Vector3Int> : CopyByAssignment<Vector3Int> {
  static void Read(const Json& in, Vector3Int& out, CodecContext&) {
    int v[3];
    codec::ReadInts(in, v, 3, "Engine.Vector3Int");
    out = {v[0], v[1], v[2]};
  }
  static Json Write(const Vector3Int& value, CodecContext&) {
    const int v[3] = {value.x, value.y, value.z};
    return codec::WriteInts(v, 3);
  }
};

template <>
struct FieldTraits<Color> : CopyByAssignment<Color> {
  static void Read(const Json& in, Color& out, CodecContext&) {
    float c[4];
    codec::ReadColor(in, c, "Engine.Color");
    out = {c[0], c[1], c[2], c[3]};
  }
  static Json Write(const Color& value, CodecContext&) {
    const float v[4] = {value.r, value.g, value.b, value.a};
    return codec::WriteFloats(v, 4);
  }
};

template <>
struct FieldTraits<Color32> : CopyByAssignment<Color32> {
  static void Read(const Json& in, Color32& out, CodecContext& ctx);
  static Json Write(const Color32& c, CodecContext&);
};

template <>
struct FieldTraits<Rect> : CopyByAssignment<Rect> {
  static void Read(const Json& in, Rect& out, CodecContext&) {
    float v[4];
    codec::ReadFloats(in, v, 4, 4, "Engine.Rect");
    out = {v[0], v[1], v[2], v[3]};
  }
  static Json Write(const Rect& value, CodecContext&) {
    const float v[4] = {value.x, value.y, value.width, value.height};
    return codec::WriteFloats(v, 4);
  }
};

template <>
struct FieldTraits<Bounds> : CopyByAssignment<Bounds> {
  static void Read(const Json& in, Bounds& out, CodecContext& ctx);
  static Json Write(const Bounds& b, CodecContext& ctx);
};

}  // namespace tv::platform
