/*
 * Stores screen positions, rotations, rectangles and registered transforms in nodes that others
 * can read. The two registries keep id and value pairs in order of first registration and search
 * them from the front, so that order decides which instance is the first. A transform node can
 * also follow another one: FollowOtherElement subscribes to the other node's
 * registerInstanceEvent, RegisterInstance there raises it, and UpdateFollowOtherElement writes the
 * shifted position or rectangle into this node's own value. The link lasts until
 * UnfollowOtherElement, a new FollowOtherElement or OnShutdown.
 */
#include "ui/nodes/ui_data_storage_node_transform.hpp"

#include "framework/maths/rect_extensions.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::ui {

// The field lists in this group hold the typed values and node references; registered instances
// and the follow state are not among them and have to be set up at run time.
TV_TYPE(UiDataStorageNodeScreenPosition, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(screenPosition)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeScreenPositionAndRotation, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(screenPosition)
  TV_FIELD(rotation)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeScreenRectangle, UiDataStorageNodeScreenPosition, "Tarvolin.UI")
  TV_FIELD(screenRectangle)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeTransformInset, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(inset)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeRectTransform, UiDataStorageNode, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiDataStorageNodeTransform, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(screenRectangle)
  TV_FIELD(screenPosition)
  TV_FIELD(rotation)
TV_TYPE_END

TV_TYPE(UiDataStorageNodeRectTransformFollower, UiDataStorageNode, "Tarvolin.UI")
  TV_FIELD(followedTransform)
TV_TYPE_END

namespace {
using Visit = std::function<void(const UiDataStorageNode*, std::string_view field)>;
}  // namespace

// ---- simple holders -------------------------------------------------------------------

void UiDataStorageNodeScreenPosition::RemapReferences(ReferenceMap& referenceMap) {
  // A new value field has to be added here and in ForEachNodeReference: one rewrites the node
  // references through the map, the other reports them by field name. The same pairing holds for
  // the types below.
  UiDataStorageNode::RemapReferences(referenceMap);
  screenPosition.RemapReference(referenceMap);
}
void UiDataStorageNodeScreenPosition::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(screenPosition.ReferenceNode(), "screenPosition");
}

void UiDataStorageNodeScreenPositionAndRotation::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  screenPosition.RemapReference(referenceMap);
  rotation.RemapReference(referenceMap);
}
void UiDataStorageNodeScreenPositionAndRotation::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(screenPosition.ReferenceNode(), "screenPosition");
  visit(rotation.ReferenceNode(), "rotation");
}

void UiDataStorageNodeScreenRectangle::RemapReferences(ReferenceMap& referenceMap) {
  // Goes through the direct base, which takes care of the inherited screenPosition; calling the
  // root type instead would leave that out.
  UiDataStorageNodeScreenPosition::RemapReferences(referenceMap);
  screenRectangle.RemapReference(referenceMap);
}
void UiDataStorageNodeScreenRectangle::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNodeScreenPosition::ForEachNodeReference(visit);
  visit(screenRectangle.ReferenceNode(), "screenRectangle");
}

void UiDataStorageNodeTransformInset::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  inset.RemapReference(referenceMap);
}
void UiDataStorageNodeTransformInset::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(inset.ReferenceNode(), "inset");
}

// ---- rect transform registry ----------------------------------------------------------

void UiDataStorageNodeRectTransform::OnEnable() {
  UiDataStorageNode::OnEnable();
  // Earlier registrations are dropped on each enable, so instances have to register after it.
  map_.clear();
}

void UiDataStorageNodeRectTransform::RegisterInstance(platform::RectTransform* rectTransform, const std::string& id) {
  for (auto& [key, value] : map_) {
    if (key == id) {
      // A known id gets its new transform in place and keeps its position in the order, so
      // FirstInstance() still refers to the same id.
      value = platform::Ref<platform::RectTransform>(rectTransform);
      return;
    }
  }
  map_.emplace_back(id, platform::Ref<platform::RectTransform>(rectTransform));
}

// True means that the id is registered. The pointer can still be null, as RegisterInstance stores
// what it is given, so callers check both.
bool UiDataStorageNodeRectTransform::TryGetInstance(const std::string& id,
                                                    platform::RectTransform*& rectTransform) const {
  for (const auto& [key, value] : map_) {
    if (key == id) {
      rectTransform = value.get();
      return true;
    }
  }
  rectTransform = nullptr;
  return false;
}

platform::RectTransform* UiDataStorageNodeRectTransform::FirstInstance() const {
  if (map_.empty()) throw InvalidOperationException("Sequence contains no elements");
  // The front entry is the id registered earliest since the last OnEnable.
  return map_.front().second.get();
}

// ---- transform registry ---------------------------------------------------------------

const UiDataStorageNodeTransform::Instance* UiDataStorageNodeTransform::Find(const std::string& instanceId) const {
  for (const auto& [key, record] : instanceMap_) {
    if (key == instanceId) return &record;
  }
  return nullptr;
}

// For callers that require the instance: an unknown id throws here, where Find() returns null.
const UiDataStorageNodeTransform::Instance& UiDataStorageNodeTransform::Get(const std::string& instanceId) const {
  if (const Instance* record = Find(instanceId)) return *record;
  throw KeyNotFoundException("The given key '" + instanceId + "' was not present in the dictionary.");
}

void UiDataStorageNodeTransform::RegisterInstance(const std::string& instanceId, bool enabled,
                                                  platform::Vector3 position, platform::Rect rectangle,
                                                  float screenRotation) {
  // An empty id is never stored. It has other meanings here: no result in TryGetEnabledInstance,
  // and the first instance in followId_.
  if (instanceId.empty()) return;
  // Find() is const and returns a pointer to const; the cast is allowed because this method itself
  // is not const.
  auto* record = const_cast<Instance*>(Find(instanceId));
  if (!record) record = &instanceMap_.emplace_back(instanceId, Instance{}).second;
  record->enabled = enabled;
  record->position = position;
  record->rectangle = rectangle;
  record->rotation = screenRotation;
  // Raised after all four values are written, because followers read the record back from this
  // node. It is raised on every call, even if nothing changed or the instance is disabled.
  if (!registerInstanceEvent.IsEmpty()) registerInstanceEvent.Invoke(instanceId, this);
}

// No event is raised, so followers keep the last value they copied. An unknown id is ignored. If
// the first entry goes, the next one becomes FirstInstance().
void UiDataStorageNodeTransform::UnregisterInstance(const std::string& instanceId) {
  if (instanceId.empty()) return;
  for (auto it = instanceMap_.begin(); it != instanceMap_.end(); ++it) {
    if (it->first == instanceId) {
      instanceMap_.erase(it);
      // Ids are unique, so one removal is enough, and the erased iterator must not be advanced.
      return;
    }
  }
}

const UiDataStorageNodeTransform::Instance& UiDataStorageNodeTransform::FirstInstance() const {
  // The enabled flag plays no part here; TryGetEnabledInstance is the method that looks at it.
  if (instanceMap_.empty()) throw InvalidOperationException("Sequence contains no elements");
  return instanceMap_.front().second;
}

platform::Vector3 UiDataStorageNodeTransform::GetInstancePosition(const std::string& instanceId) const {
  return Get(instanceId).position;
}
platform::Rect UiDataStorageNodeTransform::GetInstanceRectangle(const std::string& instanceId) const {
  return Get(instanceId).rectangle;
}
bool UiDataStorageNodeTransform::GetInstanceEnabled(const std::string& instanceId) const {
  return Get(instanceId).enabled;
}

// Picks the first enabled entry in registration order: with "a" disabled and "b" enabled it gives
// "b", whereas FirstInstance() gives the record of "a". On failure the caller's string is emptied.
bool UiDataStorageNodeTransform::TryGetEnabledInstance(std::string& instanceId) const {
  for (const auto& [key, record] : instanceMap_) {
    if (record.enabled) {
      instanceId = key;
      return true;
    }
  }
  instanceId.clear();
  return false;
}

bool UiDataStorageNodeTransform::HasEnabledInstance() const {
  std::string unused;
  return TryGetEnabledInstance(unused);
}

// ---- following ------------------------------------------------------------------------

void UiDataStorageNodeTransform::FollowOtherElement(UiDataStorageNodeTransform* follow, FollowMode mode,
                                                    platform::Vector3 screenOffset, const std::string& id) {
  // Ends the previous link first, so a node follows at most one other. This also happens when
  // follow is null: the old link is gone before the exception is thrown.
  UnfollowOtherElement();
  if (!follow) throw ArgumentNullException("follow");
  followTransform_ = platform::Ref<UiDataStorageNodeTransform>(follow);
  followMode_ = mode;
  followScreenOffset_ = screenOffset;
  followId_ = id;
  follow->registerInstanceEvent += FollowListener();
  // Nothing is copied yet; the first value arrives with the next RegisterInstance on the followed
  // node.
  isInFollowMode_ = true;
}

// May be called when nothing is followed, as the reference is then null and the removal is
// skipped. Mode and offset keep their old values, which FollowOtherElement overwrites before they
// are used again.
void UiDataStorageNodeTransform::UnfollowOtherElement() {
  isInFollowMode_ = false;
  if (UiDataStorageNodeTransform* followed = followTransform_.get();
      followed && !followed->registerInstanceEvent.IsEmpty()) {
    followed->registerInstanceEvent -= FollowListener();
  }
  followTransform_ = {};
  followId_.clear();
}

void UiDataStorageNodeTransform::UpdateFollowOtherElement(const std::string& id, UiDataStorageNodeTransform* transform) {
  UiDataStorageNodeTransform* followed = followTransform_.get();
  // Also catches a call while nothing is followed, since a non-null transform then differs from
  // null.
  if (!transform || transform != followed) {
    throw InvalidOperationException("Got and event from a transform that isn't being followed");
  }
  // Checked before the id, so an unsupported mode throws even for an instance that would be
  // ignored.
  if (followMode_ != FollowMode::Position && followMode_ != FollowMode::Rectangle) {
    throw ArgumentException("Cannot update transform in this mode: " +
                            platform::EnumInfoOf<FollowMode>().FormatNumber(static_cast<std::uint64_t>(followMode_)));
  }
  const Instance* source = nullptr;
  // Without an id, any registration on the followed node triggers an update, but the first
  // instance is what gets copied: if "b" registers after "a", the values of "a" are written again.
  if (followId_.empty()) {
    source = &followed->FirstInstance();
  } else if (id == followId_) {
    source = &followed->Get(id);
  } else {
    return;
  }
  // The result goes into this node's own value and not into its registry, so nodes following this
  // one are not notified. A position takes the whole offset, (10, 20, 0) plus (5, -5, 0) giving
  // (15, 15, 0), while a rectangle uses x and y only.
  if (followMode_ == FollowMode::Position) {
    screenPosition.SetValue(source->position + followScreenOffset_);
  } else {
    screenRectangle.SetValue(framework::RectExtensions::Offset(
        source->rectangle, platform::Vector2(followScreenOffset_.x, followScreenOffset_.y)));
  }
}

void UiDataStorageNodeTransform::OnShutdown() {
  // Unsubscribes before the base shuts down, or the followed node's event would go on calling this
  // node.
  UnfollowOtherElement();
  // Nodes that follow this one hear nothing more; they keep their mode.
  registerInstanceEvent.Clear();
  UiDataStorageNode::OnShutdown();
}

void UiDataStorageNodeTransform::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  screenRectangle.RemapReference(referenceMap);
  screenPosition.RemapReference(referenceMap);
  rotation.RemapReference(referenceMap);
}
void UiDataStorageNodeTransform::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  visit(screenRectangle.ReferenceNode(), "screenRectangle");
  visit(screenPosition.ReferenceNode(), "screenPosition");
  visit(rotation.ReferenceNode(), "rotation");
}

// ---- rect transform follower ----------------------------------------------------------

platform::Rect UiDataStorageNodeRectTransformFollower::Rectangle() const {
  // Callers can ask HasRectangle() first, which tests both for a followed node and for at least
  // one registered instance.
  UiDataStorageNodeTransform* followed = followedTransform.get();
  if (!followed) throw NullReferenceException("Object reference not set to an instance of an object.");
  return followed->FirstInstanceRectangle();
}

bool UiDataStorageNodeRectTransformFollower::HasRectangle() const {
  UiDataStorageNodeTransform* followed = followedTransform.get();
  return followed && followed->InstanceCount() > 0;
}

void UiDataStorageNodeRectTransformFollower::RemapReferences(ReferenceMap& referenceMap) {
  UiDataStorageNode::RemapReferences(referenceMap);
  followedTransform = referenceMap.Remap(followedTransform);
}
void UiDataStorageNodeRectTransformFollower::ForEachNodeReference(const Visit& visit) const {
  UiDataStorageNode::ForEachNodeReference(visit);
  // Passes null when no transform is set, so the visitor has to accept that.
  visit(followedTransform.get(), "followedTransform");
}

}  // namespace tv::ui
