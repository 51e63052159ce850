// Forward declarations and the small vocabulary types of the reflection registry.
// Light enough for every class header (see reflectable.hpp).
#pragma once

#include <cstdint>

namespace tv::platform {

class TypeInfo;
class Boxed;
class TypeRegistry;
class CodecContext;
struct FieldInfo;
struct MethodInfo;
struct ConstructorInfo;
struct ContainerOps;
template <class T>
class TypeBuilder;

enum class Visibility : std::uint8_t { Public, Protected, Private, Internal };

enum class TypeKind : std::uint8_t { Class, Struct, Interface, Enum, Primitive };

// The built-in value kinds; None for every other type.
enum class PrimitiveKind : std::uint8_t {
  None,
  Boolean,
  Char,
  SByte,
  Byte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  Decimal,
  String,
};

// Placeholder for the class library's decimal: a distinct numeric kind carried as a double.
struct Decimal {
  double value = 0;
  friend bool operator==(const Decimal&, const Decimal&) = default;
};

// Engine hooks a type wants called. The engine gives each flag its meaning; types
// declare theirs with TV_CALLBACKS(Tick | LateTick) so the frame driver keeps dense
// per-hook lists instead of calling empty virtuals. A type has its base's flags too.
enum class EngineCallback : std::uint32_t {
  None = 0,
  Tick = 1u << 0,
  LateTick = 1u << 1,
  FixedTick = 1u << 2,
  ImmediateGui = 1u << 3,
  IkPass = 1u << 4,
  RectChanged = 1u << 5,
  CanvasGroupChanged = 1u << 6,
  TransformParentChanged = 1u << 7,
  ApplicationPause = 1u << 8,
  ApplicationQuit = 1u << 9,
};

constexpr EngineCallback operator|(EngineCallback a, EngineCallback b) {
  return static_cast<EngineCallback>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr std::uint32_t operator&(std::uint32_t mask, EngineCallback flag) {
  return mask & static_cast<std::uint32_t>(flag);
}

namespace detail {

struct CppTypeOps;

// Runs a type's reflection entry. TV_REFLECTABLE befriends it, so the entry may stay private.
template <class T>
struct DescribeAccess {
  static constexpr bool kMember = requires(TypeBuilder<T>& b) { T::TvDescribe(b); };
  // Types whose class body cannot be edited declare their entry with TV_DECLARE_EXTERNAL_TYPE.
  static constexpr bool kExternal = requires(TypeBuilder<T>& b) { TvDescribeExternal(b); };
  static constexpr bool kDescribable = kMember || kExternal;

  static void Run(TypeBuilder<T>& b) {
    if constexpr (kMember) {
      T::TvDescribe(b);
    } else {
      TvDescribeExternal(b);
    }
  }
  // Construction, destruction, copy and equality of T, from a context that sees private
  // constructors of reflectable types (defined in type_of.hpp).
  static const CppTypeOps& Ops();
};

}  // namespace detail
}  // namespace tv::platform
