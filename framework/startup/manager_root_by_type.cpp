// Acquisition of a manager whose type is known only by its registration, for
// initialisers that name a higher layer's manager in authored data.
#include "framework/root/hierarchy_helper.hpp"
#include "framework/startup/manager_root.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::framework {

BaseManager& ManagerRoot::AcquireManager(const platform::TypeInfo& type, Initialiser& initialiser) {
  if (!type.cppType || type.isAbstract || !type.CanCreateDefault() ||
      !type.IsAssignableTo(platform::TypeOf<BaseManager>()))
    throw ArgumentException("The type '" + type.FullName() + "' is not a concrete manager.", "type");
  return Acquire(*type.cppType, initialiser, &CreateOfType, &type);
}

BaseManager& ManagerRoot::CreateOfType(ManagerRoot& root, const platform::TypeInfo* type) {
  platform::SceneObject& child = HierarchyHelper::CreateSceneObject(type->name, &root.transform());
  return dynamic_cast<BaseManager&>(*child.AddComponent(*type));
}

}  // namespace tv::framework
