/*
 * Returns the live root if there is one, and builds and keeps a new object only when Instance()
 * gives null.
 */
#include "framework/hierarchy_helper.hpp"

namespace tv::framework {

TarvolinRoot& HierarchyHelper::tarvolinRoot() {
  if (TarvolinRoot* root = TarvolinRoot::Instance()) return *root;
  platform::SceneObject* object = platform::SceneObject::Create("Tarvolin");
  TarvolinRoot* root = object->AddComponent<TarvolinRoot>();
  object->KeepAcrossLoads();
  return *root;
}

}  // namespace tv::framework
