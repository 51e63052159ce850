/*
 * Applies node values to a canvas or a canvas group and decides which taps belong to a group. The
 * canvas populator is driven by change: handlers on its three values all lead to one refresh that
 * rewrites the widget. The canvas group populator compares and glides at each refresh instead, and
 * answers the node's tap question through a delegate. The combined one only listens for taps and
 * reports inside or outside to its node. Registering before set-up just stores the node;
 * afterwards the old handlers come off first, then the new node is wired up.
 */
#include "ui/populators/canvas_populators.hpp"

#include "framework/device/time_helper.hpp"
#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/manager/ui_manager.hpp"

namespace tv::ui::populators {

TV_TYPE(UiCanvasPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(canvasData)
  TV_FIELD(canvas)
TV_TYPE_END

TV_TYPE(UiCanvasGroupPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(canvasGroupData)
  TV_FIELD(canvasGroup)
  TV_FIELD(allowTouchTraverse)
TV_TYPE_END

TV_TYPE(UiCanvasGroupCombinedPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(canvasGroupCombinedData)
  TV_FIELD(combinedCanvasGroup)
TV_TYPE_END

namespace {

// The object a tap is placed by: what it pressed, else what it touched; none when that is gone.
const platform::SceneObject* TappedObject(const UiCanvasGroupPopulator::TouchedObjectInfo& tap) {
  // A pressable object that is gone yields none; the touched object does not stand in for it.
  return tap.IsPressable() ? tap.relatedPressableObject.get() : tap.touchedObject.get();
}

// Whether a populator on the object keeps taps below it from counting further up.
bool StopsTraversal(const platform::SceneObject& object) {
  // An object may carry several components, so the scan goes on past group populators that allow
  // traversal; a single live one that forbids it is enough.
  for (std::size_t i = 0; i < object.componentCount(); ++i) {
    const auto* group = dynamic_cast<const UiCanvasGroupPopulator*>(object.GetComponentAt(i));
    if (group != nullptr && !group->IsDestroyed() && !group->allowTouchTraverse) return true;
  }
  return false;
}

}  // namespace

// ---- canvas ----------------------------------------------------------------------------

UiCanvasPopulator::~UiCanvasPopulator() = default;

void UiCanvasPopulator::Register(UiDataStorageNode* node) {
  // Bound before anything else changes, so a node of the wrong kind throws while the old binding
  // is still whole.
  platform::AssetRef<UiDataStorageNodeCanvas> next = BindNode<UiDataStorageNodeCanvas>(node);
  if (!WasSetup()) {
    canvasData = std::move(next);
    return;
  }
  // Must come before the values are reset or rebuilt, because the handlers are taken off those
  // very value objects.
  UnregisterObservers();
  canvasData = std::move(next);
  if (!canvasData || !canvas) {
    // With the values gone, a refresh returns early and the canvas keeps the state it last had.
    disabled.reset();
    overrideSorting.reset();
    sortOrder.reset();
    return;
  }
  Initialise();
  RegisterObservers();
  Refresh();
}

bool UiCanvasPopulator::Setup() {
  if (!canvasData || !canvas) return false;
  Initialise();
  return true;
}

void UiCanvasPopulator::Initialise() {
  UiDataStorageNodeCanvas& node = *canvasData;
  const platform::Canvas& widget = *canvas;
  // The flag is inverted: a canvas component that is switched off gives a default of true, and the
  // refresh then deactivates the whole object, not just the component.
  disabled = std::make_unique<BooleanValue>(node.disabled, !widget.enabled());
  overrideSorting = std::make_unique<BooleanValue>(node.enableSorting, widget.overrideSorting());
  sortOrder = std::make_unique<IntegerValue>(node.sortOrder, widget.sortingOrder());
}

void UiCanvasPopulator::RegisterObservers() {
  // Guards against hearing each change twice, and against a call before the values exist.
  if (observing_ || !disabled) return;
  RegisterForObservation(*disabled);
  RegisterForObservation(*overrideSorting);
  RegisterForObservation(*sortOrder);
  // A first value equal to the empty one raises no change, though it replaces the default: heard when set.
  disabled->onDataValueSet() += platform::Delegate<void(bool)>(this, &UiCanvasPopulator::OnFlagSet);
  overrideSorting->onDataValueSet() += platform::Delegate<void(bool)>(this, &UiCanvasPopulator::OnFlagSet);
  sortOrder->onDataValueSet() += platform::Delegate<void(std::int32_t)>(this, &UiCanvasPopulator::OnOrderSet);
  // An unset value reads as an empty one while its change is raised: show the default once it is gone.
  const platform::Delegate<void()> unset(this, &UiCanvasPopulator::OnValueUnset);
  disabled->onDataValueUnset() += unset;
  overrideSorting->onDataValueUnset() += unset;
  sortOrder->onDataValueUnset() += unset;
  observing_ = true;
}

// Undoes the registration in reverse order. The delegates are built again from the same object and
// method, so each removal must name exactly the handler that was added.
void UiCanvasPopulator::UnregisterObservers() {
  if (!observing_) return;
  observing_ = false;
  const platform::Delegate<void()> unset(this, &UiCanvasPopulator::OnValueUnset);
  sortOrder->onDataValueUnset() -= unset;
  overrideSorting->onDataValueUnset() -= unset;
  disabled->onDataValueUnset() -= unset;
  sortOrder->onDataValueSet() -= platform::Delegate<void(std::int32_t)>(this, &UiCanvasPopulator::OnOrderSet);
  overrideSorting->onDataValueSet() -= platform::Delegate<void(bool)>(this, &UiCanvasPopulator::OnFlagSet);
  disabled->onDataValueSet() -= platform::Delegate<void(bool)>(this, &UiCanvasPopulator::OnFlagSet);
  UnregisterForObservation(*sortOrder);
  UnregisterForObservation(*overrideSorting);
  UnregisterForObservation(*disabled);
}

void UiCanvasPopulator::OnValueUnset() { Refresh(); }
// The new value is ignored, since the refresh reads all three values afresh.
void UiCanvasPopulator::OnFlagSet(bool) { Refresh(); }
void UiCanvasPopulator::OnOrderSet(std::int32_t) { Refresh(); }

void UiCanvasPopulator::Refresh() {
  platform::Canvas* widget = canvas.get();
  if (widget == nullptr || !disabled) return;
  platform::SceneObject& object = widget->sceneObject();
  const bool active = !disabled->Value();
  // The active flag is switched only on a real change, while the sorting below is written at each
  // refresh.
  if (object.IsActiveSelf() != active) object.SetActive(active);
  widget->set_overrideSorting(overrideSorting->Value());
  widget->set_sortingOrder(sortOrder->Value());
}

// ---- canvas group ----------------------------------------------------------------------

UiCanvasGroupPopulator::~UiCanvasGroupPopulator() = default;

void UiCanvasGroupPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeCanvasGroup> next = BindNode<UiDataStorageNodeCanvasGroup>(node);
  if (!WasSetup()) {
    canvasGroupData = std::move(next);
    return;
  }
  // The tap rule comes off the old node before the new one is stored; no refresh follows here, so
  // the new values show at the next one.
  Detach();
  canvasGroupData = std::move(next);
  if (!canvasGroupData || !canvasGroup) {
    alphaValue.reset();
    alphaChangeDurationValue.reset();
    interactableValue.reset();
    blocksRaycastsValue.reset();
    ignoreParentGroupsValue.reset();
    return;
  }
  Initialise();
  Attach();
}

bool UiCanvasGroupPopulator::Setup() {
  if (!canvasGroupData || !canvasGroup) return false;
  Initialise();
  // Attached only once set-up is sure to succeed, so a populator without a node or group never
  // answers taps.
  Attach();
  return true;
}

void UiCanvasGroupPopulator::Initialise() {
  UiDataStorageNodeCanvasGroup& node = *canvasGroupData;
  const platform::CanvasGroup& group = *canvasGroup;
  // The group's present settings become the defaults, used while the node leaves a value unset.
  alphaValue = std::make_unique<FloatValue>(node.alpha, group.alpha());
  alphaChangeDurationValue = std::make_unique<FloatValue>(node.alphaChangeDuration, 0.0f);
  interactableValue = std::make_unique<BooleanValue>(node.interactable, group.interactable());
  blocksRaycastsValue = std::make_unique<BooleanValue>(node.blocksRaycasts, group.blocksRaycasts());
  ignoreParentGroupsValue = std::make_unique<BooleanValue>(node.ignoreParentGroups, group.ignoreParentGroups());
}

void UiCanvasGroupPopulator::Attach() {
  // Being attached already means leaving the handler alone; a second one would answer the same tap
  // twice.
  if (attached_ || !canvasGroupData) return;
  attached_ = canvasGroupData;
  attached_->processValidUiTapAction += platform::Delegate<void(const TouchedObjectInfo&, const Answer&)>(
      this, &UiCanvasGroupPopulator::ProcessValidUiTap);
}

void UiCanvasGroupPopulator::Detach() {
  if (!attached_) return;
  attached_->processValidUiTapAction -= platform::Delegate<void(const TouchedObjectInfo&, const Answer&)>(
      this, &UiCanvasGroupPopulator::ProcessValidUiTap);
  attached_ = {};
}

// The node holds a delegate to this populator, so it has to come off before the populator goes
// away.
void UiCanvasGroupPopulator::Shutdown() { Detach(); }

// Prefers the clock of the manager that owns the node, so that the glide runs in step with the
// rest of that UI.
float UiCanvasGroupPopulator::FrameTime() const {
  const UiDataStorageNodeCanvasGroup* node = canvasGroupData.get();
  if (const UiManager* manager = node ? node->Manager() : nullptr) return manager->DeltaTime();
  // A node no UI manager initialised glides on the UI's own clock all the same.
  return framework::TimeHelper::CappedUnscaledDeltaTime();
}

void UiCanvasGroupPopulator::Refresh() {
  platform::CanvasGroup* group = canvasGroup.get();
  if (group == nullptr || !alphaValue) return;
  // The glide stores no progress of its own: each refresh starts from the alpha the group has now,
  // so a target changed half-way is followed from there without a jump back.
  const float current = group->alpha();
  const float alpha = UiDataStorageNodeCanvasGroup::MoveAlphaTowards(current, alphaValue->Value(),
                                                                     alphaChangeDurationValue->Value(), FrameTime());
  // The group tells everything below it of each change: only real ones.
  if (alpha != current) group->set_alpha(alpha);
  if (const bool v = interactableValue->Value(); group->interactable() != v) group->set_interactable(v);
  if (const bool v = blocksRaycastsValue->Value(); group->blocksRaycasts() != v) group->set_blocksRaycasts(v);
  if (const bool v = ignoreParentGroupsValue->Value(); group->ignoreParentGroups() != v) {
    group->set_ignoreParentGroups(v);
  }
}

bool UiCanvasGroupPopulator::TapCountsFor(const TouchedObjectInfo& tap, const platform::SceneObject& groupObject) {
  const platform::SceneObject* object = TappedObject(tap);
  // A tap directly on the group's object counts even if its own populator forbids traversal,
  // because only the parents are tested for that.
  if (object == &groupObject) return true;
  for (object = object ? object->parent() : nullptr; object != nullptr; object = object->parent()) {
    // Tested before the match, so the group's own populator can refuse taps from below. For a
    // button in a panel in the group, the panel is tested first, then the group's object; a
    // refusal at either gives false.
    if (StopsTraversal(*object)) return false;
    if (object == &groupObject) return true;
  }
  return false;
}

void UiCanvasGroupPopulator::ProcessValidUiTap(const TouchedObjectInfo& tap, const Answer& answer) {
  const platform::CanvasGroup* group = canvasGroup.get();
  const bool counts = group != nullptr && TapCountsFor(tap, group->sceneObject());
  // A group that is gone answers false rather than staying silent; an empty callback is simply
  // skipped.
  if (answer) answer(counts);
}

// ---- combined canvas group -------------------------------------------------------------

UiCanvasGroupCombinedPopulator::~UiCanvasGroupCombinedPopulator() = default;

void UiCanvasGroupCombinedPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeCombinedCanvasGroup> next = BindNode<UiDataStorageNodeCombinedCanvasGroup>(node);
  if (!WasSetup()) {
    canvasGroupCombinedData = std::move(next);
    return;
  }
  // Takes the handler off the node it was added to, then hangs it on the new one; with none
  // registered, attaching does nothing and taps go unheard.
  Detach();
  canvasGroupCombinedData = std::move(next);
  Attach();
}

bool UiCanvasGroupCombinedPopulator::Setup() {
  if (!canvasGroupCombinedData) return false;
  bool anyGroup = false;
  // One usable reference suffices: a list of three with two empty entries passes, while an empty
  // list or one of only empty entries fails set-up.
  for (const platform::Ref<platform::CanvasGroup>& group : combinedCanvasGroup) anyGroup = anyGroup || group;
  if (!anyGroup) return false;
  // Room for the whole list up front, so collecting the objects for a tap need not allocate unless
  // the list grows later.
  groupObjects_.reserve(combinedCanvasGroup.size());
  Attach();
  return true;
}

void UiCanvasGroupCombinedPopulator::Attach() {
  if (attached_ || !canvasGroupCombinedData) return;
  attached_ = canvasGroupCombinedData;
  attached_->validTapOnUiObjectEventForPopulator +=
      platform::Delegate<void(const TouchedObjectInfo&)>(this, &UiCanvasGroupCombinedPopulator::OnValidUiTap);
}

void UiCanvasGroupCombinedPopulator::Detach() {
  if (!attached_) return;
  attached_->validTapOnUiObjectEventForPopulator -=
      platform::Delegate<void(const TouchedObjectInfo&)>(this, &UiCanvasGroupCombinedPopulator::OnValidUiTap);
  attached_ = {};
}

void UiCanvasGroupCombinedPopulator::Shutdown() { Detach(); }

bool UiCanvasGroupCombinedPopulator::IsTapInside(const TouchedObjectInfo& tap) {
  // Collected anew for each tap, since groups may have gone since the last one. The raw pointers
  // are meant for this call alone and must not be read later without refilling.
  groupObjects_.clear();
  for (const platform::Ref<platform::CanvasGroup>& group : combinedCanvasGroup) {
    if (const platform::CanvasGroup* live = group.get()) groupObjects_.push_back(&live->sceneObject());
  }
  return UiDataStorageNodeCombinedCanvasGroup::IsTapInside(tap, groupObjects_);
}

void UiCanvasGroupCombinedPopulator::OnValidUiTap(const TouchedObjectInfo& tap) {
  // The node may go with its panel while it reports.
  const platform::AssetRef<UiDataStorageNodeCombinedCanvasGroup> node = attached_;
  // Taps outside are reported too, as false, so the node hears of each tap that reaches this
  // handler.
  if (node) node->OnValidUiTap(IsTapInside(tap));
}

}  // namespace tv::ui::populators
