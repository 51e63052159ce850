/*
 * Keeps a table of UI data nodes, filed in lists under type names, and takes them through cloning,
 * initialising, removal and shutdown. Filing, cloning and loading each mark this asset as the
 * node's owner, and the authored check uses that mark to spot references into other assets. Nodes
 * are initialised in table order, which is why the check cares where animate nodes are filed.
 * UiDataStorage forwards start and stop to its asset and throws when it has none.
 */
#include "ui/data/ui_data_storage_asset.hpp"

#include <algorithm>
#include <cassert>
#include <map>
#include <set>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "ui/data/ui_data_storage_node_animate.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageAsset, framework::DataStorageAsset, "Tarvolin.UI")
  TV_FIELD(globalData)
  TV_FIELD(persistentData)
TV_TYPE_END

TV_TYPE(UiDataStorage, framework::DataStorage, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageLoader, framework::FrameworkBehaviour, "Tarvolin.UI")
  TV_FIELD(asset)
TV_TYPE_END

TV_TYPE(IUiDataStorageTextSubstitution, void, "Tarvolin.UI", TV_INTERFACE)
TV_TYPE_END

UiDataStorageAsset::UiDataStorageAsset() = default;
UiDataStorageAsset::~UiDataStorageAsset() = default;

platform::AssetRef<UiDataStorageAsset> UiDataStorageAsset::Create() {
  platform::AssetRef<UiDataStorageAsset> asset = platform::DataObject::CreateInstance<UiDataStorageAsset>();
  // A weak link can only come from the shared pointer that owns the asset, so it is set here and
  // not in the constructor. Other assets lock it when their nodes refer to nodes of this one.
  asset->self_ = asset.shared();
  return asset;
}

namespace {
// The base table holds framework nodes, so each row is checked. A null row fails the cast as well
// and throws the same exception.
UiDataStorageNode& AsUiNode(framework::DataStorageNode* row) {
  auto* node = dynamic_cast<UiDataStorageNode*>(row);
  if (!node) throw InvalidCastException("Specified cast is not valid.");
  return *node;
}
}  // namespace

// The pointers own nothing; the table keeps the nodes alive, so a list taken earlier may dangle
// once a node is removed.
std::vector<UiDataStorageNode*> UiDataStorageAsset::UiDataStorage() const {
  std::vector<UiDataStorageNode*> out;
  for (const auto& row : DataStorage()) out.push_back(&AsUiNode(row.get()));
  return out;
}

const platform::TypeInfo& UiDataStorageAsset::BaseNodeType() const { return platform::TypeOf<UiDataStorageNode>(); }

std::vector<std::string> UiDataStorageAsset::NamePrefixList() const {
  return {"DataStorage", "UiDataStorageNode", "UiData"};
}

// The manager is stored first so that nodes can reach it from OnInitialise. Null means there is no
// original, whereas AddNode passes the node that was cloned.
void UiDataStorageAsset::Initialise(UiManager* ownerManager) {
  uiManager = platform::Ref<UiManager>(ownerManager);
  for (const auto& row : DataStorage()) AsUiNode(row.get()).OnInitialise(nullptr);
}

// Shuts the nodes down while the manager is still set and drops it last. The nodes stay in the
// table.
void UiDataStorageAsset::Shutdown() {
  for (const auto& row : DataStorage()) AsUiNode(row.get()).OnShutdown();
  uiManager.reset();
}

void UiDataStorageAsset::Adopt(UiDataStorageNode& node) { node.owner_ = platform::Ref<UiDataStorageAsset>(this); }

// Clones the original, files the clone under the name of nodeType and then runs its hooks. The
// clone's real type isn't compared with nodeType, so RemoveNode must be given the same kind to
// find it again.
platform::AssetRef<UiDataStorageNode> UiDataStorageAsset::AddNode(UiDataStorageNode::ReferenceMap& referenceMap,
                                                                  const platform::TypeInfo& nodeType,
                                                                  UiDataStorageNode& original,
                                                                  std::optional<std::string> customIdentifier) {
  auto clone = platform::AssetRefCast<UiDataStorageNode>(platform::Instantiate(original));
  if (!clone) throw InvalidCastException("Specified cast is not valid.");
  clone->set_name(original.name());
  const std::string& key = nodeType.name;
  if (framework::DataStorageNodeList* list = nodeMap.Find(key)) {
    list->push_back(clone);
  } else {
    nodeMap.Add(key, framework::DataStorageNodeList{clone});
  }
  // The identifier and the owner are both set before the hooks, which can therefore rely on them.
  clone->customIdentifier = std::move(customIdentifier);
  Adopt(*clone);
  clone->OnAddNode(referenceMap);
  clone->OnInitialise(&original);
  return clone;
}

// Takes the node out of the table before its hooks run and destroys it last. A kind with no list
// throws before anything has changed.
void UiDataStorageAsset::RemoveNode(const platform::TypeInfo& nodeType, UiDataStorageNode& node) {
  const std::string& key = nodeType.name;
  framework::DataStorageNodeList* list = nodeMap.Find(key);
  if (!list) throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
  // Keep the node alive through its hooks, whatever the list held.
  platform::AssetRef<UiDataStorageNode> keep;
  for (const auto& entry : *list) {
    if (entry.get() == &node) keep = platform::AssetRefCast<UiDataStorageNode>(entry);
  }
  if (list->size() == 1) {
    // Callers remove only clones they filed, so the one entry is the node.
    assert(keep && "RemoveNode: the only entry under the kind is another node");
    // Removes the key along with its last node, so no empty list stays behind. The list pointer
    // must not be used after this.
    nodeMap.Remove(key);
  } else {
    std::erase_if(*list, [&](const platform::AssetRef<framework::DataStorageNode>& entry) {
      return entry.shared().get() == &node;
    });
  }
  node.OnRemoveNode();
  node.OnShutdown();
  platform::DestroyNow(&node);
}

// Files the node under its own runtime type, where AddNode takes the kind from its caller. No hook
// runs here; a node filed before Initialise is initialised by that loop.
void UiDataStorageAsset::FileNode(const platform::AssetRef<UiDataStorageNode>& node) {
  if (!node) throw ArgumentNullException("node");
  const std::string key = node->GetType().name;
  if (framework::DataStorageNodeList* list = nodeMap.Find(key)) {
    list->push_back(node);
  } else {
    nodeMap.Add(key, framework::DataStorageNodeList{node});
  }
  Adopt(*node);
}

void UiDataStorageAsset::OnAfterLoad() {
  framework::DataStorageAsset::OnAfterLoad();
  for (const auto& row : DataStorage()) {
    // Null rows and rows of another type are passed over here, and CheckAuthored reports both.
    if (auto* node = dynamic_cast<UiDataStorageNode*>(row.get())) Adopt(*node);
  }
}

// The file's own agreement: every node filed once under its kind or a base
// kind, an animate node's entry before the entries of nodes that name it, and
// references into other trees held.
void UiDataStorageAsset::CheckAuthored(const platform::AuthoredCheck& check) {
  // Gives an asset loaded from a file the link to itself that Create sets for one made in code.
  self_ = std::dynamic_pointer_cast<UiDataStorageAsset>(check.Main());
  // node -> (index of its entry, index in the entry): the order Initialise follows
  std::map<const UiDataStorageNode*, std::pair<std::size_t, std::size_t>> entryOf;
  std::vector<const UiDataStorageNode*> filed;  // in that order, so the first fault reported is the first met
  const std::vector<Entry>& entries = MapEntryList();
  const platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
  // Several types can share a simple name, so this takes the first that is a UI node kind. Null
  // means there is none, and the nodes of that entry then fail the check.
  auto kindNamed = [&](const std::string& name) -> const platform::TypeInfo* {
    for (const platform::TypeInfo* t : registry.FindBySimpleName(name)) {
      if (t->IsAssignableTo(platform::TypeOf<UiDataStorageNode>())) return t;
    }
    return nullptr;
  };
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const Entry& entry = entries[e];
    const platform::TypeInfo* kind = kindNamed(entry.key);
    for (std::size_t i = 0; i < entry.value.size(); ++i) {
      const auto& row = entry.value[i];
      const std::string field = "mapEntryList[" + std::to_string(e) + "]";
      if (!row) check.Fail(*this, "UiDataStorageAsset", field, "an empty node entry.");
      auto* node = dynamic_cast<UiDataStorageNode*>(row.get());
      if (!node) check.Fail(*row, row->GetType().name, "", "is not a UI data node.");
      if (!kind || !node->GetType().IsAssignableTo(*kind)) {
        check.Fail(*node, node->GetType().name, "",
                   "filed under \"" + entry.key + "\", which is neither its own kind nor a base kind.");
      }
      // The insertion fails when the node is already known, which is how a second filing shows up;
      // the map still holds the first position for the message.
      if (!entryOf.emplace(node, std::make_pair(e, i)).second) {
        check.Fail(*node, node->GetType().name, "", "filed twice (under \"" + entries[entryOf[node].first].key +
                                                        "\" and \"" + entry.key + "\").");
      }
      filed.push_back(node);
    }
  }
  // Needs a second pass because a node may refer to one filed later, so all positions must be
  // known first.
  for (const UiDataStorageNode* current : filed) {
    // Positions compare by entry first and then by index within the entry. For a node at (1, 3),
    // an animate node at (0, 5) or (1, 0) comes earlier and passes, while one at (1, 3) or (2, 0)
    // fails.
    const std::pair<std::size_t, std::size_t> at = entryOf[current];
    current->ForEachNodeReference([&](const UiDataStorageNode* target, std::string_view field) {
      if (!target) return;
      UiDataStorageAsset* owner = target->owner_.get();
      if (owner && owner != this) {
        // The target belongs to another asset, so that asset is held by a strong reference, added
        // once however many nodes point into it. The filing checks below don't apply to such a
        // target.
        auto held = owner->self_.lock();
        if (held && std::none_of(linkedAssets_.begin(), linkedAssets_.end(),
                                 [&](const auto& linked) { return linked.shared() == held; })) {
          linkedAssets_.emplace_back(std::move(held));
        }
        return;
      }
      if (!entryOf.contains(target)) {
        check.Fail(*current, current->GetType().name, field, "refers to '" + target->name() + "', which is not filed.");
      }
      // An animate node makes its list of affected nodes when it is initialised.
      if (field == "animatorList" && entryOf[target] >= at) {
        check.Fail(*current, current->GetType().name, field,
                   "names the animate node '" + target->name() + "', whose entry must come before this node's.");
      }
    });
    current->CheckAuthored(check);
  }
  // Nodes of the file that no entry files.
  for (const auto& sub : check.SubObjects()) {
    auto* node = dynamic_cast<const UiDataStorageNode*>(sub);
    if (node && !entryOf.contains(node)) check.Fail(*node, node->GetType().name, "", "is not filed in mapEntryList.");
  }
}

const platform::TypeInfo& UiDataStorage::AssetType() const { return platform::TypeOf<UiDataStorageAsset>(); }

// A missing asset gives null, while an asset of another type throws, so the caller can tell the
// two apart.
UiDataStorageAsset* UiDataStorage::UiAsset() const {
  framework::DataStorageAsset* table = Asset();
  if (!table) return nullptr;
  auto* typed = dynamic_cast<UiDataStorageAsset*>(table);
  if (!typed) throw InvalidCastException("Specified cast is not valid.");
  return typed;
}

// Requires an asset, as Shutdown does, so a storage without one fails at once instead of running
// without data.
void UiDataStorage::Initialise(UiManager* manager) {
  if (UiDataStorageAsset* ui = UiAsset()) {
    ui->Initialise(manager);
  } else {
    throw NullReferenceException("Object reference not set to an instance of an object.");
  }
}

void UiDataStorage::Shutdown() {
  if (UiDataStorageAsset* ui = UiAsset()) {
    ui->Shutdown();
  } else {
    throw NullReferenceException("Object reference not set to an instance of an object.");
  }
}

}  // namespace tv::ui
