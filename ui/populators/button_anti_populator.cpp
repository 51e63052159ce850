#include "ui/populators/button_anti_populator.hpp"

#include "platform/core/delegate.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiAntiButtonPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(antiButtonData)
  TV_FIELD(antiButton)
TV_TYPE_END

void UiAntiButtonPopulator::Register(UiDataStorageNode* node) {
  antiButtonData = BindNode<UiDataStorageNodeAntiButton>(node);
}

bool UiAntiButtonPopulator::Setup() {
  if (!antiButtonData || !antiButton) return false;
  // The handlers are this component's, reaching whichever node it is bound to
  // then, and come off when it goes: the widget never calls into a dead node.
  attached_ = antiButton;
  attached_->onPressedDown += platform::Delegate<void()>(this, &UiAntiButtonPopulator::PressedDown);
  attached_->onPressedUp += platform::Delegate<void()>(this, &UiAntiButtonPopulator::PressedUp);
  return true;
}

void UiAntiButtonPopulator::Shutdown() {
  if (AntiButton* widget = attached_.get()) {
    widget->onPressedDown -= platform::Delegate<void()>(this, &UiAntiButtonPopulator::PressedDown);
    widget->onPressedUp -= platform::Delegate<void()>(this, &UiAntiButtonPopulator::PressedUp);
  }
  attached_.reset();
}

void UiAntiButtonPopulator::PressedDown() {
  if (UiDataStorageNodeAntiButton* node = antiButtonData.get()) node->OnPressedDown();
}

void UiAntiButtonPopulator::PressedUp() {
  if (UiDataStorageNodeAntiButton* node = antiButtonData.get()) node->OnPressedUp();
}

}  // namespace tv::ui::populators
