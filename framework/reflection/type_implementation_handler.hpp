// A registry of the program's types that implement a base type or carry a marker, each
// with a small id: ids from 0 in the order the types were registered (module load order,
// declaration order). Complete when made: types registered later are not seen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

class TypeImplementationHandler {
 public:
  using TypeInfo = platform::TypeInfo;

  // `type`: the base type it was made for; null for a marker registry (see markerType).
  TypeImplementationHandler(const TypeInfo* type, const std::function<bool(const TypeInfo&)>& predicate);

  static std::shared_ptr<TypeImplementationHandler> CreateForConcreteImplementations(const TypeInfo& typeToImplement,
                                                                                     bool includeGenerics);
  template <class A>
  static std::shared_ptr<TypeImplementationHandler> CreateForCustomAttribute() {
    auto handler = std::make_shared<TypeImplementationHandler>(
        nullptr, [](const TypeInfo& t) { return t.HasAttribute<A>(true); });
    handler->markerType_ = std::type_index(typeid(A));
    return handler;
  }

  const TypeInfo* type() const { return type_; }
  // The marker a marker registry was made for (typeid(void) for a base-type registry).
  std::type_index markerType() const { return markerType_; }

  const std::vector<const TypeInfo*>& allTypes() const { return typesById_; }
  // A new list sorted by simple name (the current culture's comparison).
  std::vector<const TypeInfo*> allTypesSortedByName() const;

  // KeyNotFoundException for an id or type that is not registered here.
  const TypeInfo& GetType(std::uint32_t id) const;
  std::uint32_t GetId(const TypeInfo& type) const;

  // The registered types the predicate accepts, in id order.
  template <class Predicate>
  std::vector<const TypeInfo*> FilterTypes(Predicate predicate) const {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : typesById_) {
      if (predicate(*t)) out.push_back(t);
    }
    return out;
  }

 private:
  const TypeInfo* type_;
  std::type_index markerType_ = std::type_index(typeid(void));
  std::vector<const TypeInfo*> typesById_;
  std::unordered_map<const TypeInfo*, std::uint32_t> idsByType_;
};

}  // namespace tv::framework
