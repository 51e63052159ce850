/*
 * Lets factory functions without parameters build a type chosen at run time. A FactoryTypeScope
 * stores the type in thread-local variables, the factories read it there, and the destructor puts
 * the previous one back, so scopes nest and threads don't affect each other.
 */
#include "platform/engine/reflected_factory.hpp"

#include "platform/core/errors.hpp"
#include "platform/core/reflect/registry.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/data_object.hpp"

namespace tv::platform::detail {
namespace {
// At most one of these two is set, because each scope constructor clears the other.
thread_local const TypeInfo* tlType = nullptr;
thread_local const std::type_info* tlCpp = nullptr;

const TypeInfo& ScopeType() {
  if (tlType) return *tlType;
  if (tlCpp) return RuntimeTypeOf(*tlCpp);
  throw InvalidOperationException("A reflected factory was called without a type to build.");
}

template <class B>
B* Make() {
  const TypeInfo& type = ScopeType();
  // Ownership passes to the caller as a raw pointer.
  return NewDefaultAs<B>(type).release();
}
}  // namespace

FactoryTypeScope::FactoryTypeScope(const TypeInfo& type) : previousType_(tlType), previousCpp_(tlCpp) {
  tlType = &type;
  tlCpp = nullptr;
}

FactoryTypeScope::FactoryTypeScope(const std::type_info& type) : previousType_(tlType), previousCpp_(tlCpp) {
  tlType = nullptr;
  tlCpp = &type;
}

FactoryTypeScope::~FactoryTypeScope() {
  tlType = previousType_;
  tlCpp = previousCpp_;
}

Component* MakeReflectedComponent() { return Make<Component>(); }
DataObject* MakeReflectedDataObject() { return Make<DataObject>(); }

}  // namespace tv::platform::detail
