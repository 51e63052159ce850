/*
 * Drives a populator from start to destruction and decides when its Refresh runs. OnStart calls
 * Setup once and, on success, either subscribes observers or registers for polling, then
 * refreshes. Later refreshes come from polled frames, value events or a new enable. The wasSetup_
 * flag ties these steps together: enable, disable and destroy do their own work only once it is
 * set.
 */
#include "ui/elements/ui_populator.hpp"

#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/engine.hpp"

namespace tv::ui {

TV_TYPE(UiPopulator, framework::ExtendedSerialisationBehaviour, "Tarvolin.UI", TV_ABSTRACT)
  TV_PROPERTY(WasSetup, &UiPopulator::WasSetup, nullptr)
TV_TYPE_END

UiPopulator::UiPopulator() = default;
UiPopulator::~UiPopulator() = default;

void UiPopulator::OnStart() {
  if (!Setup()) {
    // wasSetup_ is still false here, so the disable that follows has no polling to take back.
    set_enabled(false);
    return;
  }
  if (useObservers()) {
    RegisterObservers();
  } else {
    RegisterForUpdate();
  }
  // Set before the first Refresh, so an override that asks WasSetup already gets true.
  wasSetup_ = true;
  Refresh();
}

framework::UpdateState UiPopulator::OnUpdate() {
  UiDataStorageNode* node = Node();
  // OnAnimate comes first so that the Refresh below shows what it changed in the same frame.
  if (node != nullptr && node->AnimatorReferenceCount > 0) OnAnimate();
  Refresh();
  return framework::UpdateState::Updating;
}

void UiPopulator::OnEnable() {
  ExtendedSerialisationBehaviour::OnEnable();
  // An enable ahead of OnStart has nothing to show yet; OnStart registers and refreshes by itself.
  if (!wasSetup_) return;
  if (!useObservers()) RegisterForUpdate();
  Refresh();
}

void UiPopulator::OnDisable() {
  ExtendedSerialisationBehaviour::OnDisable();
  // Observers stay subscribed through a disable and come off in OnDestroy.
  if (wasSetup_ && !useObservers()) UnregisterForUpdate();
}

void UiPopulator::OnDestroy() {
  if (wasSetup_) {
    // Observers are removed before Shutdown, while whatever the subclass releases there is still
    // in place.
    if (useObservers()) UnregisterObservers();
    Shutdown();
  }
  ExtendedSerialisationBehaviour::OnDestroy();
}

void UiPopulator::RegisterForUpdate() { RegisterForUpdate(framework::UpdateType::PerFrame); }
void UiPopulator::UnregisterForUpdate() { UnregisterForUpdate(framework::UpdateType::PerFrame); }

void UiPopulator::OnValidate() {
  // Only an editing tool outside play calls for it; a running game has nothing to redo.
  if (platform::Engine::TryCurrent() == nullptr) OnEditorRefresh();
}

// The base handlers ignore both values, because Refresh reads the current ones itself; a subclass
// can override a single kind.
void UiPopulator::OnDataValueChanged(const bool&, const bool&) { Refresh(); }
void UiPopulator::OnDataValueChanged(const std::int32_t&, const std::int32_t&) { Refresh(); }
void UiPopulator::OnDataValueChanged(const float&, const float&) { Refresh(); }
void UiPopulator::OnDataValueChanged(const platform::Color&, const platform::Color&) { Refresh(); }
void UiPopulator::OnDataValueChanged(const platform::Vector3&, const platform::Vector3&) { Refresh(); }
void UiPopulator::OnDataValueChanged(const LocalisationStringPtr&, const LocalisationStringPtr&) { Refresh(); }
void UiPopulator::OnDataValueChanged(const UiDataStorageNode::RectTransformChild&,
                                     const UiDataStorageNode::RectTransformChild&) {
  Refresh();
}

}  // namespace tv::ui
