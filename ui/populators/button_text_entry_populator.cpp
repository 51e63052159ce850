/*
 * Lets a button collect typed text through the on-screen keyboard. A click opens it with options
 * that the derived class helps to supply, and the keyboard member then marks the session as open;
 * Refresh polls its status, stores finished text through CurrentText and reports it to the node.
 * The email variant adds an image that shows while the entered address is invalid.
 */
#include "ui/populators/button_text_entry_populator.hpp"

#include "framework/device/email_helper.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/device/device_services.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/data/value_nodes.hpp"

namespace tv::ui::populators {

TV_TYPE(UiTextEntryButtonPopulatorBase, UiInteractablePopulator, "Tarvolin.UI", TV_ABSTRACT)
  TV_FIELD(buttonData)
  TV_FIELD(secure)
  TV_FIELD(alert)
TV_TYPE_END

TV_TYPE(UiTextEntryButtonPopulator, UiTextEntryButtonPopulatorBase, "Tarvolin.UI")
  TV_FIELD(autocorrection)
  TV_FIELD(multiline)
  TV_FIELD(characterLimit)
  TV_FIELD(keyboardType)
  TV_FIELD(currentText)
TV_TYPE_END

TV_TYPE(UiEmailEntryButtonPopulator, UiTextEntryButtonPopulatorBase, "Tarvolin.UI")
  TV_FIELD(alertImage)
  TV_FIELD(currentText)
TV_TYPE_END

void UiTextEntryButtonPopulatorBase::Register(UiDataStorageNode* node) {
  buttonData = BindNode<UiDataStorageNodeTextEntryButton>(node);
}

void UiTextEntryButtonPopulatorBase::OnPointerClick(platform::PointerEventData& data) {
  UiInteractablePopulator::OnPointerClick(data);
  // A button that shows it cannot be pressed takes no text either.
  if (!WasSetup() || !ButtonInteractable()) return;
  // One session at a time: a second click while this button's keyboard is open is ignored, and so
  // is a click while any other keyboard is visible.
  if (keyboard) return;
  const std::shared_ptr<platform::TouchScreenKeyboard> shown = platform::Engine::Current().Device().Keyboard().Current();
  if (shown && shown->status() == platform::TouchScreenKeyboard::Status::Visible) return;
  OpenKeyboard();
}

void UiTextEntryButtonPopulatorBase::OpenKeyboard() {
  platform::KeyboardOptions options;
  options.text = CurrentText();
  options.keyboardType = KeyboardType();
  options.autocorrection = Autocorrection();
  options.multiline = Multiline();
  options.secure = secure;
  options.alert = alert;
  if (UiDataStorageNodeTextEntryButton* node = buttonData.get()) {
    // An assigned placeholder may still hold no string: then there is none.
    UiDataStorageNodeLocalisationValue* placeholder = node->unsetText.get();
    if (placeholder && placeholder->Assigned() && placeholder->AssignedValue()) {
      options.textPlaceholder = placeholder->AssignedText();
    }
  }
  options.characterLimit = CharacterLimit();
  keyboard = platform::Engine::Current().Device().Keyboard().Open(std::move(options));
}

void UiTextEntryButtonPopulatorBase::Refresh() {
  UiInteractablePopulator::Refresh();
  if (!keyboard) return;
  using Status = platform::TouchScreenKeyboard::Status;
  switch (keyboard->status()) {
    case Status::Done: {
      // Released first: the node's handlers may open a keyboard of their own.
      const std::string text = keyboard->text();
      keyboard.reset();
      CurrentText(text);
      // The text is read back rather than passed on directly, so the node is given what the
      // derived class stored.
      if (UiDataStorageNodeTextEntryButton* node = buttonData.get()) node->OnChanged(CurrentText());
      return;
    }
    case Status::Canceled:
    // The old text stays and the node is not told; letting go of the keyboard allows the next
    // click to open a new one.
    case Status::LostFocus: keyboard.reset(); return;
    case Status::Visible: return;
  }
}

void UiTextEntryButtonPopulatorBase::Press(platform::PointerEventData* data) {
  if (UiDataStorageNodeTextEntryButton* node = buttonData.get()) node->OnPressed(data);
}

bool UiEmailEntryButtonPopulator::Setup() {
  // Hidden even if the base set-up then fails; text already present is not checked until a new
  // value is set.
  if (TarvolinImage* image = alertImage.get()) image->set_enabled(false);
  return UiTextEntryButtonPopulatorBase::Setup();
}

void UiEmailEntryButtonPopulator::CurrentText(const std::string& value) {
  currentText = value;
  const bool valid = framework::EmailHelper::ValidateAddress(currentText);
  // An invalid address is still stored, and still reported to the node by Refresh; the image is
  // the only sign of it here.
  if (TarvolinImage* image = alertImage.get()) image->set_enabled(!valid);
}

}  // namespace tv::ui::populators
