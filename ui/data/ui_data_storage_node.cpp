/*
 * Ties a UI data node to its asset, to the animate nodes that drive it and, during cloning, to its
 * copy. OnInitialise registers the node with the live entries of animatorList and remembers them
 * in registeredWith_; OnShutdown walks that record to undo it. A cloner fills a ReferenceMap with
 * template and clone pairs before passing it to RemapReferences, which swaps the list entries but
 * leaves existing registrations alone. Manager, LocalisationConverter and AllowPrefabReferences
 * all start from DataStorageAsset, so their answers depend on the node having an asset.
 */
#include "ui/data/ui_data_storage_node.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/data/ui_data_storage_asset.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNode, framework::DataStorageNode, "Tarvolin.UI")
  TV_FIELD(identifier)
  TV_RUNTIME_FIELD(AnimatorReferenceCount)
  TV_FIELD(animatorList)
  TV_RUNTIME_FIELD(customIdentifier)
TV_TYPE_END

UiDataStorageNode::~UiDataStorageNode() = default;

// ---- reference map -------------------------------------------------------------------

void UiDataStorageNode::ReferenceMap::AddMapping(UiDataStorageNode& originalNode, UiDataStorageNode& remapNode) {
  // Both checks run before either container is touched, so a throw leaves the map as it was.
  if (walking_ > 0) throw InvalidOperationException("Collection was modified; enumeration operation may not execute.");
  if (index_.contains(&originalNode)) {
    throw DuplicateKeyException("An item with the same key has already been added. Key: " +
                                originalNode.GetDisplayName());
  }
  // The position is taken before the append: the first pair gets 0, the second 1. index_ and
  // entries_ must grow together, or Find would read the wrong pair.
  index_.emplace(&originalNode, entries_.size());
  entries_.emplace_back(platform::Ref<UiDataStorageNode>(&originalNode), platform::Ref<UiDataStorageNode>(&remapNode));
}

bool UiDataStorageNode::ReferenceMap::Contains(const UiDataStorageNode* originalNode) const {
  return Find(originalNode) != nullptr;
}

UiDataStorageNode* UiDataStorageNode::ReferenceMap::Find(const UiDataStorageNode* originalNode) const {
  auto it = index_.find(originalNode);
  if (it == index_.end()) return nullptr;
  // A key destroyed since (its address perhaps reused) no longer maps.
  const auto& [key, clone] = entries_[it->second];
  if (key.get() != originalNode) return nullptr;
  return clone.get();
}

// ---- node ---------------------------------------------------------------------------

bool UiDataStorageNode::Matches(const UiDataStorageNode* other) const {
  if (!other) throw NullReferenceException("Object reference not set to an instance of an object.");
  return identifier == other->identifier;
}

std::string UiDataStorageNode::GetDisplayName(std::size_t,
                                              const std::vector<platform::AssetRef<framework::DataStorageNode>>&) const {
  if (!customIdentifier || customIdentifier->empty()) return StorageIdentifier();
  return StorageIdentifier() + "[" + *customIdentifier + "]";
}

UiDataStorageAsset* UiDataStorageNode::DataStorageAsset() const {
  // owner_ wins; the inherited asset reference is consulted only when owner_ is empty, and an
  // asset of another kind there throws instead of reading as none.
  if (UiDataStorageAsset* owner = owner_.get()) return owner;
  if (framework::DataStorageAsset* table = asset.get()) {
    auto* typed = dynamic_cast<UiDataStorageAsset*>(table);
    if (!typed) throw InvalidCastException("Specified cast is not valid.");
    return typed;
  }
  return nullptr;
}

UiManager* UiDataStorageNode::Manager() const {
  UiDataStorageAsset* owner = DataStorageAsset();
  return owner ? owner->Manager() : nullptr;
}

framework::ILocalisationConverter* UiDataStorageNode::LocalisationConverter() const {
  UiManager* manager = Manager();
  if (!manager) throw NullReferenceException("Object reference not set to an instance of an object.");
  return manager->LocalisationConverter();
}

bool UiDataStorageNode::AllowPrefabReferences() const {
  UiDataStorageAsset* owner = DataStorageAsset();
  return owner && owner->globalData;
}

// An animate node listed twice is registered and remembered twice, so shutdown removes both
// registrations. Empty or destroyed entries are skipped.
void UiDataStorageNode::OnInitialise(UiDataStorageNode*) {
  for (const auto& animate : animatorList) {
    UiDataStorageNodeAnimate* node = animate.get();
    if (!node) continue;
    node->RegisterAffectedNode(*this);
    registeredWith_.push_back(animate);
  }
}

void UiDataStorageNode::OnShutdown() {
  // Exactly the animate nodes registered with, even when animatorList has been
  // re-pointed to clones since.
  std::vector<platform::Ref<UiDataStorageNodeAnimate>> registered;
  // Emptied before the loop, so a repeated shutdown finds nothing left to unregister.
  registered.swap(registeredWith_);
  for (const auto& animate : registered) {
    if (UiDataStorageNodeAnimate* node = animate.get()) node->UnregisterAffectedNode(*this);
  }
  if (shutdownEvent.IsEmpty()) return;
  shutdownEvent.Invoke();
  // Listeners are dropped after this one call and must subscribe again to hear a later shutdown.
  shutdownEvent = platform::Event<>();
}

void UiDataStorageNode::OnAddNode(ReferenceMap&) {}

void UiDataStorageNode::OnRemoveNode() {}

void UiDataStorageNode::RemapReferences(ReferenceMap& referenceMap) {
  // An entry without a mapping stays as it is, so a clone can share an animate node that was not
  // cloned with it.
  for (auto& entry : animatorList) entry = referenceMap.Remap(entry);
}

void UiDataStorageNode::ForEachNodeReference(
    const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const {
  for (const auto& entry : animatorList) visit(entry.get(), "animatorList");
}

void UiDataStorageNode::CheckAuthored(const platform::AuthoredCheck&) const {}

}  // namespace tv::ui
