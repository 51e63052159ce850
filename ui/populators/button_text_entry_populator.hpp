// Buttons that ask for a text on the device's on-screen keyboard: a click
// opens a keyboard (unless this button already holds one or another keyboard
// is showing) with the current text and the node's placeholder; when the user
// is done, the text becomes the current text and reaches the node's OnChanged;
// cancelling or leaving the keyboard drops it. The text is stored as typed.
// The e-mail entry keeps its text trimmed and shows its alert image while the
// address is invalid.
#pragma once

#include <memory>
#include <string>

#include "platform/device/keyboard.hpp"
#include "ui/nodes/ui_data_storage_node_interactive.hpp"
#include "ui/populators/interactable_populator.hpp"

namespace tv::ui::populators {

class UiTextEntryButtonPopulatorBase : public UiInteractablePopulator {
  TV_REFLECTABLE(UiTextEntryButtonPopulatorBase);

 public:
  // May be none.
  platform::AssetRef<UiDataStorageNodeTextEntryButton> buttonData;
  bool secure = false;
  bool alert = false;
  // The keyboard this button opened, until it is done, cancelled or left.
  std::shared_ptr<platform::TouchScreenKeyboard> keyboard;

  UiDataStorageNode* Node() const override { return buttonData.get(); }
  UiDataStorageNodeInteractable* InteractableData() const override { return buttonData.get(); }
  // None clears the binding; InvalidCastException for a node of another kind.
  void Register(UiDataStorageNode* node) override;

  void OnPointerClick(platform::PointerEventData& data) override;

  virtual platform::TouchScreenKeyboardType KeyboardType() const = 0;
  virtual bool Autocorrection() const = 0;
  virtual bool Multiline() const = 0;
  virtual int CharacterLimit() const = 0;
  virtual std::string CurrentText() const = 0;
  virtual void CurrentText(const std::string& value) = 0;

 protected:
  UiTextEntryButtonPopulatorBase() = default;

  void Refresh() override;
  void Press(platform::PointerEventData* data) override;

 private:
  void OpenKeyboard();
};

class UiTextEntryButtonPopulator : public UiTextEntryButtonPopulatorBase {
  TV_REFLECTABLE(UiTextEntryButtonPopulator);

 public:
  UiTextEntryButtonPopulator() = default;

  bool autocorrection = true;
  bool multiline = false;
  // 0: no limit.
  int characterLimit = 0;
  platform::TouchScreenKeyboardType keyboardType = platform::TouchScreenKeyboardType::Default;
  std::string currentText;

  platform::TouchScreenKeyboardType KeyboardType() const override { return keyboardType; }
  bool Autocorrection() const override { return autocorrection; }
  bool Multiline() const override { return multiline; }
  int CharacterLimit() const override { return characterLimit; }
  std::string CurrentText() const override { return currentText; }
  void CurrentText(const std::string& value) override { currentText = value; }
};

class UiEmailEntryButtonPopulator : public UiTextEntryButtonPopulatorBase {
  TV_REFLECTABLE(UiEmailEntryButtonPopulator);

 public:
  // The longest address the mail standards allow.
  static constexpr int kCharacterLimit = 254;

  UiEmailEntryButtonPopulator() = default;

  // Shown while the address is invalid; may be none.
  platform::Ref<TarvolinImage> alertImage;
  std::string currentText;

  platform::TouchScreenKeyboardType KeyboardType() const override {
    return platform::TouchScreenKeyboardType::EmailAddress;
  }
  bool Autocorrection() const override { return false; }
  bool Multiline() const override { return false; }
  int CharacterLimit() const override { return kCharacterLimit; }
  std::string CurrentText() const override { return currentText; }
  // Stored trimmed of spaces at both ends; the alert shows exactly while it is invalid.
  void CurrentText(const std::string& value) override;

 protected:
  // The alert starts hidden, whether or not the rest of the set-up succeeds.
  bool Setup() override;
};

}  // namespace tv::ui::populators
