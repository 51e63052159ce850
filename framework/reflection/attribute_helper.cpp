/*
 * Finds the members of a type that match a query and caches the outcome per query object. A
 * query's result() does no searching itself: it packs two closures into a ReflectionTypeResult,
 * which runs them whenever fields() or properties() is called. GetReflectionTypeResult keeps these
 * results until the type registry's generation changes.
 */
#include "framework/reflection/attribute_helper.hpp"

#include <unordered_map>

namespace tv::framework {

using platform::FieldInfo;

void ReflectionTypeResult::ForeachField(const std::function<void(const FieldInfo&)>& onField) const {
  for (const FieldInfo* f : fields()) onField(*f);
}

void ReflectionTypeResult::ForeachProperty(const std::function<void(const FieldInfo&)>& onProperty) const {
  for (const FieldInfo* p : properties()) onProperty(*p);
}

std::shared_ptr<IReflectionTypeResult> AttributeBindingTypeQuery::result() const {
  const platform::TypeInfo& type = objectType();
  const Carries carries = carries_;
  const BindingFlags flags = bindingFlags_;
  // Captures copies of the marker test and flags instead of the query, so the result can outlive
  // the query; the type is held by reference and must outlive both.
  const auto select = [&type, carries, flags](bool properties) {
    auto members = properties ? TypeExtensions::GetProperties(type, flags) : TypeExtensions::GetFields(type, flags);
    // Drops members without the marker: of three fields with one marked, one pointer remains.
    std::erase_if(members, [carries](const FieldInfo* f) { return !carries(*f); });
    return members;
  };
  return std::make_shared<ReflectionTypeResult>(
      type, [select] { return select(false); }, [select] { return select(true); });
}

std::shared_ptr<IReflectionTypeResult> SerialisableTypeQuery::result() const {
  const platform::TypeInfo& type = objectType();
  return std::make_shared<ReflectionTypeResult>(
      type, [&type] { return TypeExtensions::GetSerialisableFields(type); },
      [&type] { return TypeExtensions::GetSerialisableProperties(type); });
}

const IReflectionTypeResult& AttributeHelper::GetReflectionTypeResult(const std::shared_ptr<IReflectionTypeQuery>& query) {
  // Keyed by the query object, which the cache keeps alive so its address stays its own.
  struct Entry {
    std::shared_ptr<IReflectionTypeQuery> query;
    std::shared_ptr<IReflectionTypeResult> result;
  };
  static std::uint64_t generation = 0;
  static std::unordered_map<const IReflectionTypeQuery*, Entry> reflectionTypeResultsByQuery;
  const std::uint64_t now = platform::TypeRegistry::Instance().generation();
  if (generation != now) {
    // This frees the cached results, so a reference returned earlier must not be kept across a
    // generation change.
    reflectionTypeResultsByQuery.clear();
    generation = now;
  }
  auto [it, added] = reflectionTypeResultsByQuery.try_emplace(query.get());
  if (added) it->second = Entry{query, query->result()};
  // The result lives behind a shared pointer, so the reference stays valid when the map grows.
  return *it->second.result;
}

}  // namespace tv::framework
