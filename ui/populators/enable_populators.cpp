/*
 * Switches an object on and off from a node's flag, and keeps an onboarding element's identifier
 * in line with its node. The first populator reacts to values being set or unset and must take its
 * handlers off before its value object is replaced. The second compares at each refresh and lets
 * the guide look up the object, transform or component behind the identifier.
 */
#include "ui/populators/enable_populators.hpp"

#include "platform/core/delegate.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiEnablePopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(enableData)
  TV_FIELD(enableSceneObject)
TV_TYPE_END

TV_TYPE(UiOnboardingPopulator, UiPopulator, "Tarvolin.UI", TV_INTERFACES(IOnboardingObjectLocator))
  TV_FIELD(onboardingData)
  TV_FIELD(_selectedComponent)
  TV_FIELD(_id)
TV_TYPE_END

// ---- enable ----------------------------------------------------------------------------

UiEnablePopulator::~UiEnablePopulator() = default;

void UiEnablePopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeEnable> next = BindNode<UiDataStorageNodeEnable>(node);
  if (!WasSetup()) {
    enableData = std::move(next);
    return;
  }
  // Has to run while the old value still exists, because the observed pointer does not own it.
  UnregisterObservers();
  enableData = std::move(next);
  platform::SceneObject* object = enableSceneObject.get();
  if (!enableData || object == nullptr) {
    enabledSelf.reset();
    return;
  }
  // The object's flag at the first set-up stays what an unset value returns to.
  const bool authored = enabledSelf ? enabledSelf->Default() : object->IsActiveSelf();
  // Say the object began active and the old node switched it off: its flag now reads false, but
  // the old value's default is still true, so a new node with nothing set shows it again.
  enabledSelf = std::make_unique<BooleanValue>(enableData->enabledSelf, authored);
  RegisterObservers();
  Refresh();
}

bool UiEnablePopulator::Setup() {
  const platform::SceneObject* object = enableSceneObject.get();
  if (!enableData || object == nullptr) return false;
  enabledSelf = std::make_unique<BooleanValue>(enableData->enabledSelf, object->IsActiveSelf());
  return true;
}

void UiEnablePopulator::RegisterObservers() {
  // The pointer doubles as the "already registered" mark, so a repeated call adds no second set of
  // handlers.
  if (observed_ != nullptr || !enabledSelf) return;
  observed_ = enabledSelf.get();
  RegisterForObservation(*observed_);
  observed_->onDataValueSet() += platform::Delegate<void(bool)>(this, &UiEnablePopulator::OnValueSet);
  observed_->onDataValueUnset() += platform::Delegate<void()>(this, &UiEnablePopulator::OnValueUnset);
}

void UiEnablePopulator::UnregisterObservers() {
  if (observed_ == nullptr) return;
  observed_->onDataValueUnset() -= platform::Delegate<void()>(this, &UiEnablePopulator::OnValueUnset);
  observed_->onDataValueSet() -= platform::Delegate<void(bool)>(this, &UiEnablePopulator::OnValueSet);
  UnregisterForObservation(*observed_);
  // Cleared so that a second call does nothing and a later registration can start over.
  observed_ = nullptr;
}

void UiEnablePopulator::OnValueSet(bool) { Refresh(); }
void UiEnablePopulator::OnValueUnset() { Refresh(); }

void UiEnablePopulator::Refresh() {
  platform::SceneObject* object = enableSceneObject.get();
  if (object == nullptr || !enabledSelf) return;
  const bool active = enabledSelf->Value();
  // Skips the call when the object is already in the wanted state.
  if (object->IsActiveSelf() != active) object->SetActive(active);
}

// ---- onboarding ------------------------------------------------------------------------

UiOnboardingPopulator::~UiOnboardingPopulator() = default;

void UiOnboardingPopulator::Register(UiDataStorageNode* node) {
  // Unlike the other populators here, this one cannot be unbound; the check comes first, so the
  // existing binding survives the exception.
  if (node == nullptr) throw ArgumentNullException("node");
  onboardingData = BindNode<UiDataStorageNodeOnboarding>(node);
  // Built even before set-up, so the identifier can be asked for as soon as a node is registered.
  Initialise();
}

bool UiOnboardingPopulator::Setup() {
  // Only an absent identifier fails; an empty one passes.
  if (!onboardingData || !_id) return false;
  Initialise();
  return true;
}

void UiOnboardingPopulator::Initialise() {
  idValue = std::make_unique<StringValue>(onboardingData->onboardingElementId, _id);
}

void UiOnboardingPopulator::Refresh() {
  if (!idValue) return;
  const std::optional<std::string>& current = idValue->ValueReference();
  // Compared first: a polled copy of an unchanged text would allocate every frame.
  if (current != _id) _id = current;
}

std::string UiOnboardingPopulator::Id() const {
  // Reads the value rather than the stored text, so the answer does not wait for the next refresh.
  // Before a value exists, the authored identifier serves.
  if (idValue) return idValue->ValueReference().value_or(std::string());
  return _id.value_or(std::string());
}

platform::SceneObject* UiOnboardingPopulator::GetLinkedSceneObject() const {
  // The object is reached through the selected component, so none is returned when that component
  // is not set or is gone.
  const platform::Component* component = _selectedComponent.get();
  return component ? &component->sceneObject() : nullptr;
}

platform::Transform* UiOnboardingPopulator::GetLinkedTransform() const {
  const platform::Component* component = _selectedComponent.get();
  return component ? &component->sceneObject().transform() : nullptr;
}

platform::Component* UiOnboardingPopulator::GetLinkedComponent() const { return _selectedComponent.get(); }

}  // namespace tv::ui::populators
