/*
 * Fills a type registry by pairing C++ types with .NET-style names and namespaces. Plain types go
 * in first, with a kind and a flag, followed by the generic templates, whose names end in a
 * backtick and a parameter count. The function keeps no state of its own: what it adds goes to the
 * registry passed in.
 */
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ordered_map.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::platform::core {

// The last AddBuiltin argument follows the kind: true on the Primitive and Struct rows, false on
// the two Class rows, Object and String. A new row has to keep the two in step.
void RegisterTypes(TypeRegistry& r) {
  r.AddBuiltin<Boxed>("Object", "System", TypeKind::Class, false);
  r.AddBuiltin<bool>("Boolean", "System", TypeKind::Primitive, true);
  r.AddBuiltin<char16_t>("Char", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::int8_t>("SByte", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::uint8_t>("Byte", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::int16_t>("Int16", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::uint16_t>("UInt16", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::int32_t>("Int32", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::uint32_t>("UInt32", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::int64_t>("Int64", "System", TypeKind::Primitive, true);
  r.AddBuiltin<std::uint64_t>("UInt64", "System", TypeKind::Primitive, true);
  r.AddBuiltin<float>("Single", "System", TypeKind::Primitive, true);
  r.AddBuiltin<double>("Double", "System", TypeKind::Primitive, true);
  // A struct rather than a primitive, although it is a number like the rows before it.
  r.AddBuiltin<Decimal>("Decimal", "System", TypeKind::Struct, true);
  r.AddBuiltin<std::string>("String", "System", TypeKind::Class, false);
  r.AddBuiltin<Vector2>("Vector2", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Vector3>("Vector3", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Vector4>("Vector4", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Vector2Int>("Vector2Int", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Vector3Int>("Vector3Int", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Quaternion>("Quaternion", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Matrix4x4>("Matrix4x4", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Color>("Color", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Color32>("Color32", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Rect>("Rect", "Platform", TypeKind::Struct, true);
  r.AddBuiltin<Bounds>("Bounds", "Platform", TypeKind::Struct, true);
  r.AddGenericDefinition<std::vector>("List`1", "System.Collections.Generic");
  // The kind is set explicitly here because an optional stands for a struct, unlike the list
  // above.
  r.AddGenericDefinition<std::optional>("Nullable`1", "System").Kind(TypeKind::Struct);
  // The class library's insertion-ordered and sorted dictionaries, and a shared reference
  // (a field that holds an object of a class).
  r.AddGenericDefinition<OrderedMap>("Dictionary`2", "System.Collections.Generic", 2);
  // The 2 matches the suffix in the name and counts key and value; the comparator and allocator of
  // std::map are not part of it.
  r.AddGenericDefinition<std::map>("SortedDictionary`2", "System.Collections.Generic", 2);
  r.AddGenericDefinition<std::shared_ptr>("Shared`1", "System");
}

}  // namespace tv::platform::core
