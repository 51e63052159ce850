/*
 * Resolves a registry slot, given as a type and an address, to the value it finally stands for,
 * and names C++ types. Deref peels one wrapper per turn until a plain value, a collection, an
 * object or nothing is left. Results borrow addresses and own nothing, so they must not outlive
 * the value they came from. Naming asks the registry first and falls back on the demangled name.
 */
#include "framework/reflection/reflected_value.hpp"

#include "platform/core/reflect/json.hpp"

namespace tv::framework {

using platform::Boxed;
using platform::ContainerKind;
using platform::TypeInfo;

Boxed ReflectedValue::Box() const {
  if (IsNull()) return {};
  // Aliasing an empty shared_ptr gives a pointer with an address but no owner, so destroying the
  // Boxed does not delete the value.
  return Boxed::Raw(*type, std::shared_ptr<void>(std::shared_ptr<void>(), const_cast<void*>(ptr)));
}

bool IsObjectType(const TypeInfo& type) { return &type == &platform::TypeRegistry::Instance().ObjectType(); }

bool IsContainer(const TypeInfo& type, ContainerKind kind) {
  return type.container != nullptr && type.container->kind == kind;
}

bool IsCollection(const TypeInfo& type) {
  return IsContainer(type, ContainerKind::Sequence) || IsContainer(type, ContainerKind::Dictionary);
}

bool IsPlainValue(const TypeInfo& type) {
  return type.primitive != platform::PrimitiveKind::None || type.enumInfo != nullptr;
}

ReflectedValue Deref(const TypeInfo& type, const void* address) {
  ReflectedValue v{&type, address};
  while (!v.IsNull()) {
    if (IsObjectType(*v.type)) {
      const Boxed& boxed = *static_cast<const Boxed*>(v.ptr);
      v = {boxed.type(), boxed.get()};
    } else if (IsContainer(*v.type, ContainerKind::Shared)) {
      const platform::TypedPtr target = v.type->container->target(v.ptr);
      v = {target.type, target.ptr};
    } else if (IsContainer(*v.type, ContainerKind::Optional)) {
      // The visit doubles as the has-value test: if no item is visited, inner stays null and the
      // loop ends with a null result.
      const void* inner = nullptr;
      v.type->container->forEach(v.ptr, &inner, [](void* state, const void*, const void* item) {
        *static_cast<const void**>(state) = item;
      });
      v = inner ? ReflectedValue{&v.type->container->Item(), inner} : ReflectedValue{};
    } else {
      return v;
    }
  }
  return {};
}

ReflectedValue Deref(const Boxed& value) {
  if (value.IsNull()) return {};
  return Deref(*value.type(), value.get());
}

std::uint64_t EnumRaw(const ReflectedValue& value) {
  const platform::Json number = value.Box().ToJson();
  // Values above the int64 range need the unsigned read; a signed -1 comes out as
  // 0xFFFFFFFFFFFFFFFF.
  return number.is_number_unsigned() ? number.get<std::uint64_t>() : static_cast<std::uint64_t>(number.get<std::int64_t>());
}

const TypeInfo& DeclaredValueType(const TypeInfo& slotType) {
  const TypeInfo* t = &slotType;
  while (IsContainer(*t, ContainerKind::Shared) || IsContainer(*t, ContainerKind::Optional)) t = &t->container->Item();
  return *t;
}

namespace {

// "ns::Outer<ns::A, int>" -> "Outer<ns::A, int>": the last name at template depth 0.
std::string_view WithoutNamespaces(std::string_view name) {
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    // Parentheses count as depth too: in "(anonymous namespace)::Foo" the separator at index 21 is
    // at depth 0, so start becomes 23 and "Foo" is left.
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace

std::string SimpleTypeName(const std::type_info& type) {
  if (const TypeInfo* t = platform::FindRuntimeTypeOf(type)) return t->name;
  const std::string demangled = platform::DemangledName(type);
  return std::string(WithoutNamespaces(demangled));
}

std::string FullTypeName(const std::type_info& type) {
  if (const TypeInfo* t = platform::FindRuntimeTypeOf(type)) return t->FullName();
  return platform::DemangledName(type);
}

}  // namespace tv::framework
