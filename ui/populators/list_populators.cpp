/*
 * Shows a list node as live copies of a template element, one per distinct node, and keeps their
 * sibling order. On a change, the list populator first matches its copies to the node sequence,
 * making and destroying as needed, then applies the disabled set to hide or show them. It tells an
 * optional order populator about each copy added or removed, and that one arranges the copies by a
 * separate order node. Maps are keyed by node address, and copies start hidden until the
 * disabled-set pass reaches them.
 */
#include "ui/populators/list_populators.hpp"

#include <string>

#include "platform/core/errors.hpp"
#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiListOrderPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(orderData)
TV_TYPE_END

TV_TYPE(UiListPopulator, UiLocatorContainerPopulator, "Tarvolin.UI")
  TV_FIELD(listData)
  TV_FIELD(element)
  TV_FIELD(order)
TV_TYPE_END

// ---- order ---------------------------------------------------------------------------

UiListOrderPopulator::~UiListOrderPopulator() = default;

void UiListOrderPopulator::Register(UiDataStorageNode* node) {
  orderData = BindNode<UiDataStorageNodeListOrder>(node);
  // Forces a pass on the next refresh, since the new node's order has to be applied even if its
  // own modified flag is not set.
  modified = true;
}

bool UiListOrderPopulator::Setup() { return static_cast<bool>(orderData); }

// Adding a node that is already known replaces its copy, and the order is applied again either
// way.
void UiListOrderPopulator::Add(const UiDataStorageNode& node, UiPopulator& populator) {
  map[&node] = platform::Ref<UiPopulator>(&populator);
  modified = true;
}

// The pointer serves only as a key and is not dereferenced. An unknown node leaves the flag alone
// and so causes no needless reordering.
void UiListOrderPopulator::Remove(const UiDataStorageNode* node) {
  if (map.erase(node) > 0) modified = true;
}

void UiListOrderPopulator::Refresh() {
  UiDataStorageNodeListOrder* node = orderData.get();
  if (node == nullptr) return;
  // Both flags are taken, whichever is set.
  const bool orderChanged = node->AcquireModified();
  const bool copiesChanged = modified;
  modified = false;
  if (!orderChanged && !copiesChanged) return;
  // In order position order, so each move leaves the earlier ones in place.
  const auto& nodes = node->NodeList();
  // With siblings A, B, C and the order C, A, B, moving C to 0 gives C, A, B, and the moves of A
  // to 1 and B to 2 change nothing. Nodes without a copy are passed over.
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    auto found = map.find(nodes[i].raw());
    if (found == map.end()) continue;
    if (UiPopulator* copy = found->second.get()) copy->transform().SetSiblingIndex(i);
  }
}

// ---- list ----------------------------------------------------------------------------

UiListPopulator::~UiListPopulator() = default;

void UiListPopulator::Register(UiDataStorageNode* node) {
  listData = BindNode<UiDataStorageNodeList>(node);
  // Copies made for the previous node are not cleared separately: the resynchronisation destroys
  // those whose nodes are absent from the new list and keeps any that are shared.
  if (WasSetup() && listData) Resynchronise();
}

bool UiListPopulator::Setup() {
  if (!listData || !element) return false;
  elementMap.clear();
  disabledElementMap.clear();
  ordered_.clear();
  // The template stays in the scene as the source for copies but is never shown itself.
  element->sceneObject().SetActive(false);
  return true;
}

// Ignores what the Acquire calls return, because a newly bound list must be applied in full even
// when nothing in it was modified lately. It relies on both calls setting the pointer regardless.
void UiListPopulator::Resynchronise() {
  const UiDataStorageNodeList::NodeSequence* nodes = nullptr;
  listData->AcquireModifiedList(nodes);
  UpdateElementMap(*nodes);
  const UiDataStorageNodeList::NodeSet* disabled = nullptr;
  listData->AcquireModifiedDisableMap(disabled);
  UpdateDisabledSet(*disabled);
}

void UiListPopulator::Refresh() {
  UiDataStorageNodeList* list = listData.get();
  if (list == nullptr || !element) return;
  const UiDataStorageNodeList::NodeSequence* nodes = nullptr;
  // The list goes before the disabled set: this pass creates the copies and marks them hidden, and
  // the second can only show or hide copies that exist.
  if (list->AcquireModifiedList(nodes)) UpdateElementMap(*nodes);
  const UiDataStorageNodeList::NodeSet* disabled = nullptr;
  if (list->AcquireModifiedDisableMap(disabled)) UpdateDisabledSet(*disabled);
}

// Returns none when no copy can be shown, and the caller then leaves the node out.
platform::Ref<UiPopulator> UiListPopulator::MakeCopy(UiDataStorageNode& node) {
  UiPopulator& source = *element;
  UiPopulator* copy = platform::Instantiate(source, source.transform().parent(), false);
  if (copy == nullptr) return {};
  try {
    // A node of a kind the template cannot show throws here. The half-made copy is destroyed below
    // and the remaining nodes still get theirs.
    copy->Register(&node);
  } catch (const InvalidCastException&) {
    platform::Logger::Get().Log(platform::LogType::Error,
                                "UiListPopulator: the element's populator cannot show the list node '" + node.name() +
                                    "'; no copy is shown for it.",
                                this);
    platform::Destroy(&copy->sceneObject());
    return {};
  }
  // A template element without a node switches itself off at its own start;
  // its copies have nodes.
  copy->set_enabled(true);
  return platform::Ref<UiPopulator>(copy);
}

void UiListPopulator::UpdateElementMap(const UiDataStorageNodeList::NodeSequence& nodes) {
  live_.clear();
  ordered_.clear();
  for (const platform::Ref<UiDataStorageNode>& entry : nodes) {
    UiDataStorageNode* node = entry.get();
    // Skips empty entries and repeats: for A, B, A the second A fails to insert into live_, so A
    // keeps its first position and has one copy.
    if (node == nullptr || !live_.insert(node).second) continue;
    auto found = elementMap.find(node);
    if (found == elementMap.end()) {
      platform::Ref<UiPopulator> copy = MakeCopy(*node);
      // With no map entry left behind, the copy is attempted again the next time the list changes.
      if (!copy) continue;
      // Hidden, like the template, until the disabled-set update shows it.
      disabledElementMap.insert(node);
      elementMap.emplace(node, copy);
      if (UiListOrderPopulator* sorter = order.get()) sorter->Add(*node, *copy);
    }
    ordered_.push_back(node);
  }
  // Nodes to drop are collected first, because erasing from elementMap while iterating over it
  // would invalidate the loop's iterator.
  doomed_.clear();
  for (const auto& [node, copy] : elementMap) {
    if (live_.count(node) == 0) doomed_.push_back(node);
  }
  for (const UiDataStorageNode* node : doomed_) {
    auto found = elementMap.find(node);
    if (UiPopulator* copy = found->second.get()) platform::Destroy(&copy->sceneObject());
    elementMap.erase(found);
    disabledElementMap.erase(node);
    if (UiListOrderPopulator* sorter = order.get()) sorter->Remove(node);
  }
  std::size_t index = 0;
  // The index advances only for copies that still exist, so they take consecutive places from 0 in
  // list order.
  for (const UiDataStorageNode* node : ordered_) {
    if (UiPopulator* copy = elementMap[node].get()) copy->transform().SetSiblingIndex(index++);
  }
}

// Changes only the difference between the previous set and the new one. Going from A, B to B, C
// hides C, shows A and leaves B untouched.
void UiListPopulator::UpdateDisabledSet(const UiDataStorageNodeList::NodeSet& disabled) {
  // Entries that name no copy are left out: they hide nothing.
  for (const UiDataStorageNode* node : disabled) {
    if (disabledElementMap.count(node) > 0) continue;
    auto found = elementMap.find(node);
    if (found == elementMap.end()) continue;
    if (UiPopulator* copy = found->second.get()) copy->sceneObject().SetActive(false);
  }
  // New copies were put in this set when made, so this loop is also what first shows them, unless
  // the new set disables them.
  for (const UiDataStorageNode* node : disabledElementMap) {
    if (disabled.count(node) > 0) continue;
    auto found = elementMap.find(node);
    if (found == elementMap.end()) continue;
    if (UiPopulator* copy = found->second.get()) copy->sceneObject().SetActive(true);
  }
  // Replaced only after both loops, which need the previous contents. Keeping just nodes that have
  // a copy ensures that a copy made later is not taken as already handled.
  disabledElementMap.clear();
  for (const UiDataStorageNode* node : disabled) {
    if (elementMap.count(node) > 0) disabledElementMap.insert(node);
  }
}

// Walks list order, so when two copies share an id the later one wins. Copies hidden by the
// disabled set are included; those that are no locator or have an empty id are not. The pointers
// are borrowed from the copies and last only as long as they do.
std::map<std::string, IUiLocator*> UiListPopulator::GetLocators() {
  std::map<std::string, IUiLocator*> locators;
  for (const UiDataStorageNode* node : ordered_) {
    auto found = elementMap.find(node);
    if (found == elementMap.end()) continue;
    auto* locator = dynamic_cast<IUiLocator*>(found->second.get());
    if (locator == nullptr) continue;
    std::string locatorId = locator->Id();
    if (!locatorId.empty()) locators[std::move(locatorId)] = locator;
  }
  return locators;
}

}  // namespace tv::ui::populators
