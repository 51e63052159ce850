/*
 * Copies a link node's formatted text into a label at each refresh and passes presses on to the
 * node; without a node, the label stays as it is and a press is dropped.
 */
#include "ui/populators/button_url_populator.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiUrlButtonPopulator, UiInteractablePopulator, "Tarvolin.UI")
  TV_FIELD(buttonData)
  TV_FIELD(text)
TV_TYPE_END

void UiUrlButtonPopulator::Register(UiDataStorageNode* node) {
  buttonData = BindNode<UiDataStorageNodeUrlButton>(node);
}

void UiUrlButtonPopulator::Refresh() {
  UiInteractablePopulator::Refresh();
  UiDataStorageNodeUrlButton* node = buttonData.get();
  TarvolinRichText* label = text.get();
  if (node == nullptr || label == nullptr) return;
  // Fetched anew at each refresh, so the label follows the node without a change handler.
  label->set_text(node->FormattedText());
}

void UiUrlButtonPopulator::Press(platform::PointerEventData* data) {
  if (UiDataStorageNodeUrlButton* node = buttonData.get()) node->OnPressed(data);
}

}  // namespace tv::ui::populators
