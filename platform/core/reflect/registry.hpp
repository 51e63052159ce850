// The process-wide type registry. Registration is explicit and ordered: each library has
// register_types.cpp with `void RegisterTypes(TypeRegistry&)` listing its types in
// declaration order, and the executables and test mains call the libraries' functions in
// dependency order. That order (library by library, declaration order within each) is the
// order the queries below report. No self-registering statics.
//
// Registration runs on one thread (start-up); lookups are safe from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/boxed.hpp"
#include "platform/core/reflect/invoke.hpp"
#include "platform/core/reflect/type_info.hpp"
#include "platform/core/reflect/type_of.hpp"

namespace tv::platform {

// Passed to a generic definition's OnClose hooks when a closed form is created (at run
// time or on first TypeOf<Tmpl<X>>()), to give the closed type members of its own.
class ClosedGeneric {
 public:
  explicit ClosedGeneric(TypeInfo& type) : type_(type) {}
  const TypeInfo& type() const { return type_; }
  const std::vector<const TypeInfo*>& arguments() const { return type_.genericArguments; }

  // Objects of the closed type are C objects (a non-template class that stores the closed
  // type and reports it from GetType()), made by the constructor C(const TypeInfo&, Args...).
  // Casts of such objects go through C's registry entry.
  template <class C, class... Args>
  ClosedGeneric& CarrierCtor(Visibility visibility = Visibility::Public) {
    Carrier<C>();
    ConstructorInfo c;
    c.declaringType = &type_;
    c.visibility = visibility;
    c.params = {detail::ArgConv<Args>::Info()...};
    const TypeInfo* closed = &type_;
    c.create = [closed](std::span<const Boxed> args) -> OwnedPtr {
      detail::CheckArgCount(args, sizeof...(Args));
      C* p = detail::CallWith<C*, Args...>(args, [closed](auto&&... xs) {
        return new C(*closed, std::forward<decltype(xs)>(xs)...);
      });
      return OwnedPtr(p, &detail::DeleteAs<C>);
    };
    detail::AddCtor(type_, std::move(c));
    return *this;
  }
  template <class C>
  ClosedGeneric& Carrier() {
    type_.carrier_ = &TypeOf<C>();
    return *this;
  }
  ClosedGeneric& AddCtor(ConstructorInfo ctor) {
    ctor.declaringType = &type_;
    detail::AddCtor(type_, std::move(ctor));
    return *this;
  }
  ClosedGeneric& AddMethod(MethodInfo method) {
    method.declaringType = &type_;
    detail::AddMethod(type_, std::move(method));
    return *this;
  }

 private:
  TypeInfo& type_;
};

// Handle on a registered generic definition, to describe what its closed forms share.
class GenericDefinition {
 public:
  explicit GenericDefinition(TypeInfo& definition) : def_(definition) {}
  const TypeInfo& type() const { return def_; }

  GenericDefinition& Base(const TypeInfo& base);
  // The base is this other definition closed over the same arguments.
  GenericDefinition& GenericBase(const TypeInfo& baseDefinition);
  GenericDefinition& Interface(const TypeInfo& interfaceType);
  GenericDefinition& Kind(TypeKind kind);  // Struct also makes it a value type
  GenericDefinition& Abstract(bool isAbstract = true);
  GenericDefinition& Callbacks(EngineCallback flags);
  GenericDefinition& NestedIn(const TypeInfo& outer);
  template <class A>
  GenericDefinition& Attribute(A attribute) {
    def_.attributes.Add(std::make_shared<const A>(std::move(attribute)));
    return *this;
  }
  GenericDefinition& OnClose(std::function<void(ClosedGeneric&)> hook);

 private:
  TypeInfo& def_;
};

class TypeRegistry {
 public:
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  static TypeRegistry& Instance();
  // Drops every entry and registers core's built-in types again. Pointers to old entries dangle.
  void ResetForTests();
  // Changes on every reset.
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

  // Registers a type described by TV_TYPE (or TV_EXTERNAL_TYPE), once; its base and
  // interfaces first when they are not registered yet. Needs type_builder.hpp.
  template <class T>
  const TypeInfo& Add();
  // An enum with TV_ENUM metadata, in a namespace or nested in a registered type.
  template <ReflectedEnum E>
  const TypeInfo& AddEnum(std::string nameSpace) {
    return AddEnumEntry(typeid(E), EnumInfoOf<E>(), std::move(nameSpace), nullptr, &detail::CppOpsFor<E>());
  }
  template <ReflectedEnum E>
  const TypeInfo& AddEnum(const TypeInfo& declaringType) {
    return AddEnumEntry(typeid(E), EnumInfoOf<E>(), declaringType.nameSpace, &declaringType, &detail::CppOpsFor<E>());
  }
  // A generic definition keyed by its C++ class template, so TypeOf<Tm<X>>() finds the
  // closed forms. Template arguments beyond the arity (allocators) are ignored.
  template <template <class...> class Tm>
  GenericDefinition AddGenericDefinition(std::string name, std::string nameSpace, std::size_t arity = 1) {
    return AddGenericDefinitionEntry(std::move(name), std::move(nameSpace), arity, &detail::GenericKey<Tm>::key);
  }
  // A generic definition with no C++ template (closed forms exist at run time only).
  GenericDefinition AddGenericDefinition(std::string name, std::string nameSpace, std::size_t arity);
  // Built-in kinds (core's RegisterTypes): a C++ type under a class-library name.
  template <class T>
  const TypeInfo& AddBuiltin(std::string name, std::string nameSpace, TypeKind kind, bool isValueType) {
    return AddBuiltinEntry(typeid(T), std::move(name), std::move(nameSpace), kind, isValueType,
                           detail::PrimitiveKindOf<T>(), &detail::CppOpsFor<T>());
  }

  // The definition closed over the arguments; the same entry every time, and the same one
  // TypeOf<Tm<Args...>>() gives. ArgumentException for a non-definition or a wrong count.
  const TypeInfo& CloseGeneric(const TypeInfo& definition, std::vector<const TypeInfo*> arguments);

  const TypeInfo* Find(std::type_index type) const;
  // InvalidOperationException "Type 'X' is not registered." (X the demangled C++ name).
  const TypeInfo& Get(std::type_index type) const;
  const TypeInfo* FindByFullName(std::string_view fullName) const;
  // ArgumentException "Type 'X' is not registered." for an unknown name.
  const TypeInfo& GetByFullName(std::string_view fullName) const;
  // Every type with that simple name, in registration order.
  std::vector<const TypeInfo*> FindBySimpleName(std::string_view name) const;

  // Registration order. AllTypes includes generics closed at run time; the others list
  // only the program's own types (libraries' registrations), like an assembly's type list.
  std::vector<const TypeInfo*> AllTypes() const;
  std::vector<const TypeInfo*> ProgramTypes() const;
  std::vector<const TypeInfo*> TypesWhere(const std::function<bool(const TypeInfo&)>& predicate) const;
  std::vector<const TypeInfo*> ConcreteImplementationsOf(const TypeInfo& base, bool includeGenerics = false) const;
  // Types carrying an A (or a subclass of A), base classes' attributes included.
  template <class A>
  std::vector<const TypeInfo*> TypesWithAttribute() const {
    return TypesWhere([](const TypeInfo& t) { return t.HasAttribute<A>(true); });
  }

  // The System.Object entry (the type of a Boxed parameter or field).
  const TypeInfo& ObjectType() const { return *objectType_; }

 private:
  friend const TypeInfo* detail::LookupType(detail::TypeCache&, const std::type_info&, const detail::GenericInstance*,
                                            bool);
  template <class T>
  friend class TypeBuilder;

  TypeRegistry();
  void RegisterCore();

  template <class T>
  const TypeInfo& Require();

  const TypeInfo& Commit(std::unique_ptr<TypeInfo> info, const std::type_info* cpp, const detail::CppTypeOps* ops);
  const TypeInfo& AddEnumEntry(const std::type_info& cpp, const EnumInfo& info, std::string nameSpace,
                               const TypeInfo* declaringType, const detail::CppTypeOps* ops);
  const TypeInfo& AddBuiltinEntry(const std::type_info& cpp, std::string name, std::string nameSpace, TypeKind kind,
                                  bool isValueType, PrimitiveKind primitive, const detail::CppTypeOps* ops);
  GenericDefinition AddGenericDefinitionEntry(std::string name, std::string nameSpace, std::size_t arity,
                                              const void* key);
  const TypeInfo* BindGenericInstance(const std::type_info& cpp, const detail::GenericInstance& instance,
                                      const detail::CppTypeOps& ops, bool mustFind);
  void BeginDescribe(const std::type_info& cpp);
  void EndDescribe(const std::type_info& cpp);

  mutable std::recursive_mutex mutex_;
  std::atomic<std::uint64_t> generation_{1};
  std::vector<std::unique_ptr<TypeInfo>> entries_;
  std::unordered_map<std::type_index, TypeInfo*> byCpp_;
  std::map<std::string, TypeInfo*, std::less<>> byFullName_;
  std::map<std::string, std::vector<TypeInfo*>, std::less<>> bySimpleName_;
  std::unordered_map<const void*, TypeInfo*> definitionsByKey_;
  std::map<std::pair<const TypeInfo*, std::vector<const TypeInfo*>>, TypeInfo*> closed_;
  std::set<std::type_index> describing_;
  const TypeInfo* objectType_ = nullptr;
};

namespace detail {

// Takes ownership of a new object of `type` through B.
template <class B>
std::unique_ptr<B> AdoptAs(const TypeInfo& type, OwnedPtr (*make)(const TypeInfo&, std::span<const Boxed>),
                           std::span<const Boxed> args) {
  const TypeInfo& target = TypeOf<B>();
  if (!type.IsAssignableTo(target)) ThrowInvalidCast();
  if constexpr (!std::has_virtual_destructor_v<B>) {
    if (&type != &target) throw InvalidOperationException("'" + target.FullName() + "' has no virtual destructor.");
  }
  OwnedPtr raw = make(type, args);
  B* p = static_cast<B*>(type.CastTo(raw.get(), target));
  raw.release();
  return std::unique_ptr<B>(p);
}

}  // namespace detail

// A new object of `type` by the constructor that accepts the arguments, owned through B
// (the type itself, a base or an interface with a virtual destructor). InvalidCastException
// "Specified cast is not valid." when the type is not a B; construction errors as Construct.
template <class B>
std::unique_ptr<B> NewAs(const TypeInfo& type, std::span<const Boxed> args) {
  return detail::AdoptAs<B>(
      type, [](const TypeInfo& t, std::span<const Boxed> a) { return t.ConstructRaw(a); }, args);
}
template <class B>
std::unique_ptr<B> NewAs(const TypeInfo& type, std::initializer_list<Boxed> args = {}) {
  return NewAs<B>(type, std::span<const Boxed>(args.begin(), args.size()));
}
// The same through the default factory (the engine's AddComponent, data-object creation).
template <class B>
std::unique_ptr<B> NewDefaultAs(const TypeInfo& type) {
  return detail::AdoptAs<B>(
      type, [](const TypeInfo& t, std::span<const Boxed>) { return t.CreateDefaultRaw(); }, {});
}

namespace core {
// Core's own types: the built-in kinds under their class-library names ("System.Int32",
// "System.String", ...), System.Object (Boxed), the maths value types ("Platform.Vector3",
// ...), List`1 (std::vector), Nullable`1 (std::optional). The registry runs it on construction and reset; calling it again is harmless.
void RegisterTypes(TypeRegistry& registry);
}  // namespace core

}  // namespace tv::platform
