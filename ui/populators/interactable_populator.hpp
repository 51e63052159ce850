// The base of the pressable widgets' populators. A feedback populator hands
// what the user did to its node once per frame, late in the frame, after the
// input phase queued it and the per-frame phase refreshed the widget. An
// interactable populator shows its node's pressable state on the widget: the
// button's interactable flag, and on the button's target graphic and on the
// listed images and texts the colour and material of the enabled look, or of
// the disabled look while pressing is off:
//
//   populator->imageChangeFlags = ImageChangeFlags::Colour;   // colours only
//   node->pressEnabled.SetValue(false);  // next frame: not interactable, disabled colours
//
// The members whose press is one click (switch, link, text entry) share the
// click feedback here: a click kept from the input phase is handed to the node
// in the late phase while the button is interactable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/event_system.hpp"
#include "platform/uikit/graphic.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/widgets/tarvolin_image.hpp"
#include "ui/widgets/text_widgets.hpp"

namespace tv::ui::populators {

class UiFeedbackPopulator : public UiPopulator {
  TV_REFLECTABLE(UiFeedbackPopulator);

 public:
  framework::UpdateState OnLateFrame() override;

 protected:
  UiFeedbackPopulator() = default;

  // The late phase's hand-over; registered and unregistered with the per-frame refresh.
  virtual void Feedback() = 0;

  void RegisterForUpdate() override;
  void UnregisterForUpdate() override;
  // After the base enable, once set up: one feedback at once.
  void OnEnable() override;
};

class UiInteractablePopulator : public UiFeedbackPopulator,
                                public platform::IPointerClick,
                                public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(UiInteractablePopulator);

 public:
  enum class ImageChangeFlags : std::uint32_t { None = 0, Colour = 1, Material = 2 };
  TV_NESTED_FLAGS_ENUM(ImageChangeFlags, None, Colour, Material)

  // One widget and the element values of its two looks (made at set-up).
#define TV_UI_LOOK_REFERENCE_(Name, Widget)                      \
  struct Name {                                                  \
    TV_REFLECTABLE(Name);                                        \
                                                                 \
   public:                                                       \
    platform::Ref<Widget> widget{};                              \
    std::shared_ptr<ColourValue> colourValue{};                  \
    std::shared_ptr<MaterialValue> materialValue{};              \
    std::shared_ptr<ColourValue> disabledColourValue{};          \
    std::shared_ptr<MaterialValue> disabledMaterialValue{};      \
  };
  TV_UI_LOOK_REFERENCE_(ImageReference, platform::Image)
  TV_UI_LOOK_REFERENCE_(LegacyImageReference, TarvolinImage)
  TV_UI_LOOK_REFERENCE_(TextReference, TarvolinRichText)
#undef TV_UI_LOOK_REFERENCE_

  // The widget whose interactable flag follows the node; required.
  platform::Ref<platform::Button> button;
  ImageChangeFlags imageChangeFlags = ImageChangeFlags::None;
  std::vector<ImageReference> imageChangeList;
  std::vector<LegacyImageReference> legacyImageList;
  std::vector<TextReference> textChangeList;
  // An older form of the flags: "change the looks" meant colour and material.
  bool allowImageChanges = false;

  // Made at set-up: the pressable flag, and the looks of the button's target
  // graphic (left empty when it has none).
  std::unique_ptr<BooleanValue> interactableValue;
  std::shared_ptr<ColourValue> colourValue;
  std::shared_ptr<ColourValue> disabledColourValue;
  std::shared_ptr<MaterialValue> materialValue;
  std::shared_ptr<MaterialValue> disabledMaterialValue;

  // The last click not yet handed on (a copy: the input module reuses its records).
  std::optional<platform::PointerEventData> pointerData;

  void OnBeforeSave() override {}
  void OnAfterLoad() override;

  // The bound node as a pressable node; none while unbound.
  virtual UiDataStorageNodeInteractable* InteractableData() const = 0;

  void OnPointerClick(platform::PointerEventData& data) override;

  // The button's interactable flag and its canvas groups' (false without a button).
  bool ButtonInteractable() const;

 protected:
  UiInteractablePopulator() = default;

  // Needs the button and a node.
  bool Setup() override;
  void Refresh() override;
  // Builds the element values over the node's fields; overrides call the base.
  virtual void Initialise();
  void OnDisable() override;

  // The shared single-click hand-over; members with their own override Feedback.
  void Feedback() override;
  // The node's press for a kept click (the single-click members).
  virtual void Press(platform::PointerEventData* data) { (void)data; }

 private:
  struct Looks {
    std::shared_ptr<ColourValue>& colour;
    std::shared_ptr<MaterialValue>& material;
    std::shared_ptr<ColourValue>& disabledColour;
    std::shared_ptr<MaterialValue>& disabledMaterial;
  };
  template <class TWidget>
  void InitialiseLooks(TWidget& widget, Looks looks, UiDataStorageNodeInteractable& node);
  template <class TWidget>
  void RefreshLooks(TWidget& widget, Looks looks, bool interactable);

  // The target graphic the looks were made for.
  platform::Ref<platform::Graphic> targetGraphic_;
};

TV_FLAG_OPERATORS(UiInteractablePopulator::ImageChangeFlags)

}  // namespace tv::ui::populators
