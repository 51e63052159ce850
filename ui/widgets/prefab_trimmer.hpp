// Trims optional parts off a freshly made scene-object template: the
// populators that point at the doomed parts forget them first, then the parts
// are destroyed. The populators take part through the two dereference
// interfaces below; entries that implement neither are skipped.
#pragma once

#include <unordered_set>
#include <vector>

#include "framework/objects/framework_behaviour.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"

namespace tv::ui {

// A populator that refers to other populators (a cell and its members).
class IPrefabCellDereference {
 public:
  virtual ~IPrefabCellDereference() = default;
  virtual void Dereference(const std::unordered_set<const platform::Component*>& doomedPopulators) = 0;
};

// A populator that refers to scene objects and components (a selector's per-state looks).
class IPrefabSelectorDereference {
 public:
  virtual ~IPrefabSelectorDereference() = default;
  virtual void Dereference(const std::unordered_set<const platform::SceneObject*>& doomedObjects,
                           const std::unordered_set<const platform::Component*>& doomedComponents) = 0;
};

class PrefabTrimmer : public framework::FrameworkBehaviour {
  TV_REFLECTABLE(PrefabTrimmer);

 public:
  PrefabTrimmer() = default;

  // Scene objects or components.
  std::vector<platform::Ref<platform::Object>> destroyObjectList;
  std::vector<platform::Ref<platform::Behaviour>> cellDereferenceList;
  std::vector<platform::Ref<platform::Behaviour>> selectorDereferenceList;

  void OnCreate() override;

  // What Trim collects from destroyObjectList, for the dereference calls.
  struct Doomed {
    std::unordered_set<const platform::SceneObject*> objects;
    std::unordered_set<const platform::Component*> components;
    std::unordered_set<const platform::Component*> populators;
  };
  Doomed Collect() const;
  // Dereferences, then destroys every entry of destroyObjectList.
  void Trim();
};

}  // namespace tv::ui
