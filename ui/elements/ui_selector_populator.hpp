// Base of the populators driven by a selector node's named state. Before a
// trimming helper destroys objects it asks every selector populator that may
// point at them to drop those references (Dereference).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

  // The bound node's state string; "" without a node.
  const std::string& CurrentStateString() const;

  // The first record whose `state` equals the state string exactly (ordinal,
  // case-sensitive); none when no record does. A record naming a state the
  // node does not have is kept and simply never matches.
  template <class TRecord>
  static TRecord* FindState(std::vector<TRecord>& list, std::string_view stateString) {
    for (TRecord& record : list) {
      if (record.state == stateString) return &record;
    }
    return nullptr;
  }
  template <class TRecord>
  static const TRecord* FindState(const std::vector<TRecord>& list, std::string_view stateString) {
    for (const TRecord& record : list) {
      if (record.state == stateString) return &record;
    }
    return nullptr;
  }

  // Calls visit(name) for each name of a "|"-joined state string, in order
  // (an empty text is one empty name), without allocating.
  template <class F>
  static void ForEachStateName(std::string_view stateString, F&& visit) {
    for (;;) {
      const std::size_t bar = stateString.find('|');
      visit(stateString.substr(0, bar));
      if (bar == std::string_view::npos) return;
      stateString.remove_prefix(bar + 1);
    }
  }
  // True when `name` is one of the "|"-joined names of the state string.
  static bool StateStringNames(std::string_view stateString, std::string_view name);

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
