/*
 * Ties a pressable widget to its node in both directions. Setup builds element values over the
 * node's fields, with the widget's current settings as defaults, and Refresh writes them back as
 * the interactable flag and as the enabled or disabled look of each graphic. Clicks go the other
 * way: OnPointerClick keeps one, and Feedback hands it to Press in the late phase if the button
 * still accepts it. Refresh reads values that only Initialise makes, so setup has to succeed
 * first.
 */
#include "ui/populators/interactable_populator.hpp"

#include <type_traits>

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"

namespace tv::ui::populators {

TV_TYPE(UiFeedbackPopulator, UiPopulator, "Tarvolin.UI", TV_ABSTRACT)
TV_TYPE_END

TV_TYPE(UiInteractablePopulator::ImageReference, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiInteractablePopulator))
  TV_FIELD(widget)
TV_TYPE_END

TV_TYPE(UiInteractablePopulator::LegacyImageReference, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiInteractablePopulator))
  TV_FIELD(widget)
TV_TYPE_END

TV_TYPE(UiInteractablePopulator::TextReference, void, "Tarvolin.UI", TV_STRUCT,
        TV_NESTED_IN(UiInteractablePopulator))
  TV_FIELD(widget)
TV_TYPE_END

TV_TYPE(UiInteractablePopulator, UiFeedbackPopulator, "Tarvolin.UI", TV_ABSTRACT,
        TV_INTERFACES(platform::ISerialisationCallbacks))
  TV_FIELD(button)
  TV_FIELD(imageChangeFlags)
  TV_FIELD(imageChangeList)
  TV_FIELD(legacyImageList)
  TV_FIELD(textChangeList)
  TV_FIELD(allowImageChanges, TV_PRIVATE)
TV_TYPE_END

// ---- feedback -------------------------------------------------------------------------

framework::UpdateState UiFeedbackPopulator::OnLateFrame() {
  // The state returned is the same whether or not there was anything to hand over, so an idle
  // frame does not end the late updates.
  Feedback();
  return framework::UpdateState::Updating;
}

// The base call keeps the per-frame refresh; the overload taking an update type adds the late
// phase beside it. UnregisterForUpdate has to undo both.
void UiFeedbackPopulator::RegisterForUpdate() {
  UiPopulator::RegisterForUpdate();
  UiPopulator::RegisterForUpdate(framework::UpdateType::LateFrame);
}

void UiFeedbackPopulator::UnregisterForUpdate() {
  UiPopulator::UnregisterForUpdate();
  UiPopulator::UnregisterForUpdate(framework::UpdateType::LateFrame);
}

// Setup is asked about after the base enable, so a populator that is not set up yet never runs
// Feedback against a missing button or node.
void UiFeedbackPopulator::OnEnable() {
  UiPopulator::OnEnable();
  if (WasSetup()) Feedback();
}

// ---- interactable ---------------------------------------------------------------------

namespace {

using Flags = UiInteractablePopulator::ImageChangeFlags;

// True when every bit of flag is in set: for Colour and Material together (3), asking for Material
// gives 3 & 2 = 2, a match, while Colour alone gives 0. Asking for None would always match, so the
// code compares with None directly.
bool Has(Flags set, Flags flag) { return (set & flag) == flag; }

// Images draw with their own material (none: the toolkit's default); a text
// keeps its own and takes the look's as its override.
platform::AssetRef<platform::Material> CurrentMaterial(const platform::Graphic& graphic) {
  return graphic.materialRef();
}
void ApplyMaterial(platform::Graphic& graphic, const platform::AssetRef<platform::Material>& material) {
  graphic.set_material(material);
}
void ApplyMaterial(TarvolinRichText& text, const platform::AssetRef<platform::Material>& material) {
  text.SetOverrideMaterial(material.get());
}

}  // namespace

// Only an empty newer setting is filled in: None becomes both flags, while a saved Colour stays
// Colour even with allowImageChanges on.
void UiInteractablePopulator::OnAfterLoad() {
  if (allowImageChanges && imageChangeFlags == Flags::None) imageChangeFlags = Flags::Colour | Flags::Material;
}

bool UiInteractablePopulator::ButtonInteractable() const {
  platform::Button* widget = button.get();
  return widget != nullptr && widget->IsInteractable();
}

bool UiInteractablePopulator::Setup() {
  // Initialise dereferences the button and the node without looking again, so this test must come
  // first.
  if (!button || InteractableData() == nullptr) return false;
  Initialise();
  return true;
}

// Both looks default to what the widget shows now, so a look the node leaves unassigned keeps that
// appearance. This must run before Refresh writes to the widget, or the defaults would be a look
// already applied. Looks holds references, so the new values land in the list entry or member
// passed in.
template <class TWidget>
void UiInteractablePopulator::InitialiseLooks(TWidget& widget, Looks looks, UiDataStorageNodeInteractable& node) {
  // The graphic's own colour: an image's override and alpha are not its look.
  const platform::Color colour = widget.platform::Graphic::color();
  if (Has(imageChangeFlags, Flags::Colour)) {
    looks.colour = std::make_shared<ColourValue>(node.colour, colour);
    looks.disabledColour = std::make_shared<ColourValue>(node.disabledColour, colour);
  }
  if (Has(imageChangeFlags, Flags::Material)) {
    const platform::AssetRef<platform::Material> material = CurrentMaterial(widget);
    // Chosen at compile time: texts read the node's text materials, all other widgets its plain
    // ones.
    if constexpr (std::is_base_of_v<TarvolinRichText, TWidget>) {
      looks.material = std::make_shared<MaterialValue>(node.textMaterial, material);
      looks.disabledMaterial = std::make_shared<MaterialValue>(node.disabledTextMaterial, material);
    } else {
      looks.material = std::make_shared<MaterialValue>(node.material, material);
      looks.disabledMaterial = std::make_shared<MaterialValue>(node.disabledMaterial, material);
    }
  }
}

void UiInteractablePopulator::Initialise() {
  UiDataStorageNodeInteractable& node = *InteractableData();
  // Made before the early return, so the button follows the node even when no looks are to change.
  interactableValue = std::make_unique<BooleanValue>(node.pressEnabled, button->interactable());
  if (imageChangeFlags == Flags::None) return;
  if (platform::Graphic* graphic = button->targetGraphic.get()) {
    // Remembered so that Refresh writes to the graphic these defaults were read from, even if the
    // button is given another target later.
    targetGraphic_ = platform::Ref<platform::Graphic>(graphic);
    // The braces fill Looks by position: colour, material, disabled colour, disabled material. The
    // enabled and disabled members share types, so a swapped pair would still compile. The graphic
    // is passed as a plain Graphic, so it takes the node's plain materials whatever its actual
    // class.
    InitialiseLooks(*graphic, {colourValue, materialValue, disabledColourValue, disabledMaterialValue}, node);
  }
  // Entries are taken by reference because the values are stored in them; an entry without a
  // widget is skipped and its values stay empty.
  for (ImageReference& entry : imageChangeList) {
    if (platform::Image* image = entry.widget.get()) {
      InitialiseLooks(*image,
                      {entry.colourValue, entry.materialValue, entry.disabledColourValue, entry.disabledMaterialValue},
                      node);
    }
  }
  for (LegacyImageReference& entry : legacyImageList) {
    if (TarvolinImage* image = entry.widget.get()) {
      InitialiseLooks(*image,
                      {entry.colourValue, entry.materialValue, entry.disabledColourValue, entry.disabledMaterialValue},
                      node);
    }
  }
  for (TextReference& entry : textChangeList) {
    if (TarvolinRichText* text = entry.widget.get()) {
      InitialiseLooks(*text,
                      {entry.colourValue, entry.materialValue, entry.disabledColourValue, entry.disabledMaterialValue},
                      node);
    }
  }
}

// Each enabled value is made together with its disabled partner, so testing the enabled one covers
// both. A flag switched on after setup finds empty pointers and changes nothing; one switched off
// leaves the last look in place.
template <class TWidget>
void UiInteractablePopulator::RefreshLooks(TWidget& widget, Looks looks, bool interactable) {
  // Entries added after set-up have no element values and keep their looks.
  if (Has(imageChangeFlags, Flags::Colour) && looks.colour) {
    widget.set_color((interactable ? looks.colour : looks.disabledColour)->Value());
  }
  if (Has(imageChangeFlags, Flags::Material) && looks.material) {
    ApplyMaterial(widget, (interactable ? looks.material : looks.disabledMaterial)->Value());
  }
}

void UiInteractablePopulator::Refresh() {
  // Read once, so the button and all looks agree within a pass. The looks follow this node value,
  // not ButtonInteractable: a canvas group that blocks the button does not bring up the disabled
  // look.
  const bool interactable = interactableValue->Value();
  if (platform::Button* widget = button.get()) widget->set_interactable(interactable);
  if (imageChangeFlags == Flags::None) return;
  if (platform::Graphic* graphic = targetGraphic_.get()) {
    RefreshLooks(*graphic, {colourValue, materialValue, disabledColourValue, disabledMaterialValue}, interactable);
  }
  for (ImageReference& entry : imageChangeList) {
    if (platform::Image* image = entry.widget.get()) {
      RefreshLooks(*image,
                   {entry.colourValue, entry.materialValue, entry.disabledColourValue, entry.disabledMaterialValue},
                   interactable);
    }
  }
  for (LegacyImageReference& entry : legacyImageList) {
    if (TarvolinImage* image = entry.widget.get()) {
      RefreshLooks(*image,
                   {entry.colourValue, entry.materialValue, entry.disabledColourValue, entry.disabledMaterialValue},
                   interactable);
    }
  }
  for (TextReference& entry : textChangeList) {
    if (TarvolinRichText* text = entry.widget.get()) {
      RefreshLooks(*text,
                   {entry.colourValue, entry.materialValue, entry.disabledColourValue, entry.disabledMaterialValue},
                   interactable);
    }
  }
}

// A second click before the late phase replaces the first, so at most one press per frame reaches
// the node.
void UiInteractablePopulator::OnPointerClick(platform::PointerEventData& data) { pointerData = data; }

// Drops the kept click; otherwise the Feedback call in OnEnable could deliver it when the
// component comes back.
void UiInteractablePopulator::OnDisable() {
  UiFeedbackPopulator::OnDisable();
  pointerData.reset();
}

void UiInteractablePopulator::Feedback() {
  if (!pointerData) return;
  // Handed on from a copy: the node's handlers may disable or destroy this component.
  platform::PointerEventData click = *pointerData;
  // Cleared before the button is tested, so a click on a button that is not interactable is
  // dropped, not saved for when it becomes so. Nothing touches this object after Press returns.
  pointerData.reset();
  if (ButtonInteractable()) Press(&click);
}

}  // namespace tv::ui::populators
