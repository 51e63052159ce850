// JSON read, JSON write and copy-with-remap for authored data, per C++ type.
//
// FieldTraits<T> is the extension point: core specialises it for bool, the integer kinds,
// float, double, Decimal, std::string, reflected enums, std::vector, std::optional,
// reflected value structs (field by field) and the maths value types (number arrays, at
// the end of this file). Other libraries specialise it for their own types (the engine for
// Ref<T>/AssetRef<T>) with the same three functions:
//
//   template <> struct FieldTraits<Handle> {
//     static void Read(const Json& in, Handle& out, CodecContext& ctx);
//     static void Write(const Handle& value, Json& out, CodecContext& ctx);
//     static void Copy(const Handle& from, Handle& to, CodecContext& ctx);
//   };
//
// Only JSON's forward declaration is needed here, so files that merely describe types do
// not parse the JSON library; code that reads or builds JSON includes reflect/json.hpp.
//
// Read throws JsonException for a wrong JSON kind or an out-of-range value; the field
// layer adds the field's name to the message.
//
// Optionally a specialisation also says how its values box (FieldInfo get/set, reflected
// arguments), for reference kinds that box as the object they point at:
//     static Boxed ToBoxed(const Ref<T>& value);       // e.g. Boxed::Reference(value.get())
//     static Ref<T> FromBoxed(const Boxed& value);     // null gives an empty reference
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/maths/bounds.hpp"
#include "platform/core/maths/color.hpp"
#include "platform/core/maths/matrix4x4.hpp"
#include "platform/core/maths/quaternion.hpp"
#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/maths/vector_int.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/fwd.hpp"

namespace tv::platform {

// Insertion-ordered, so written objects keep their member order.
using Json = nlohmann::ordered_json;

// Opaque state for codecs: the engine derives it for reference resolution and the
// remap table of a copy. Core's codecs ignore it.
class CodecContext {
 public:
  virtual ~CodecContext();
  // A context with nothing in it, for values that hold no references.
  static CodecContext& Empty();
};

// Codec over a value of one type (the value's address).
struct ValueCodec {
  void (*read)(const Json& in, void* value, CodecContext& ctx) = nullptr;
  void (*write)(const void* value, Json& out, CodecContext& ctx) = nullptr;
  void (*copy)(const void* from, void* to, CodecContext& ctx) = nullptr;
  explicit operator bool() const { return read != nullptr; }
};

// Codec of one field of an object; `object` is the address of the field's declaring type.
// Use it through FieldInfo::ReadJson / WriteJson / Copy.
struct FieldCodec {
  // A data member: where it lies in its declaring object, and its type's codec.
  void* (*address)(void* object) = nullptr;
  const ValueCodec* value = nullptr;
  // A property: through its accessors.
  void (*read)(void* object, const Json& in, CodecContext& ctx) = nullptr;
  void (*write)(const void* object, Json& out, CodecContext& ctx) = nullptr;
  void (*copy)(const void* fromObject, void* toObject, CodecContext& ctx) = nullptr;
  explicit operator bool() const { return value != nullptr || read != nullptr; }
};

// Primary template: no codec. Specialisations define Read, Write and Copy.
template <class T>
struct FieldTraits {
  using Missing = void;
};

template <class T>
concept HasFieldTraits = !requires { typename FieldTraits<T>::Missing; };

// Plain assignment for values that hold no references.
template <class T>
struct CopyByAssignment {
  static void Copy(const T& from, T& to, CodecContext&) { to = from; }
};

namespace detail {

// Integers by size and sign (long long and long name the same kinds).
template <class T>
using SizedInt = std::conditional_t<
    std::is_signed_v<T>,
    std::conditional_t<sizeof(T) == 1, std::int8_t,
                       std::conditional_t<sizeof(T) == 2, std::int16_t,
                                          std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>>>,
    std::conditional_t<sizeof(T) == 1, std::uint8_t,
                       std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                          std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>>;

}  // namespace detail

namespace codec {

// "Expected <what> for <typeName>, found <JSON kind>."
[[noreturn]] void ThrowKind(const Json& in, std::string_view what, std::string_view typeName);
// "Value <text> is out of range for <typeName>."
[[noreturn]] void ThrowRange(const Json& in, std::string_view typeName);

std::int64_t ReadSigned(const Json& in, std::int64_t min, std::int64_t max, std::string_view typeName);
std::uint64_t ReadUnsigned(const Json& in, std::uint64_t max, std::string_view typeName);
double ReadDouble(const Json& in, std::string_view typeName);
float ReadSingle(const Json& in);
// Writes a float by its shortest text so "0.1f" is stored as 0.1, not 0.10000000149011612.
void WriteSingle(float value, Json& out);
void WriteDouble(double value, Json& out);
void WriteBool(bool value, Json& out);
void WriteString(const std::string& value, Json& out);
bool IsNull(const Json& in);
void SetNull(Json& out);

// A JSON array of exactly `count` numbers into floats / 32-bit integers / bytes.
void ReadFloats(const Json& in, float* out, std::size_t count, std::string_view typeName);
void ReadInts(const Json& in, std::int32_t* out, std::size_t count, std::string_view typeName);
void ReadBytes(const Json& in, std::uint8_t* out, std::size_t count, std::string_view typeName);
void WriteFloats(const float* values, std::size_t count, Json& out);
void WriteInts(const std::int32_t* values, std::size_t count, Json& out);
void WriteSigned(std::int64_t value, Json& out);
void WriteUnsigned(std::uint64_t value, Json& out);

// Arrays through per-element functions, so the JSON walking stays out of line.
struct ArrayOps {
  void (*resize)(void* array, std::size_t count);
  void (*readAt)(const Json& item, void* array, std::size_t index, CodecContext& ctx);
  void (*writeAt)(const void* array, std::size_t index, Json& out, CodecContext& ctx);
};
void ReadArray(const Json& in, void* array, const ArrayOps& ops, CodecContext& ctx);
void WriteArray(const void* array, std::size_t count, const ArrayOps& ops, Json& out, CodecContext& ctx);

void ReadEnum(const Json& in, const EnumInfo& info, std::uint64_t& raw);
void WriteEnum(const EnumInfo& info, std::uint64_t raw, Json& out);

// Field-by-field codecs of a reflected struct, through its registry entry.
void ReadStruct(const std::type_info& type, const Json& in, void* value, CodecContext& ctx);
void WriteStruct(const std::type_info& type, const void* value, Json& out, CodecContext& ctx);
void CopyStruct(const std::type_info& type, const void* from, void* to, CodecContext& ctx);

template <class T>
constexpr std::string_view IntegerTypeName() {
  if constexpr (std::is_same_v<T, std::int8_t>) return "System.SByte";
  else if constexpr (std::is_same_v<T, std::uint8_t>) return "System.Byte";
  else if constexpr (std::is_same_v<T, std::int16_t>) return "System.Int16";
  else if constexpr (std::is_same_v<T, std::uint16_t>) return "System.UInt16";
  else if constexpr (std::is_same_v<T, std::int32_t>) return "System.Int32";
  else if constexpr (std::is_same_v<T, std::uint32_t>) return "System.UInt32";
  else if constexpr (std::is_same_v<T, std::int64_t>) return "System.Int64";
  else return "System.UInt64";
}

}  // namespace codec

// The built-in kinds (defined in codec.cpp to keep the JSON templates out of every user).
template <>
struct FieldTraits<bool> : CopyByAssignment<bool> {
  static void Read(const Json& in, bool& out, CodecContext&);
  static void Write(const bool& value, Json& out, CodecContext&);
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> && !std::is_same_v<T, wchar_t> &&
           !std::is_same_v<T, char8_t>)
struct FieldTraits<T> : CopyByAssignment<T> {
  static void Read(const Json& in, T& out, CodecContext&) {
    using Sized = detail::SizedInt<T>;
    if constexpr (std::is_signed_v<T>) {
      out = static_cast<T>(codec::ReadSigned(in, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                             codec::IntegerTypeName<Sized>()));
    } else {
      out = static_cast<T>(codec::ReadUnsigned(in, std::numeric_limits<T>::max(), codec::IntegerTypeName<Sized>()));
    }
  }
  static void Write(const T& value, Json& out, CodecContext&) {
    if constexpr (std::is_signed_v<T>) {
      codec::WriteSigned(value, out);
    } else {
      codec::WriteUnsigned(value, out);
    }
  }
};

template <>
struct FieldTraits<float> : CopyByAssignment<float> {
  static void Read(const Json& in, float& out, CodecContext&);
  static void Write(const float& value, Json& out, CodecContext&);
};

template <>
struct FieldTraits<double> : CopyByAssignment<double> {
  static void Read(const Json& in, double& out, CodecContext&);
  static void Write(const double& value, Json& out, CodecContext&);
};

template <>
struct FieldTraits<Decimal> : CopyByAssignment<Decimal> {
  static void Read(const Json& in, Decimal& out, CodecContext&);
  static void Write(const Decimal& value, Json& out, CodecContext&);
};

template <>
struct FieldTraits<std::string> : CopyByAssignment<std::string> {
  static void Read(const Json& in, std::string& out, CodecContext&);
  static void Write(const std::string& value, Json& out, CodecContext&);
};

// Enumerations: a member name (or comma list, or number in a string) or an integer;
// written as the member's text form.
template <ReflectedEnum E>
struct FieldTraits<E> : CopyByAssignment<E> {
  static void Read(const Json& in, E& out, CodecContext&) {
    std::uint64_t raw = 0;
    codec::ReadEnum(in, EnumInfoOf<E>(), raw);
    out = EnumFromRaw<E>(raw);
  }
  static void Write(const E& value, Json& out, CodecContext&) {
    codec::WriteEnum(EnumInfoOf<E>(), EnumToRaw(value), out);
  }
};

template <HasFieldTraits T, class A>
struct FieldTraits<std::vector<T, A>> {
  using V = std::vector<T, A>;
  static void Read(const Json& in, V& out, CodecContext& ctx) {
    V result;
    codec::ReadArray(in, &result, kOps, ctx);
    out = std::move(result);
  }
  static void Write(const V& value, Json& out, CodecContext& ctx) {
    codec::WriteArray(&value, value.size(), kOps, out, ctx);
  }
  static void Copy(const V& from, V& to, CodecContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      to = from;
    } else {
      to.clear();
      to.resize(from.size());
      for (std::size_t i = 0; i < from.size(); ++i) FieldTraits<T>::Copy(from[i], to[i], ctx);
    }
  }

 private:
  static constexpr codec::ArrayOps kOps{
      [](void* v, std::size_t n) { static_cast<V*>(v)->resize(n); },
      [](const Json& item, void* v, std::size_t i, CodecContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
          bool b = false;
          FieldTraits<bool>::Read(item, b, ctx);
          (*static_cast<V*>(v))[i] = b;
        } else {
          FieldTraits<T>::Read(item, (*static_cast<V*>(v))[i], ctx);
        }
      },
      [](const void* v, std::size_t i, Json& out, CodecContext& ctx) {
        FieldTraits<T>::Write(static_cast<const T&>((*static_cast<const V*>(v))[i]), out, ctx);
      },
  };
};

// Null for an absent value.
template <HasFieldTraits T>
struct FieldTraits<std::optional<T>> {
  static void Read(const Json& in, std::optional<T>& out, CodecContext& ctx) {
    if (codec::IsNull(in)) {
      out.reset();
      return;
    }
    T value{};
    FieldTraits<T>::Read(in, value, ctx);
    out = std::move(value);
  }
  static void Write(const std::optional<T>& value, Json& out, CodecContext& ctx) {
    if (value) {
      FieldTraits<T>::Write(*value, out, ctx);
    } else {
      codec::SetNull(out);
    }
  }
  static void Copy(const std::optional<T>& from, std::optional<T>& to, CodecContext& ctx) {
    if (!from) {
      to.reset();
      return;
    }
    if (!to) to.emplace();
    FieldTraits<T>::Copy(*from, *to, ctx);
  }
};

// A reflected value struct nested in a field: a JSON object of its authored fields.
template <class T>
  requires(std::is_class_v<T> && detail::DescribeAccess<T>::kDescribable)
struct FieldTraits<T> {
  static void Read(const Json& in, T& out, CodecContext& ctx) { codec::ReadStruct(typeid(T), in, &out, ctx); }
  static void Write(const T& value, Json& out, CodecContext& ctx) { codec::WriteStruct(typeid(T), &value, out, ctx); }
  static void Copy(const T& from, T& to, CodecContext& ctx) { codec::CopyStruct(typeid(T), &from, &to, ctx); }
};

// Maths value types: arrays of their components, as authored files write positions
// ("position": [0, 0, 0]); Bounds as {"center": [...], "extents": [...]}; a matrix as its 16
// elements in memory (column) order.
#define TV_FLOAT_ARRAY_TRAITS_(T, N, name)                                                         \
  template <>                                                                                     \
  struct FieldTraits<T> : CopyByAssignment<T> {                                                   \
    static_assert(std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T> &&              \
                  sizeof(T) == N * sizeof(float));                                                \
    static void Read(const Json& in, T& out, CodecContext&) {                                     \
      float v[N];                                                                                 \
      codec::ReadFloats(in, v, N, name);                                                          \
      std::memcpy(static_cast<void*>(&out), v, sizeof v);                                         \
    }                                                                                             \
    static void Write(const T& value, Json& out, CodecContext&) {                                 \
      float v[N];                                                                                 \
      std::memcpy(v, static_cast<const void*>(&value), sizeof v);                                 \
      codec::WriteFloats(v, N, out);                                                              \
    }                                                                                             \
  };
TV_FLOAT_ARRAY_TRAITS_(Vector2, 2, "Platform.Vector2")
TV_FLOAT_ARRAY_TRAITS_(Vector3, 3, "Platform.Vector3")
TV_FLOAT_ARRAY_TRAITS_(Vector4, 4, "Platform.Vector4")
TV_FLOAT_ARRAY_TRAITS_(Quaternion, 4, "Platform.Quaternion")
TV_FLOAT_ARRAY_TRAITS_(Color, 4, "Platform.Color")
TV_FLOAT_ARRAY_TRAITS_(Rect, 4, "Platform.Rect")
TV_FLOAT_ARRAY_TRAITS_(Matrix4x4, 16, "Platform.Matrix4x4")
#undef TV_FLOAT_ARRAY_TRAITS_

template <>
struct FieldTraits<Vector2Int> : CopyByAssignment<Vector2Int> {
  static void Read(const Json& in, Vector2Int& out, CodecContext&) {
    std::int32_t v[2];
    codec::ReadInts(in, v, 2, "Platform.Vector2Int");
    out = Vector2Int(v[0], v[1]);
  }
  static void Write(const Vector2Int& value, Json& out, CodecContext&) {
    const std::int32_t v[2] = {value.x, value.y};
    codec::WriteInts(v, 2, out);
  }
};

template <>
struct FieldTraits<Vector3Int> : CopyByAssignment<Vector3Int> {
  static void Read(const Json& in, Vector3Int& out, CodecContext&) {
    std::int32_t v[3];
    codec::ReadInts(in, v, 3, "Platform.Vector3Int");
    out = Vector3Int(v[0], v[1], v[2]);
  }
  static void Write(const Vector3Int& value, Json& out, CodecContext&) {
    const std::int32_t v[3] = {value.x, value.y, value.z};
    codec::WriteInts(v, 3, out);
  }
};

template <>
struct FieldTraits<Color32> : CopyByAssignment<Color32> {
  static void Read(const Json& in, Color32& out, CodecContext&) {
    std::uint8_t v[4];
    codec::ReadBytes(in, v, 4, "Platform.Color32");
    out = Color32(v[0], v[1], v[2], v[3]);
  }
  static void Write(const Color32& value, Json& out, CodecContext&) {
    const std::int32_t v[4] = {value.r, value.g, value.b, value.a};
    codec::WriteInts(v, 4, out);
  }
};

template <>
struct FieldTraits<Bounds> : CopyByAssignment<Bounds> {
  static void Read(const Json& in, Bounds& out, CodecContext& ctx);
  static void Write(const Bounds& value, Json& out, CodecContext& ctx);
};

template <HasFieldTraits T>
const ValueCodec& ValueCodecOf() {
  static const ValueCodec codec{
      [](const Json& in, void* value, CodecContext& ctx) { FieldTraits<T>::Read(in, *static_cast<T*>(value), ctx); },
      [](const void* value, Json& out, CodecContext& ctx) {
        FieldTraits<T>::Write(*static_cast<const T*>(value), out, ctx);
      },
      [](const void* from, void* to, CodecContext& ctx) {
        FieldTraits<T>::Copy(*static_cast<const T*>(from), *static_cast<T*>(to), ctx);
      },
  };
  return codec;
}

extern template const ValueCodec& ValueCodecOf<bool>();
extern template const ValueCodec& ValueCodecOf<std::int8_t>();
extern template const ValueCodec& ValueCodecOf<std::uint8_t>();
extern template const ValueCodec& ValueCodecOf<std::int16_t>();
extern template const ValueCodec& ValueCodecOf<std::uint16_t>();
extern template const ValueCodec& ValueCodecOf<std::int32_t>();
extern template const ValueCodec& ValueCodecOf<std::uint32_t>();
extern template const ValueCodec& ValueCodecOf<std::int64_t>();
extern template const ValueCodec& ValueCodecOf<std::uint64_t>();
extern template const ValueCodec& ValueCodecOf<float>();
extern template const ValueCodec& ValueCodecOf<double>();
extern template const ValueCodec& ValueCodecOf<std::string>();

}  // namespace tv::platform
