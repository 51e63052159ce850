// Editor-authored data: objects that live outside scenes (tables, settings,
// executors). Created by exact type; enabled when created, loaded or cloned,
// disabled when unloaded or destroyed.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/object.hpp"

namespace tv::platform {

// Shared ownership is hooked here, on the type every loader and factory hands
// out, so an object made through a registered type can still hand out owning
// pointers to itself.
class DataObject : public Object, public std::enable_shared_from_this<DataObject> {
  TV_REFLECTABLE(DataObject);

 public:
  // A new run-time instance, kept in the engine's object heap until destroyed
  // or swept as unused. OnEnable runs before this returns.
  template <class T>
  static AssetRef<T> CreateInstance() {
    static_assert(std::is_base_of_v<DataObject, T>, "CreateInstance needs a data object type");
    std::shared_ptr<T> instance(new T());
    instance->factory_ = [] { return static_cast<DataObject*>(new T()); };
    Adopt(instance);
    return AssetRef<T>(std::move(instance));
  }

  // By registered type (the factory of data objects). ArgumentException for a
  // type that is not a concrete data object.
  static AssetRef<DataObject> CreateInstance(const TypeInfo& type);

  bool IsEnabled() const { return enabled_; }

  // For the resource loader: a loaded data object is enabled once its fields
  // are set, and disabled when it is unloaded.
  static void NotifyLoaded(DataObject& object);
  static void NotifyUnloaded(DataObject& object);

 protected:
  DataObject();

  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Lifecycle;
  friend class Instantiation;
  static void Adopt(const std::shared_ptr<DataObject>& instance);
  bool enabled_ = false;
  // How to make another of the same run-time type (for clones).
  DataObject* (*factory_)() = nullptr;
};

}  // namespace tv::platform
