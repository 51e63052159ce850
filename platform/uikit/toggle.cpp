/*
 * Keeps a toggle's on state, its check mark and its group in step. Clicks and both setters go
 * through Set, which applies the group's rule, stores and shows the state, has the group turn the
 * others off and then raises the event. Toggles join the group's list in OnEnable, or in set_group
 * while active, and leave it in OnDisable.
 */
#include "platform/uikit/toggle.hpp"

#include <algorithm>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::platform {

TV_TYPE(tv::platform::Toggle, tv::platform::Selectable, "Engine")
  tv_b_.template Field<&Toggle::isOn_>("isOn", TV_PRIVATE);
  tv_b_.template Field<&Toggle::group_>("group", TV_PRIVATE);
  tv_b_.template Field<&Toggle::graphic_>("graphic", TV_PRIVATE);
TV_TYPE_END

TV_TYPE(tv::platform::ToggleGroup, tv::platform::Behaviour, "Engine")
  tv_b_.template Field<&ToggleGroup::allowSwitchOff_>("allowSwitchOff", TV_PRIVATE);
TV_TYPE_END

void Toggle::set_group(ToggleGroup* group) {
  if (group_.get() == group) return;
  // An inactive toggle has already left the list, so there is nothing to undo; it joins the new
  // group in OnEnable.
  if (ToggleGroup* old = group_.get(); old && isActiveAndEnabled()) old->UnregisterToggle(*this);
  group_ = Ref<ToggleGroup>(group);
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(*this);
    if (isOn_) group->NotifyToggleOn(*this);
  }
}

void Toggle::set_graphic(Graphic* graphic) {
  graphic_ = Ref<Graphic>(graphic);
  ShowState();
}

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* group = group_.get();
  const bool grouped = group && group->isActiveAndEnabled() && isActiveAndEnabled();
  // The group keeps its last toggle on unless it allows none.
  if (grouped && !value && !group->allowSwitchOff()) {
    bool anotherOn = false;
    for (const Ref<Toggle>& t : group->toggles()) {
      if (t.get() != this && t.get() && t->isOn_) anotherOn = true;
    }
    if (!anotherOn) return;
  }
  // Stored and shown before any event, so handlers see the new state. The toggles that go off
  // raise their events before this one raises its own.
  isOn_ = value;
  ShowState();
  if (grouped && value) group->NotifyToggleOn(*this, notify);
  if (notify && !onValueChanged.IsEmpty()) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic_.get()) g->set_enabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (IsInteractable()) set_isOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* group = group_.get()) {
    group->RegisterToggle(*this);
    if (isOn_ && group->isActiveAndEnabled()) group->NotifyToggleOn(*this);
  }
  ShowState();
}

// The on state is kept. When enabled again, the toggle rejoins at the end of the group's list.
void Toggle::OnDisable() {
  if (ToggleGroup* group = group_.get()) group->UnregisterToggle(*this);
  Selectable::OnDisable();
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

// Writes isOn_ directly instead of calling Set, so the last-toggle rule does not interfere and the
// group is not notified again. The state is read at each step, so a toggle that a handler has
// already turned off is skipped.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // A copy: a handler may move toggles in or out of the group.
  const std::vector<Ref<Toggle>> members = toggles_;
  for (const Ref<Toggle>& t : members) {
    Toggle* other = t.get();
    if (other == nullptr || other == &toggle || !other->isOn_) continue;
    other->isOn_ = false;
    other->ShowState();
    if (notify && !other->onValueChanged.IsEmpty()) other->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const std::vector<Ref<Toggle>> members = toggles_;
  for (const Ref<Toggle>& t : members) {
    Toggle* toggle = t.get();
    if (toggle == nullptr || !toggle->isOn_) continue;
    toggle->isOn_ = false;
    toggle->ShowState();
    if (notify && !toggle->onValueChanged.IsEmpty()) toggle->onValueChanged.Invoke(false);
  }
}

// Joining twice keeps the one entry and its place.
void ToggleGroup::RegisterToggle(Toggle& toggle) {
  for (const Ref<Toggle>& t : toggles_) {
    if (t.get() == &toggle) return;
  }
  toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  // Also sweeps out references whose toggle is gone.
  std::erase_if(toggles_, [&toggle](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

}  // namespace tv::platform
