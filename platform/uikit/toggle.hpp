// The tick box and its group. A toggle is a selectable whose click flips its
// on state while it is interactable. In an active group, a toggle coming on
// turns the group's other toggles off, and unless the group allows it the
// last toggle on cannot go off. Every change of the on state, by the user or
// by code, raises onValueChanged with the new state; the WithoutNotify forms
// change it silently.
//
//   toggle->onValueChanged += [](bool on) { ... };
//   toggle->set_isOn(true);   // raises onValueChanged(true)
#pragma once

#include <vector>

#include "platform/core/event.hpp"
#include "platform/engine/object.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/selectable.hpp"

namespace tv::platform {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClick {
  TV_REFLECTABLE(Toggle);

 public:
  Toggle() = default;

  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  // The group it belongs to while it is active; none for none.
  ToggleGroup* group() const { return group_.get(); }
  void set_group(ToggleGroup* group);

  // The check mark: enabled exactly while the toggle is on. May be none.
  Graphic* graphic() const { return graphic_.get(); }
  void set_graphic(Graphic* graphic);

  void OnPointerClick(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void ShowState();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
};

class ToggleGroup : public Behaviour {
  TV_REFLECTABLE(ToggleGroup);

 public:
  ToggleGroup() = default;

  // Whether the last toggle on may go off.
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void set_allowSwitchOff(bool value) { allowSwitchOff_ = value; }

  // The active toggles of the group, in the order they joined.
  const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }
  bool AnyTogglesOn() const;
  // Turns every other toggle of the group off (each raising its own change
  // unless `notify` is false).
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  // Turns every toggle off, allowed or not.
  void SetAllTogglesOff(bool notify = true);

  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);

 private:
  bool allowSwitchOff_ = false;
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace tv::platform
