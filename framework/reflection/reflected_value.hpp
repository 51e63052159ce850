// A value seen through the reflection registry: its exact type and address. Slots that only
// refer to a value (an `object` slot, a shared reference, a nullable value) are looked
// through, so walkers deal with the value itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

struct ReflectedValue {
  const platform::TypeInfo* type = nullptr;  // nullptr: no value (null)
  const void* ptr = nullptr;

  bool IsNull() const { return type == nullptr || ptr == nullptr; }
  // The value as the C++ type its `type` stands for.
  template <class T>
  const T& As() const {
    return *static_cast<const T*>(ptr);
  }
  // A non-owning Boxed of the value (the object must outlive it).
  platform::Boxed Box() const;
};

// The value a slot of `type` at `address` holds: an `object` slot's content, a shared
// reference's object (with its run-time type), a nullable's value; any other slot itself.
ReflectedValue Deref(const platform::TypeInfo& type, const void* address);
ReflectedValue Deref(const platform::Boxed& value);

// The 64-bit pattern of an enumeration value (signed kinds sign-extended).
std::uint64_t EnumRaw(const ReflectedValue& value);

// The type a slot declares for its value: shared references and nullables give their item
// type; everything else itself (`object` slots stay System.Object).
const platform::TypeInfo& DeclaredValueType(const platform::TypeInfo& slotType);

// The System.Object entry: slots holding a Boxed.
bool IsObjectType(const platform::TypeInfo& type);
bool IsContainer(const platform::TypeInfo& type, platform::ContainerKind kind);
// Sequences and dictionaries.
bool IsCollection(const platform::TypeInfo& type);
// Primitives (numbers, flags, characters, texts) and enumerations: values without members.
bool IsPlainValue(const platform::TypeInfo& type);

// Simple (unqualified) name of a C++ type: its registered name, else its demangled name
// without namespaces.
std::string SimpleTypeName(const std::type_info& type);
// Full name of a C++ type: its registered full name, else its demangled name.
std::string FullTypeName(const std::type_info& type);

}  // namespace tv::framework
