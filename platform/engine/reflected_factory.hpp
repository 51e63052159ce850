// Factories for component and data-object types known only by their registry entry
// (authored files name them). An object keeps the factory it was made with, so a
// clone is made the same way; code that calls a kept factory names the type to
// build for the duration of the call.
#pragma once

#include <typeinfo>

#include "platform/core/reflect/fwd.hpp"

namespace tv::platform {

class Component;
class DataObject;

namespace detail {

class FactoryTypeScope {
 public:
  explicit FactoryTypeScope(const TypeInfo& type);
  // The run-time type of an original being cloned; looked up only if a reflected
  // factory is called.
  explicit FactoryTypeScope(const std::type_info& type);
  ~FactoryTypeScope();
  FactoryTypeScope(const FactoryTypeScope&) = delete;
  FactoryTypeScope& operator=(const FactoryTypeScope&) = delete;

 private:
  const TypeInfo* previousType_;
  const std::type_info* previousCpp_;
};

// Build an object of the scope's type through its registered default factory.
Component* MakeReflectedComponent();
DataObject* MakeReflectedDataObject();

}  // namespace detail
}  // namespace tv::platform
