/*
 * Keeps a toggle and its node in step both ways, and passes a node's allowSwitchOff to a toggle
 * group one way. Refresh polls the node's value into the widget, while the toggle's change event
 * carries a value back to the node and shows or hides a scene object. The toggle's handler is
 * added during Setup and has to be removed by Shutdown.
 */
#include "ui/populators/toggle_populators.hpp"

#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiTogglePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(toggleData)
  TV_FIELD(toggle)
  TV_FIELD(toggleOnSceneObject)
TV_TYPE_END

TV_TYPE(UiToggleGroupPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(toggleGroupData)
  TV_FIELD(toggleGroup)
TV_TYPE_END

// ---- toggle ----------------------------------------------------------------------------

UiTogglePopulator::~UiTogglePopulator() = default;

// Only the value is remade for a new node. The event handler belongs to the widget and stays,
// since it reads toggleData when it is called.
void UiTogglePopulator::Register(UiDataStorageNode* node) {
  toggleData = BindNode<UiDataStorageNodeToggle>(node);
  if (!WasSetup()) return;
  if (toggleData && toggle) {
    ticked = std::make_unique<BooleanValue>(toggleData->ticked, toggle->isOn());
  } else {
    ticked.reset();
  }
}

bool UiTogglePopulator::Setup() {
  if (!toggle || !toggleData) return false;
  Initialise();
  return true;
}

void UiTogglePopulator::Initialise() {
  // Remembers the widget that gets the handler, so Shutdown removes it from that one even if
  // `toggle` has been pointed elsewhere since.
  listening_ = toggle;
  listening_->onValueChanged += platform::Delegate<void(bool)>(this, &UiTogglePopulator::OnToggleValueChanged);
  ticked = std::make_unique<BooleanValue>(toggleData->ticked, toggle->isOn());
  // Gives the scene object its first state without waiting for a change event, which is what
  // drives it afterwards.
  ShowTicked(ticked->Value());
}

void UiTogglePopulator::Refresh() {
  platform::Toggle* widget = toggle.get();
  if (widget == nullptr || !ticked) return;
  widget->set_isOn(ticked->Value());
}

// The handler is removed with a delegate made from the same object and method as in Initialise.
// Without a setup, or on a second call, listening_ is empty and nothing happens.
void UiTogglePopulator::Shutdown() {
  if (platform::Toggle* widget = listening_.get()) {
    widget->onValueChanged -= platform::Delegate<void(bool)>(this, &UiTogglePopulator::OnToggleValueChanged);
  }
  listening_ = {};
}

void UiTogglePopulator::OnToggleValueChanged(bool value) {
  ShowTicked(value);
  // The node is looked up at the time of the event, so with none bound the scene object still
  // follows the toggle.
  if (UiDataStorageNodeToggle* node = toggleData.get()) node->OnTickedChanged(value);
}

void UiTogglePopulator::ShowTicked(bool value) {
  if (platform::SceneObject* shown = toggleOnSceneObject.get()) shown->SetActive(value);
}

// ---- toggle group ----------------------------------------------------------------------

UiToggleGroupPopulator::~UiToggleGroupPopulator() = default;

void UiToggleGroupPopulator::Register(UiDataStorageNode* node) {
  toggleGroupData = BindNode<UiDataStorageNodeToggleGroup>(node);
  if (!WasSetup()) return;
  if (toggleGroupData && toggleGroup) {
    allowSwitchOff = std::make_unique<BooleanValue>(toggleGroupData->allowSwitchOff, toggleGroup->allowSwitchOff());
  } else {
    allowSwitchOff.reset();
  }
}

bool UiToggleGroupPopulator::Setup() {
  if (!toggleGroup || !toggleGroupData) return false;
  allowSwitchOff = std::make_unique<BooleanValue>(toggleGroupData->allowSwitchOff, toggleGroup->allowSwitchOff());
  return true;
}

void UiToggleGroupPopulator::Refresh() {
  platform::ToggleGroup* group = toggleGroup.get();
  // Register clears the value when the node or group is missing, and the group then keeps its last
  // setting.
  if (group == nullptr || !allowSwitchOff) return;
  group->set_allowSwitchOff(allowSwitchOff->Value());
}

}  // namespace tv::ui::populators
