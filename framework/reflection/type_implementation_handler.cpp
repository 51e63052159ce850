/*
 * Builds a two-way table between types and small ids: the constructor copies the registry's
 * matches into a vector, where position is id, and into a map from TypeInfo address back to id.
 * Lookups then read only these two, which nothing here changes after construction.
 */
#include "framework/reflection/type_implementation_handler.hpp"

#include <algorithm>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/text/culture.hpp"

namespace tv::framework {

using platform::TypeInfo;

TypeImplementationHandler::TypeImplementationHandler(const TypeInfo* type,
                                                     const std::function<bool(const TypeInfo&)>& predicate)
    : type_(type) {
  for (const TypeInfo* t : platform::TypeRegistry::Instance().TypesWhere(predicate)) {
    // The size is read before the push, so the id equals the index the type is about to take: the
    // third match gets id 2.
    idsByType_.emplace(t, static_cast<std::uint32_t>(typesById_.size()));
    typesById_.push_back(t);
  }
}

std::shared_ptr<TypeImplementationHandler> TypeImplementationHandler::CreateForConcreteImplementations(
    const TypeInfo& typeToImplement, bool includeGenerics) {
  // The handler keeps the address of typeToImplement, so that TypeInfo must outlive it; the
  // predicate is only used during construction.
  return std::make_shared<TypeImplementationHandler>(&typeToImplement, [&typeToImplement, includeGenerics](const TypeInfo& t) {
    return platform::IsConcreteImplementation(t, typeToImplement, includeGenerics);
  });
}

std::vector<const TypeInfo*> TypeImplementationHandler::allTypesSortedByName() const {
  // Sorting works on a copy because reordering typesById_ would break its ids. The stable sort
  // leaves names that compare equal in id order.
  std::vector<const TypeInfo*> sorted = typesById_;
  const platform::Culture& culture = platform::Culture::Current();
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&culture](const TypeInfo* a, const TypeInfo* b) { return culture.Compare(a->name, b->name) < 0; });
  return sorted;
}

const TypeInfo& TypeImplementationHandler::GetType(std::uint32_t id) const {
  if (id >= typesById_.size()) {
    throw KeyNotFoundException("The given key '" + std::to_string(id) + "' was not present in the dictionary.");
  }
  return *typesById_[id];
}

std::uint32_t TypeImplementationHandler::GetId(const TypeInfo& type) const {
  // The key is the TypeInfo's address, so a copy of a registered TypeInfo is not found.
  auto it = idsByType_.find(&type);
  if (it == idsByType_.end()) {
    throw KeyNotFoundException("The given key '" + type.FullName() + "' was not present in the dictionary.");
  }
  return it->second;
}

}  // namespace tv::framework
