// Base of the populators driven by a selector node's named state. Before a
// trimming helper destroys objects it asks every selector populator that may
// point at them to drop those references (Dereference).
#pragma once

#include <unordered_set>

#include "platform/engine/component.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"

namespace tv::ui {

class UiSelectorPopulator : public UiPopulator {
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
  virtual void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) = 0;

 protected:
  UiSelectorPopulator() = default;
  // Subclasses add their own conditions after this one.
  bool Setup() override { return static_cast<bool>(selectorData); }
};

// The node of `node`'s kind TNode, shared; none for none. InvalidCastException
// for another kind.
template <class TNode>
platform::AssetRef<TNode> BindNode(UiDataStorageNode* node) {
  if (!node) return platform::AssetRef<TNode>();
  auto typed = std::dynamic_pointer_cast<TNode>(node->shared_from_this());
  if (!typed) throw InvalidCastException("Specified cast is not valid.");
  return platform::AssetRef<TNode>(std::move(typed));
}

}  // namespace tv::ui
