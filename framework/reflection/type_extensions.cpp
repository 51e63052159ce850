/*
 * Picks a type's registered fields or properties by binding flags, and from those the ones JSON
 * output would contain. Plain selection goes straight to Select, while serialisable selection runs
 * Select twice through Serialisable and adds marker tests. The results are pointers to the entries
 * AllFields supplied, not copies, and keep its order within each pass.
 */
#include "framework/reflection/type_extensions.hpp"

#include "framework/json/serialise_attributes.hpp"

namespace tv::framework {

using platform::FieldInfo;
using platform::TypeInfo;
using platform::Visibility;

namespace {

std::vector<const FieldInfo*> Select(const TypeInfo& type, BindingFlags flags, bool properties) {
  std::vector<const FieldInfo*> out;
  for (const FieldInfo* f : type.AllFields()) {
    if (f->isProperty != properties) continue;
    const bool inherited = f->declaringType != &type;
    if (inherited && Has(flags, BindingFlags::DeclaredOnly)) continue;
    // Flags must name both a kind and a visibility: Public alone (16) has neither the Instance nor
    // the Static bit, so every member is dropped here and the result is empty.
    if (!Has(flags, f->isStatic ? BindingFlags::Static : BindingFlags::Instance)) continue;
    if (f->isStatic && inherited) continue;
    const bool isPublic = f->visibility == Visibility::Public;
    if (!Has(flags, isPublic ? BindingFlags::Public : BindingFlags::NonPublic)) continue;
    // A private base member gets this far only when NonPublic is set, and is still dropped;
    // inherited members of other non-public visibilities stay.
    if (inherited && f->visibility == Visibility::Private) continue;
    out.push_back(f);
  }
  return out;
}

std::vector<const FieldInfo*> Serialisable(const TypeInfo& type, BindingFlags extra, bool properties) {
  const auto included = [](const FieldInfo* f) { return f->attributes.Has<SerialiseIncludeAttribute>(); };
  std::vector<const FieldInfo*> out;
  const bool optIn = type.HasAttribute<SerialiseOptInAttribute>(true);
  for (const FieldInfo* f : Select(type, BindingFlags::Public | BindingFlags::Instance | extra, properties)) {
    if (optIn ? included(f) : !f->attributes.Has<SerialiseIgnoreAttribute>()) out.push_back(f);
  }
  // This pass demands the include marker in opt-in and ordinary types alike, so it adds no
  // unmarked member.
  for (const FieldInfo* f : Select(type, BindingFlags::NonPublic | BindingFlags::Instance | extra, properties)) {
    if (included(f)) out.push_back(f);
  }
  return out;
}

}  // namespace

std::vector<const FieldInfo*> TypeExtensions::GetFields(const TypeInfo& objectType, BindingFlags bindingFlags) {
  return Select(objectType, bindingFlags, false);
}

std::vector<const FieldInfo*> TypeExtensions::GetProperties(const TypeInfo& objectType, BindingFlags bindingFlags) {
  return Select(objectType, bindingFlags, true);
}

std::vector<const FieldInfo*> TypeExtensions::GetSerialisableFields(const TypeInfo& objectType,
                                                                    BindingFlags extraBindingFlags) {
  return Serialisable(objectType, extraBindingFlags, false);
}

std::vector<const FieldInfo*> TypeExtensions::GetSerialisableProperties(const TypeInfo& objectType,
                                                                        BindingFlags extraBindingFlags) {
  return Serialisable(objectType, extraBindingFlags, true);
}

bool TypeExtensions::IsConcreteImplementation(const TypeInfo& objectType, const TypeInfo& baseType,
                                              bool includeGenerics) {
  // The platform qualification is needed: the bare name would find this member function and
  // recurse without end.
  return platform::IsConcreteImplementation(objectType, baseType, includeGenerics);
}

}  // namespace tv::framework
