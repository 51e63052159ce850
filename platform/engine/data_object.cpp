/*
 * Creates data objects outside scenes and passes their enabling and disabling to the lifecycle
 * code.
 */
#include "platform/engine/data_object.hpp"

#include "platform/core/reflect/registry.hpp"
#include "platform/core/reflect/type_builder.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/lifecycle.hpp"

namespace tv::platform {

DataObject::DataObject() : Object(IdSpace::Asset) {}

// The heap takes its share before the enable hook runs, so a hook that destroys the object finds
// it there to be released.
void DataObject::Adopt(const std::shared_ptr<DataObject>& instance) {
  Lifecycle::StampType(*instance);
  Engine::Current().AdoptHeapObject(instance);
  Lifecycle::EnableDataObject(*instance);
}

AssetRef<DataObject> DataObject::CreateInstance(const TypeInfo& type) {
  if (!type.IsAssignableTo(TypeOf<DataObject>()) || !type.CanCreateDefault() || type.isAbstract) {
    throw ArgumentException("The type '" + type.FullName() + "' is not a concrete data object.", "type");
  }
  std::shared_ptr<DataObject> instance = NewDefaultAs<DataObject>(type);
  Adopt(instance);
  return AssetRef<DataObject>(std::move(instance));
}

// Unlike Adopt, this does not put the object in the engine's heap, so the heap sweep and the heap
// pass in Quit do not reach it through this call.
void DataObject::NotifyLoaded(DataObject& object) {
  Lifecycle::StampType(object);
  Lifecycle::EnableDataObject(object);
}

void DataObject::NotifyUnloaded(DataObject& object) { Lifecycle::DisableDataObject(object); }

}  // namespace tv::platform

TV_TYPE(tv::platform::DataObject, tv::platform::Object, "Engine", TV_ABSTRACT)
TV_TYPE_END
