/*
 * Works in two phases: Trim first gathers into sets all that hangs below the scene objects in
 * destroyObjectList, then lets the listed behaviours drop their references to it, and destroys the
 * entries last. OnCreate runs this once, after the base class's own creation. The sets hold plain
 * addresses and live only for that one pass.
 */
#include "ui/widgets/prefab_trimmer.hpp"

#include "framework/extensions/extended_serialisation_behaviour.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui {

TV_TYPE(PrefabTrimmer, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(destroyObjectList)
  TV_FIELD(cellDereferenceList)
  TV_FIELD(selectorDereferenceList)
TV_TYPE_END

namespace {

// Descends the whole subtree, so a reference to a deep child of an entry counts as doomed too.
void CollectHierarchy(const platform::SceneObject& object, PrefabTrimmer::Doomed& doomed) {
  doomed.objects.insert(&object);
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    const platform::Component* component = object.GetComponentAt(i);
    doomed.components.insert(component);
    // Populators are the only serialisation-extended behaviours the widgets carry.
    if (dynamic_cast<const framework::ExtendedSerialisationBehaviour*>(component)) doomed.populators.insert(component);
  }
  for (std::size_t i = 0; i < object.childCount(); ++i) CollectHierarchy(*object.GetChild(i), doomed);
}

}  // namespace

void PrefabTrimmer::OnCreate() {
  FrameworkBehaviour::OnCreate();
  Trim();
}

PrefabTrimmer::Doomed PrefabTrimmer::Collect() const {
  Doomed doomed;
  for (const platform::Ref<platform::Object>& entry : destroyObjectList) {
    auto* object = dynamic_cast<const platform::SceneObject*>(entry.get());
    // An object already reached below an earlier entry is skipped; if the child is listed before
    // its parent, it is walked twice and the sets absorb the duplicates.
    if (!object || doomed.objects.contains(object)) continue;
    CollectHierarchy(*object, doomed);
  }
  return doomed;
}

void PrefabTrimmer::Trim() {
  const Doomed doomed = Collect();
  for (const platform::Ref<platform::Behaviour>& entry : cellDereferenceList) {
    if (auto* cell = dynamic_cast<IPrefabCellDereference*>(entry.get())) cell->Dereference(doomed.populators);
  }
  for (const platform::Ref<platform::Behaviour>& entry : selectorDereferenceList) {
    if (auto* selector = dynamic_cast<IPrefabSelectorDereference*>(entry.get())) {
      selector->Dereference(doomed.objects, doomed.components);
    }
  }
  // Comes last, so that the dereference calls above run before anything is destroyed.
  for (const platform::Ref<platform::Object>& entry : destroyObjectList) platform::Destroy(entry.get());
}

}  // namespace tv::ui
