#include "framework/hierarchy_helper.hpp"
#include "platform/core/reflect/type_builder.hpp"

namespace tv::framework {

TarvolinRoot& HierarchyHelper::tarvolinRoot() {
  if (TarvolinRoot* root = TarvolinRoot::Instance()) return *root;
  platform::SceneObject* object = platform::SceneObject::Create("Tarvolin");
  TarvolinRoot* root = object->AddComponent<TarvolinRoot>();
  object->KeepAcrossLoads();
  return *root;
}

TV_TYPE(HierarchyHelper, void, "Tarvolin", TV_ABSTRACT)
TV_TYPE_END

}  // namespace tv::framework
