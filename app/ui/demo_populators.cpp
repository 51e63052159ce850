/*
 * Carries values between data nodes and widgets: button events travel from widget to node, text
 * and colour from node to widget. Setup refuses to run without its references, and Refresh then
 * brings the widget up to date. The button's events arrive through delegates added in Setup and
 * removed in Shutdown, while text and indicator hold no subscription here and write to their
 * widget only on a change.
 */
#include "app/ui/demo_populators.hpp"

#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/widgets/tarvolin_button.hpp"

namespace tv::app {

TV_TYPE(DemoButtonPopulator, ui::UiPopulator, "Tarvolin")
  TV_FIELD(buttonData)
  TV_FIELD(button)
TV_TYPE_END

TV_TYPE(DemoTextPopulator, ui::UiPopulator, "Tarvolin")
  TV_FIELD(textData)
  TV_FIELD(text)
TV_TYPE_END

TV_TYPE(DemoIndicatorPopulator::Look, void, "Tarvolin", TV_STRUCT, TV_NESTED_IN(DemoIndicatorPopulator))
  TV_FIELD(state)
  TV_FIELD(colour)
TV_TYPE_END

TV_TYPE(DemoIndicatorPopulator, ui::UiSelectorPopulator, "Tarvolin")
  TV_FIELD(graphic)
  TV_FIELD(looks)
TV_TYPE_END

// ---- button -----------------------------------------------------------------------

void DemoButtonPopulator::Register(ui::UiDataStorageNode* node) {
  buttonData = ui::BindNode<ui::UiDataStorageNodeButton>(node);
}

bool DemoButtonPopulator::Setup() {
  if (!buttonData || !button) return false;
  // The button's own flag is read here, before the first Refresh writes to it, and serves as the
  // fallback value.
  pressEnabled_ = std::make_unique<BooleanValue>(buttonData->pressEnabled, button->interactable());
  subscribed_ = button;
  subscribed_->onClick += platform::Delegate<void()>(this, &DemoButtonPopulator::Clicked);
  // A plain button delivers clicks only; the press start and end exist on the framework's button.
  if (auto* framework = dynamic_cast<ui::TarvolinButton*>(subscribed_.get())) {
    framework->PressHasStarted += platform::Delegate<void(bool)>(this, &DemoButtonPopulator::PressStarted);
    framework->PressHasEnded += platform::Delegate<void(bool)>(this, &DemoButtonPopulator::PressEnded);
  }
  return true;
}

void DemoButtonPopulator::Shutdown() {
  // The widget may already be gone when the whole panel is torn down.
  if (platform::Button* widget = subscribed_.get()) {
    widget->onClick -= platform::Delegate<void()>(this, &DemoButtonPopulator::Clicked);
    if (auto* framework = dynamic_cast<ui::TarvolinButton*>(widget)) {
      framework->PressHasStarted -= platform::Delegate<void(bool)>(this, &DemoButtonPopulator::PressStarted);
      framework->PressHasEnded -= platform::Delegate<void(bool)>(this, &DemoButtonPopulator::PressEnded);
    }
  }
  subscribed_ = {};
}

void DemoButtonPopulator::Refresh() {
  // Relies on a successful Setup, which creates pressEnabled_; only the widget is checked for
  // having gone.
  if (platform::Button* widget = button.get()) widget->set_interactable(pressEnabled_->Value());
}

// A click comes from the event system and carries no pointer data the node could keep.
void DemoButtonPopulator::Clicked() {
  if (ui::UiDataStorageNodeButton* node = buttonData.get()) node->OnPressed(nullptr);
}

void DemoButtonPopulator::PressStarted(bool interactable) {
  ui::UiDataStorageNodeButton* node = buttonData.get();
  // A press that starts on a button that is not interactable stays unknown to the node.
  if (node && interactable) node->OnPressedDown(nullptr);
}

void DemoButtonPopulator::PressEnded(bool valid) {
  ui::UiDataStorageNodeButton* node = buttonData.get();
  if (node && valid) node->OnPressedUp(nullptr);
}

// ---- text -------------------------------------------------------------------------

void DemoTextPopulator::Register(ui::UiDataStorageNode* node) {
  textData = ui::BindNode<ui::UiDataStorageNodeTextCommon>(node);
}

bool DemoTextPopulator::Setup() { return textData && text; }

void DemoTextPopulator::Refresh() {
  platform::Text* widget = text.get();
  ui::UiDataStorageNodeTextCommon* node = textData.get();
  if (widget == nullptr || node == nullptr || !node->Assigned()) return;
  // Compared with the widget's own text, not a remembered copy, so text written there by other
  // code is replaced at the next refresh.
  std::string shown = node->Format(node->AssignedText());
  if (shown != widget->text()) widget->set_text(std::move(shown));
}

// ---- indicator --------------------------------------------------------------------

bool DemoIndicatorPopulator::Setup() {
  if (!UiSelectorPopulator::Setup() || !graphic) return false;
  // Taken before the first Refresh recolours the graphic; states without a look return to it.
  authored_ = graphic->color();
  return true;
}

void DemoIndicatorPopulator::Refresh() {
  ui::UiDataStorageNodeSelector* selector = selectorData.get();
  platform::Graphic* widget = graphic.get();
  if (selector == nullptr || widget == nullptr) return;
  const std::string& state = selector->CurrentStateString();
  // Without shown_, a first state with an empty name would equal the fresh shownState_ and go
  // unreported.
  if (shown_ && state == shownState_) return;
  shown_ = true;
  shownState_ = state;
  platform::Color colour = authored_;
  // The first matching look wins, so a later duplicate of the same state has no effect.
  for (const Look& look : looks) {
    if (look.state == state) {
      colour = look.colour;
      break;
    }
  }
  widget->set_color(colour);
  // The node's handlers may change the state again; they see this one through.
  const std::string reported = shownState_;
  // If a handler moves the selector from "On" to "Off" here, completion is still reported for
  // "On", and the next refresh finds "Off" different from shownState_ and shows it.
  selector->OnStateStarted(reported);
  selector->OnStateComplete(reported);
}

// Lets go of the graphic when it or its scene object is in the given sets; Refresh then returns
// early.
void DemoIndicatorPopulator::Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) {
  const platform::Graphic* widget = graphic.get();
  if (widget == nullptr) return;
  if (components.count(widget) != 0 || sceneObjects.count(&widget->sceneObject()) != 0) graphic = {};
}

}  // namespace tv::app
