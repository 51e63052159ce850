#include "platform/engine/data_object.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/lifecycle.hpp"

namespace tv::platform {

DataObject::DataObject() : Object(IdSpace::Asset) {}

void DataObject::Adopt(const std::shared_ptr<DataObject>& instance) {
  Lifecycle::StampType(*instance);
  Engine::Current().AdoptHeapObject(instance);
  Lifecycle::EnableDataObject(*instance);
}

void DataObject::NotifyLoaded(DataObject& object) {
  Lifecycle::StampType(object);
  Lifecycle::EnableDataObject(object);
}

void DataObject::NotifyUnloaded(DataObject& object) { Lifecycle::DisableDataObject(object); }

}  // namespace tv::platform
