// Base of the populators driven by a selector node's named state. Before a
// trimming helper destroys objects it asks every selector populator that may
// point at them to drop those references (Dereference).
#pragma once

#include <memory>
#include <unordered_set>

#include "platform/engine/component.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/widgets/prefab_trimmer.hpp"

namespace tv::ui {

// A template's trimmer reaches it through the selector dereference.
class UiSelectorPopulator : public UiPopulator, public IPrefabSelectorDereference {
  TV_REFLECTABLE(UiSelectorPopulator);

 public:
  using SceneObjectSet = std::unordered_set<const platform::SceneObject*>;
  using ComponentSet = std::unordered_set<const platform::Component*>;

  // May be none.
  platform::AssetRef<UiDataStorageNodeSelector> selectorData;

  UiDataStorageNode* Node() const override { return selectorData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind,
  // which leaves the binding as it was.
  void Register(UiDataStorageNode* node) override;
  // Drops every reference to the objects and components about to be destroyed.
  void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) override = 0;

 protected:
  UiSelectorPopulator() = default;
  // Subclasses add their own conditions after this one.
  bool Setup() override { return static_cast<bool>(selectorData); }
};

// `node` shared, for a populator's strong hold; none for none. A node that no
// shared pointer owns is handed out without a share in its life.
std::shared_ptr<UiDataStorageNode> SharedNode(UiDataStorageNode& node);

// `node` as TNode, shared; none for none. InvalidCastException for another kind.
template <class TNode>
platform::AssetRef<TNode> BindNode(UiDataStorageNode* node) {
  if (!node) return platform::AssetRef<TNode>();
  auto* typed = dynamic_cast<TNode*>(node);
  if (!typed) throw InvalidCastException("Specified cast is not valid.");
  return platform::AssetRef<TNode>(std::shared_ptr<TNode>(SharedNode(*node), typed));
}

}  // namespace tv::ui
