/*
 * Passes scroll state between widgets and game code through events and stored values. The plain
 * node forwards the start of a scroll, while the paged node keeps a small list of identifier and
 * page pairs that RegisterInstance fills and updates. Each change is stored before its event is
 * raised, so a listener that queries the node sees the new state. Listeners may change the list
 * during an event, which is why no iterator is used across one.
 */
#include "ui/nodes/ui_data_storage_node_scroll.hpp"

#include <algorithm>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

TV_TYPE(UiDataStorageNodeScrollView, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(resetNormalizedPosition)
  TV_FIELD(normalizedVerticalPosition)
  TV_FIELD(interactable)
  TV_FIELD(horizontal)
  TV_FIELD(vertical)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeScrollViewPageSnap, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(interactable)
  TV_FIELD(targetPage)
TV_TYPE_END

namespace {
using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;
}  // namespace

// ---- scroll view --------------------------------------------------------------------

void UiDataStorageNodeScrollView::OnStartedScrolling() {
  if (!startedScrolling.IsEmpty()) startedScrolling.Invoke();
}

void UiDataStorageNodeScrollView::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  // These four values are the same ones ForEachNodeReference visits; a new value that can refer to
  // a node belongs in both methods.
  normalizedVerticalPosition.RemapReference(referenceMap);
  interactable.RemapReference(referenceMap);
  horizontal.RemapReference(referenceMap);
  vertical.RemapReference(referenceMap);
}
void UiDataStorageNodeScrollView::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(normalizedVerticalPosition.ReferenceNode(), "normalizedVerticalPosition");
  visit(interactable.ReferenceNode(), "interactable");
  visit(horizontal.ReferenceNode(), "horizontal");
  visit(vertical.ReferenceNode(), "vertical");
}

// ---- paged scroll view --------------------------------------------------------------

void UiDataStorageNodeScrollViewPageSnap::RegisterInstance(const std::string& instanceId, std::int32_t page) {
  if (instanceId.empty()) return;
  // A linear search over a vector keeps registration order, which FirstInstance depends on.
  auto it = std::find_if(instanceMap_.begin(), instanceMap_.end(),
                         [&](const auto& entry) { return entry.first == instanceId; });
  if (it == instanceMap_.end()) {
    // Recorded on page 0 whatever page was passed. A new identifier with page 2 raises
    // instanceRegistered while the record says 0, then instancePageChanged with 2; with page 0
    // only the first event is raised.
    instanceMap_.emplace_back(instanceId, Instance{});
    if (!instanceRegistered.IsEmpty()) instanceRegistered.Invoke(instanceId);
    // A listener may have unregistered it: look it up again.
    it = std::find_if(instanceMap_.begin(), instanceMap_.end(),
                      [&](const auto& entry) { return entry.first == instanceId; });
    if (it == instanceMap_.end()) return;
  }
  // Makes repeated reports of the same page silent, so a widget can report its page as often as it
  // likes.
  if (it->second.page == page) return;
  it->second.page = page;
  // Last use of the record: a listener may register or unregister here, which can invalidate the
  // iterator.
  if (!instancePageChanged.IsEmpty()) instancePageChanged.Invoke(instanceId);
}

void UiDataStorageNodeScrollViewPageSnap::UnregisterInstance(const std::string& instanceId) {
  if (instanceId.empty()) return;
  // The rest keep their order, so removing the first record makes the next oldest the first. An
  // unknown identifier changes nothing, and no event is raised either way.
  std::erase_if(instanceMap_, [&](const auto& entry) { return entry.first == instanceId; });
}

void UiDataStorageNodeScrollViewPageSnap::DraggedOverLimit(const std::string& instanceId,
                                                           platform::Vector2 draggedOverLimit, bool held) {
  // Passed straight on: nothing is stored, and the identifier need not be registered.
  if (!instanceDraggedOverLimit.IsEmpty()) instanceDraggedOverLimit.Invoke(instanceId, draggedOverLimit, held);
}

// The reference points into the vector, so it must not be kept across a registration or removal.
const UiDataStorageNodeScrollViewPageSnap::Instance& UiDataStorageNodeScrollViewPageSnap::FirstInstance() const {
  if (instanceMap_.empty()) throw InvalidOperationException("Sequence contains no elements");
  return instanceMap_.front().second;
}

void UiDataStorageNodeScrollViewPageSnap::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  interactable.RemapReference(referenceMap);
  targetPage.RemapReference(referenceMap);
}
void UiDataStorageNodeScrollViewPageSnap::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(interactable.ReferenceNode(), "interactable");
  visit(targetPage.ReferenceNode(), "targetPage");
}

}  // namespace tv::ui
