// What the registry knows about one type: names, relations, flags, members, construction.
// Entries are built by TypeRegistry (registration or run-time closing of a generic) and
// never change afterwards; everything here may be read from any thread.
//
// Object addresses passed to members of a FieldInfo, MethodInfo or ConstructorInfo are
// addresses of an object of that member's declaring type (its subobject). The TypeInfo
// forms (CastTo, Invoke, ReadFieldsJson ...) take the address of an object of the type
// itself and make the casts.
#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/reflect/attribute.hpp"
#include "platform/core/reflect/codec.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/core/reflect/fwd.hpp"

namespace tv::platform {

class ClosedGeneric;
class GenericDefinition;
namespace detail {
struct TypeInfoAccess;
}

// A type reference resolved on first use, so entries may name types registered later
// (a field of a struct declared further down the library).
class LazyType {
 public:
  // mustFind: throw InvalidOperationException naming the C++ type when it is not registered.
  using Resolver = const TypeInfo* (*)(bool mustFind);

  LazyType() = default;
  explicit LazyType(const TypeInfo* type) : cached_(type) {}
  explicit LazyType(Resolver resolver) : resolver_(resolver) {}
  LazyType(const LazyType& other) : cached_(other.cached_.load()), resolver_(other.resolver_) {}
  LazyType& operator=(const LazyType& other) {
    cached_.store(other.cached_.load());
    resolver_ = other.resolver_;
    return *this;
  }

  // The type; throws when it is not registered; nullptr for an empty reference (void).
  const TypeInfo* get() const;
  // nullptr when not registered.
  const TypeInfo* TryGet() const;
  const TypeInfo* operator->() const { return get(); }
  const TypeInfo& operator*() const { return *get(); }
  bool empty() const { return resolver_ == nullptr && cached_.load() == nullptr; }

 private:
  mutable std::atomic<const TypeInfo*> cached_{nullptr};
  Resolver resolver_ = nullptr;
};

// Moves between a type and one of its direct bases or interfaces. Never assumes a zero offset.
struct BaseLink {
  const TypeInfo* type = nullptr;
  void* (*up)(void*) = nullptr;    // derived object -> base subobject
  void* (*down)(void*) = nullptr;  // base subobject -> derived object
};

// Objects made by a constructor or factory, with the matching deleter.
using OwnedPtr = std::unique_ptr<void, void (*)(void*)>;

struct FieldInfo {
  FieldInfo();
  FieldInfo(const FieldInfo&);
  FieldInfo(FieldInfo&&) noexcept;
  FieldInfo& operator=(const FieldInfo&);
  FieldInfo& operator=(FieldInfo&&) noexcept;
  ~FieldInfo();

  std::string name;
  std::vector<std::string> storedNames;  // older authored keys that still read into this field
  const TypeInfo* declaringType = nullptr;
  LazyType fieldType;
  Visibility visibility = Visibility::Public;
  bool authored = true;  // engine-serialised: loaded from files and copied by Instantiate
  bool isProperty = false;
  bool canRead = true;
  bool canWrite = true;
  bool isStatic = false;
  AttributeList attributes;
  std::function<Boxed(const void* object)> get;
  std::function<void(void* object, const Boxed& value)> set;
  FieldCodec codec;  // empty when the field's type has no FieldTraits

  // Authored key match: the name or one of the stored names.
  bool HasKey(std::string_view key) const;

  // Checked forms. GetValue/SetValue: ArgumentException "Property get method not found." /
  // "Property set method not found." / "Object of type 'X' cannot be converted to type 'Y'.".
  Boxed GetValue(const void* object) const;
  void SetValue(void* object, const Boxed& value) const;
  // The codec; JsonException naming the field for wrong JSON; NotSupportedException without codec.
  void ReadJson(void* object, const Json& in, CodecContext& ctx) const;
  Json WriteJson(const void* object, CodecContext& ctx) const;
  void Copy(const void* fromObject, void* toObject, CodecContext& ctx) const;
};

struct ParameterInfo {
  LazyType type;            // System.Object for a Boxed parameter
  bool acceptsNull = false;  // pointers and Boxed
};

struct MethodInfo {
  MethodInfo();
  MethodInfo(const MethodInfo&);
  MethodInfo(MethodInfo&&) noexcept;
  MethodInfo& operator=(const MethodInfo&);
  MethodInfo& operator=(MethodInfo&&) noexcept;
  ~MethodInfo();

  std::string name;
  const TypeInfo* declaringType = nullptr;
  Visibility visibility = Visibility::Public;
  bool isStatic = false;
  std::vector<ParameterInfo> params;
  LazyType returnType;  // empty for void
  AttributeList attributes;
  // Raw call: arguments already of the right count. Exceptions thrown by the method come
  // out as TargetInvocationException with the original as inner exception.
  std::function<Boxed(void* object, std::span<const Boxed> args)> invoke;

  // Whether the arguments fit the parameters (exact type, derived class, implemented
  // interface, widening numeric conversion, null for pointers and Boxed).
  bool Accepts(std::span<const Boxed> args) const;
  // Checked call: ArgumentException "Parameter count mismatch." for a wrong count.
  Boxed Invoke(void* object, std::span<const Boxed> args) const;
  Boxed Invoke(void* object, std::initializer_list<Boxed> args) const;
};

struct ConstructorInfo {
  ConstructorInfo();
  ConstructorInfo(const ConstructorInfo&);
  ConstructorInfo(ConstructorInfo&&) noexcept;
  ConstructorInfo& operator=(const ConstructorInfo&);
  ConstructorInfo& operator=(ConstructorInfo&&) noexcept;
  ~ConstructorInfo();

  const TypeInfo* declaringType = nullptr;
  Visibility visibility = Visibility::Public;
  std::vector<ParameterInfo> params;
  AttributeList attributes;
  // Raw creation of the declaring type's object (exceptions wrapped as for methods).
  std::function<OwnedPtr(std::span<const Boxed> args)> create;

  bool Accepts(std::span<const Boxed> args) const;
};

class TypeInfo {
 public:
  TypeInfo();
  ~TypeInfo();
  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

  std::string name;       // simple name as registered ("DebugLogging", "List`1")
  std::string nameSpace;  // "Tarvolin" (for nested types: the outer type's namespace)
  const TypeInfo* declaringType = nullptr;  // outer type of a nested type
  const TypeInfo* base = nullptr;
  std::vector<const TypeInfo*> interfaces;  // directly implemented, in declaration order
  TypeKind kind = TypeKind::Class;
  bool isAbstract = false;
  bool isGeneric = false;    // a generic definition or a closed generic
  bool isValueType = false;  // structs, enums and the numeric primitives
  PrimitiveKind primitive = PrimitiveKind::None;
  std::optional<std::type_index> cppType;  // absent for generics closed at run time only
  const TypeInfo* genericDefinition = nullptr;  // closed generics
  std::vector<const TypeInfo*> genericArguments;
  std::size_t genericArity = 0;  // definitions and closed generics
  std::vector<FieldInfo> fields;  // declared here: fields and properties in declaration order
  std::vector<MethodInfo> methods;
  std::vector<ConstructorInfo> ctors;
  AttributeList attributes;
  std::uint32_t callbacks = 0;  // EngineCallback flags, base's included
  int executionOrder = 0;
  std::uint32_t registrationIndex = 0;
  const EnumInfo* enumInfo = nullptr;
  const ValueCodec* valueCodec = nullptr;  // codec of the whole value, when the type has one
  const ContainerOps* container = nullptr;  // standard containers: element access (container.hpp)

  // "Tarvolin.DebugLogging"; nested "Ns.Outer+Inner"; closed "Ns.List`1[System.Int32]".
  const std::string& FullName() const { return fullName_; }

  bool IsGenericDefinition() const { return isGeneric && genericDefinition == nullptr; }
  bool IsClosedGeneric() const { return genericDefinition != nullptr; }
  bool HasCallback(EngineCallback flag) const { return (callbacks & flag) != 0; }

  // Same type, a base class (transitively), or an implemented interface (of the type, its
  // bases or other interfaces). Everything is assignable to System.Object.
  bool IsAssignableTo(const TypeInfo& target) const;
  // A base class, transitively (not the type itself, not interfaces).
  bool IsSubclassOf(const TypeInfo& target) const;

  // Fields and properties, inherited ones first (base-most type first), then declaration order.
  const std::vector<const FieldInfo*>& AllFields() const { return allFields_; }
  // By name, the most derived declaration first; nullptr when absent.
  const FieldInfo* FindField(std::string_view name) const;
  // Authored fields by key (name, then stored names).
  const FieldInfo* FindAuthoredField(std::string_view key) const;
  // Methods by name: the type's own, then its bases', then implemented interfaces'.
  const MethodInfo* FindMethod(std::string_view name) const;
  std::vector<const MethodInfo*> FindMethods(std::string_view name) const;

  // Type attributes; with inherit the base classes' count too (not interfaces').
  template <class A>
  const A* FindAttribute(bool inherit = true) const {
    for (const TypeInfo* t = this; t != nullptr; t = inherit ? t->base : nullptr) {
      if (auto* a = t->attributes.Find<A>()) return a;
    }
    return nullptr;
  }
  template <class A>
  bool HasAttribute(bool inherit = true) const {
    return FindAttribute<A>(inherit) != nullptr;
  }

  // Address of the `target` subobject of an object of this type.
  // InvalidCastException "Specified cast is not valid." when not assignable.
  void* CastTo(void* object, const TypeInfo& target) const;
  const void* CastTo(const void* object, const TypeInfo& target) const {
    return CastTo(const_cast<void*>(object), target);
  }
  void* TryCastTo(void* object, const TypeInfo& target) const;  // nullptr when not assignable
  // From the address of the `from` subobject back to the object of this type.
  void* CastFrom(void* subobject, const TypeInfo& from) const;

  // A new object through the constructor whose parameters accept the arguments.
  // MissingMemberException "Constructor on type 'X' not found." / "Cannot create an abstract
  // class." / "Cannot create an instance of an interface."; ArgumentException for an open
  // generic; TargetInvocationException wrapping what the constructor threw.
  Boxed Construct(std::span<const Boxed> args) const;
  Boxed Construct(std::initializer_list<Boxed> args = {}) const;
  OwnedPtr ConstructRaw(std::span<const Boxed> args) const;
  // The default factory (what the engine and the data-object factory use), which exists
  // for every default-constructible concrete type whether or not a constructor is listed.
  bool CanCreateDefault() const { return static_cast<bool>(factory_); }
  Boxed CreateDefault() const;
  OwnedPtr CreateDefaultRaw() const;

  // Calls the method of that name (own or inherited) whose parameters accept the arguments.
  // MissingMemberException "Method 'Ns.T.Name' not found."; TargetInvocationException
  // wrapping what the method threw. object: an object of this type (ignored for statics).
  Boxed Invoke(void* object, std::string_view method, std::span<const Boxed> args) const;
  Boxed Invoke(void* object, std::string_view method, std::initializer_list<Boxed> args = {}) const;

  // Value equality of two objects of this type, where the type has one (primitives,
  // strings, enums, value structs with ==); nullptr otherwise.
  bool (*equals)(const void*, const void*) = nullptr;

 private:
  friend class TypeRegistry;
  friend class ClosedGeneric;
  friend class GenericDefinition;
  template <class T>
  friend class TypeBuilder;
  friend struct detail::TypeInfoAccess;

  const ConstructorInfo* SelectCtor(std::span<const Boxed> args) const;
  const MethodInfo* SelectMethod(std::string_view method, std::span<const Boxed> args) const;
  void CheckConstructible() const;

  std::string fullName_;
  BaseLink baseLink_;
  std::vector<BaseLink> interfaceLinks_;
  const TypeInfo* carrier_ = nullptr;  // run-time closed generics: the C++ class of their objects
  std::function<OwnedPtr()> factory_;
  const TypeInfo* genericBase_ = nullptr;  // definitions: base definition closed over the same arguments
  std::vector<std::function<void(ClosedGeneric&)>> closers_;  // definitions
  std::vector<const FieldInfo*> allFields_;
  bool programType_ = true;  // registered from a library (not closed at run time)
  bool objectRoot_ = false;  // System.Object
};

namespace detail {

// Out of line, so the vectors of members are not instantiated in every entry's file.
std::unique_ptr<TypeInfo> NewTypeInfo();
void AddField(TypeInfo& type, FieldInfo&& field);
void AddMethod(TypeInfo& type, MethodInfo&& method);
void AddCtor(TypeInfo& type, ConstructorInfo&& ctor);
// get/set of a data member from its address and its type's box/assign operations
// (assign may be null: the field cannot be written).
void BindFieldAccess(FieldInfo& field, void* (*address)(void*), Boxed (*box)(const void*),
                     void (*assign)(void*, const Boxed&));

}  // namespace detail

// An object's address with its registered run-time type.
struct TypedPtr {
  const TypeInfo* type = nullptr;
  void* ptr = nullptr;
  explicit operator bool() const { return ptr != nullptr; }
  void* As(const TypeInfo& target) const { return type->CastTo(ptr, target); }
};

// Field-by-field JSON and copy over the authored fields of an object of `type` (inherited
// ones first). Reading: keys are field names or stored names; a key that names no authored
// field is a JsonException unless unknown keys are ignored.
enum class UnknownKeys { Error, Ignore };
void ReadFieldsJson(const TypeInfo& type, void* object, const Json& in, CodecContext& ctx,
                    UnknownKeys unknown = UnknownKeys::Error);
Json WriteFieldsJson(const TypeInfo& type, const void* object, CodecContext& ctx);
void CopyFields(const TypeInfo& type, const void* from, void* to, CodecContext& ctx);

// Whether `type` is a concrete implementation of `base`, by the framework's rule: a class
// that is neither abstract nor (unless includeGenerics) generic, or a value type; for a
// generic definition as `base`, one of the base classes is a closed form of it; otherwise
// assignable to `base`.
bool IsConcreteImplementation(const TypeInfo& type, const TypeInfo& base, bool includeGenerics = false);

}  // namespace tv::platform
