// Questions about types and members: markers, member selection, serialisable members and
// concrete implementations. Members are the registry's fields and properties.
#pragma once

#include <vector>

#include "framework/reflection/binding_flags.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

class TypeExtensions {
 public:
  using TypeInfo = platform::TypeInfo;
  using FieldInfo = platform::FieldInfo;

  // A type carries a marker of A (or a subclass), its base types' markers included.
  template <class A>
  static bool WithAttribute(const TypeInfo& type) {
    return type.HasAttribute<A>(true);
  }
  template <class A>
  static bool WithAttribute(const FieldInfo& member) {
    return member.attributes.Has<A>();
  }
  template <class A>
  static bool WithoutAttribute(const TypeInfo& type) {
    return !WithAttribute<A>(type);
  }
  template <class A>
  static bool WithoutAttribute(const FieldInfo& member) {
    return !WithAttribute<A>(member);
  }

  // The fields (or properties) that the flags select, in the type's member order (inherited
  // members first): instance and/or static, public and/or non-public. As the class library
  // does, private members of base types and static members of base types are not selected,
  // and DeclaredOnly keeps the type's own members.
  static std::vector<const FieldInfo*> GetFields(const TypeInfo& objectType, BindingFlags bindingFlags);
  static std::vector<const FieldInfo*> GetProperties(const TypeInfo& objectType, BindingFlags bindingFlags);

  template <class A>
  static std::vector<const FieldInfo*> GetFieldsWithAttribute(const TypeInfo& objectType, BindingFlags bindingFlags) {
    return Filter(GetFields(objectType, bindingFlags), [](const FieldInfo& f) { return WithAttribute<A>(f); });
  }
  template <class A>
  static std::vector<const FieldInfo*> GetPropertiesWithAttribute(const TypeInfo& objectType,
                                                                   BindingFlags bindingFlags) {
    return Filter(GetProperties(objectType, bindingFlags), [](const FieldInfo& f) { return WithAttribute<A>(f); });
  }
  template <class A>
  static std::vector<const FieldInfo*> GetFieldsWithoutAttribute(const TypeInfo& objectType,
                                                                  BindingFlags bindingFlags) {
    return Filter(GetFields(objectType, bindingFlags), [](const FieldInfo& f) { return !WithAttribute<A>(f); });
  }
  template <class A>
  static std::vector<const FieldInfo*> GetPropertiesWithoutAttribute(const TypeInfo& objectType,
                                                                      BindingFlags bindingFlags) {
    return Filter(GetProperties(objectType, bindingFlags), [](const FieldInfo& f) { return !WithAttribute<A>(f); });
  }

  // The members the JSON rules would write: the publicly selected members (only the marked
  // ones in an opt-in type, otherwise those not ignored), then the non-publicly selected
  // members marked for inclusion. `extraBindingFlags` widens both selections.
  static std::vector<const FieldInfo*> GetSerialisableFields(const TypeInfo& objectType,
                                                             BindingFlags extraBindingFlags = BindingFlags::Default);
  static std::vector<const FieldInfo*> GetSerialisableProperties(const TypeInfo& objectType,
                                                                 BindingFlags extraBindingFlags = BindingFlags::Default);

  // A class that is neither abstract nor (unless includeGenerics) generic, or a value type,
  // that can stand where `baseType` is expected; for a generic definition as `baseType`, one
  // of its base classes is a closed form of it.
  static bool IsConcreteImplementation(const TypeInfo& objectType, const TypeInfo& baseType, bool includeGenerics);

 private:
  template <class Predicate>
  static std::vector<const FieldInfo*> Filter(std::vector<const FieldInfo*> members, Predicate predicate) {
    std::erase_if(members, [&](const FieldInfo* f) { return !predicate(*f); });
    return members;
  }
};

}  // namespace tv::framework
