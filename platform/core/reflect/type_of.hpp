// TypeOf<T>(): the registry entry of a C++ type. Registered types are found by typeid;
// an instance of a registered generic definition (std::vector<int>, a notification
// template over a behaviour) is closed on first use and bound to the same entry that a
// run-time CloseGeneric gives. Anything else is an InvalidOperationException naming the
// C++ type.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "platform/core/reflect/codec.hpp"
#include "platform/core/reflect/fwd.hpp"
#include "platform/core/reflect/type_info.hpp"

namespace tv::platform {

// Readable C++ name of a type (for error texts only).
std::string DemangledName(const std::type_info& type);

// Defined in container.hpp (included at the end of this header).
template <class T>
const ContainerOps* ContainerOpsFor();

namespace detail {

struct CppTypeOps {
  OwnedPtr (*create)() = nullptr;  // default construction; nullptr when not possible
  bool (*equals)(const void*, const void*) = nullptr;
  const ValueCodec* codec = nullptr;
  const ContainerOps* container = nullptr;
};

template <class T>
struct IsStdContainer : std::false_type {};
template <class T, class A>
struct IsStdContainer<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdContainer<std::optional<T>> : std::true_type {};

template <class T>
const CppTypeOps& DescribeAccess<T>::Ops() {
  static const CppTypeOps ops = [] {
    CppTypeOps o;
    if constexpr (!std::is_abstract_v<T> && requires(T* p) { delete p; } && requires { new T(); }) {
      o.create = [] { return OwnedPtr(new T(), [](void* p) { delete static_cast<T*>(p); }); };
    }
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, Decimal>) {
      o.equals = [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); };
    } else if constexpr (!IsStdContainer<T>::value && requires(const T& a) {
                           { a == a } -> std::convertible_to<bool>;
                         }) {
      o.equals = [](const void* a, const void* b) {
        return static_cast<bool>(*static_cast<const T*>(a) == *static_cast<const T*>(b));
      };
    }
    if constexpr (HasFieldTraits<T>) o.codec = &ValueCodecOf<T>();
    o.container = ContainerOpsFor<T>();
    return o;
  }();
  return ops;
}

template <class T>
const CppTypeOps& CppOpsFor() {
  return DescribeAccess<T>::Ops();
}

// Key of a class template, shared by every instance of it.
template <template <class...> class Tm>
struct GenericKey {
  static inline char key = 0;
};

struct GenericInstance {
  const void* key;
  std::size_t argCount;
  const LazyType::Resolver* args;
  const CppTypeOps& (*ops)();  // of the instance's own C++ type, for binding
};

template <class T>
const TypeInfo* ResolveType(bool mustFind);

template <class T>
struct GenericInstanceOf {
  static constexpr const GenericInstance* value = nullptr;
};
template <template <class...> class Tm, class... A>
  requires(sizeof...(A) > 0)
struct GenericInstanceOf<Tm<A...>> {
  static constexpr LazyType::Resolver args[] = {&ResolveType<std::remove_cv_t<A>>...};
  static constexpr GenericInstance instance{&GenericKey<Tm>::key, sizeof...(A), args, &CppOpsFor<Tm<A...>>};
  static constexpr const GenericInstance* value = &instance;
};

// Library templates that are never generic definitions of ours.
template <class C, class Tr, class A>
struct GenericInstanceOf<std::basic_string<C, Tr, A>> {
  static constexpr const GenericInstance* value = nullptr;
};
template <class T>
struct GenericInstanceOf<std::allocator<T>> {
  static constexpr const GenericInstance* value = nullptr;
};
template <class C>
struct GenericInstanceOf<std::char_traits<C>> {
  static constexpr const GenericInstance* value = nullptr;
};

// Per-type cache of the lookup, valid for one registry generation.
struct TypeCache {
  std::atomic<const TypeInfo*> type{nullptr};
  std::atomic<std::uint64_t> generation{0};
};

const TypeInfo* LookupType(TypeCache& cache, const std::type_info& type, const GenericInstance* instance,
                           bool mustFind);

template <class T>
const TypeInfo* ResolveType(bool mustFind) {
  static TypeCache cache;
  return LookupType(cache, typeid(T), GenericInstanceOf<T>::value, mustFind);
}

}  // namespace detail

template <class T>
const TypeInfo& TypeOf() {
  return *detail::ResolveType<std::remove_cvref_t<T>>(true);
}
// nullptr when T is not registered (and no registered generic definition covers it).
template <class T>
const TypeInfo* FindTypeOf() {
  return detail::ResolveType<std::remove_cvref_t<T>>(false);
}

// Entry of a run-time type (typeid of a polymorphic object); what Object::GetType() calls.
// InvalidOperationException naming the C++ type when it is not registered.
const TypeInfo& RuntimeTypeOf(const std::type_info& type);
const TypeInfo* FindRuntimeTypeOf(const std::type_info& type);

// The exact run-time type of an object (registry lookup of typeid(object)). An object
// whose run-time type is its static type goes through TypeOf, so instances of registered
// generic definitions are found too.
template <class T>
const TypeInfo& GetTypeOf(const T& object) {
  if constexpr (std::is_polymorphic_v<T>) {
    if (typeid(object) != typeid(T)) return RuntimeTypeOf(typeid(object));
  }
  return TypeOf<T>();
}

// An object's address with its run-time type: for polymorphic objects the most derived
// object and its registered type.
template <class T>
TypedPtr TypedPtrOf(T* object) {
  using U = std::remove_cv_t<T>;
  if (object == nullptr) return {};
  if constexpr (std::is_polymorphic_v<U>) {
    return {&GetTypeOf<U>(*object), const_cast<void*>(dynamic_cast<const void*>(object))};
  } else {
    return {&TypeOf<U>(), const_cast<U*>(object)};
  }
}

template <class T>
LazyType LazyTypeOf() {
  if constexpr (std::is_void_v<T>) {
    return LazyType();
  } else {
    return LazyType(&detail::ResolveType<std::remove_cvref_t<T>>);
  }
}

}  // namespace tv::platform

#include "platform/core/reflect/container.hpp"
