/*
 * Carries data node values to an animator controller and to the colours of a mesh's material. The
 * animator side is pushed: Initialise binds the node's values, applies those already assigned and
 * then subscribes, after which each assignment calls the matching Apply method. Its Refresh works
 * the other way, watching the controller and telling the node when a state has run out. The mesh
 * side is polled: BuildColours makes one bound value per shader colour, and Refresh writes them
 * all. Registering another node after set-up drops the old bindings before new ones are built.
 */
#include "ui/populators/animator_populators.hpp"

#include "platform/core/logger.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiAnimatorPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(animatorData)
  TV_FIELD(animator)
TV_TYPE_END

TV_TYPE(Ui3dMeshPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(meshData)
  TV_FIELD(meshRenderer)
TV_TYPE_END

namespace {
using StringBoolPair = UiDataStorageNode::StringBoolPair;
using StringFloatPair = UiDataStorageNode::StringFloatPair;
using StringIntPair = UiDataStorageNode::StringIntPair;

// The Apply methods pass a parameter on only when this holds, so a missing or empty name leaves
// the controller untouched.
bool Named(const std::optional<std::string>& name) { return name.has_value() && !name->empty(); }
}  // namespace

// ---- animation controller ------------------------------------------------------------

UiAnimatorPopulator::~UiAnimatorPopulator() = default;

void UiAnimatorPopulator::Register(UiDataStorageNode* node) {
  platform::AssetRef<UiDataStorageNodeAnimator> bound = BindNode<UiDataStorageNodeAnimator>(node);
  // Until set-up the node is only remembered; Setup does the binding and subscribing.
  if (!WasSetup()) {
    animatorData = std::move(bound);
    return;
  }
  // Has to come before Initialise, whose Listen overwrites the record of the subscribed node. It
  // also matters when the same node is registered again, which would otherwise be subscribed to
  // twice.
  StopListening();
  animatorData = std::move(bound);
  if (animatorData && animator) {
    Initialise();
  } else {
    // These values are bound to the former node. With them gone, the Apply methods and Refresh
    // return early.
    triggerValue.reset();
    stringBoolValue.reset();
    stringFloatValue.reset();
    stringIntValue.reset();
    animatorSpeedValue.reset();
    layerToCheckValue.reset();
  }
}

bool UiAnimatorPopulator::Setup() {
  if (!animatorData || !animator) return false;
  // Parameters are sent once per assignment, not on each refresh, so a controller that lost its
  // state when disabled would lack them until they were assigned again.
  animator->set_keepStateOnDisable(true);
  Initialise();
  return true;
}

void UiAnimatorPopulator::Initialise() {
  UiDataStorageNodeAnimator& node = *animatorData;
  // Each value defaults to what the node already has, so what it has is applied now.
  triggerValue = std::make_unique<StringValue>(
      node.triggerValue, node.triggerValue.Assigned() ? node.triggerValue.Value() : std::optional<std::string>(""));
  stringBoolValue = std::make_unique<StringBoolPairValue>(
      node.stringBoolValue, node.stringBoolValue.Assigned() ? node.stringBoolValue.Value() : StringBoolPair());
  stringFloatValue = std::make_unique<StringFloatPairValue>(
      node.stringFloatValue, node.stringFloatValue.Assigned() ? node.stringFloatValue.Value() : StringFloatPair());
  stringIntValue = std::make_unique<StringIntPairValue>(
      node.stringIntValue, node.stringIntValue.Assigned() ? node.stringIntValue.Value() : StringIntPair());
  animatorSpeedValue = std::make_unique<FloatValue>(
      node.animatorSpeedValue, node.animatorSpeedValue.Assigned() ? node.animatorSpeedValue.Value() : 1.0f);
  // The layer needs no Apply method or listener, because Refresh reads it each time; it falls back
  // to layer 0.
  layerToCheckValue = std::make_unique<IntegerValue>(node.layerToCheckValue, 0);
  // Only assigned values are sent. An unassigned speed, for instance, leaves the controller's own
  // speed alone instead of forcing the default of 1 on it.
  if (node.triggerValue.Assigned()) ApplyTrigger();
  if (node.stringBoolValue.Assigned()) ApplyBool();
  if (node.stringFloatValue.Assigned()) ApplyFloat();
  if (node.stringIntValue.Assigned()) ApplyInteger();
  if (node.animatorSpeedValue.Assigned()) ApplySpeed();
  // Comes last, when the bound values that the listeners read exist and the present ones have been
  // applied.
  Listen();
}

void UiAnimatorPopulator::Listen() {
  // Kept apart from animatorData, so that StopListening detaches from the node actually subscribed
  // to, whatever animatorData holds by then.
  listening_ = animatorData;
  UiDataStorageNodeAnimator& node = *listening_;
  // Assignment, not change: the same trigger set again fires again.
  node.triggerValue.onAssigned += platform::Delegate<void(std::optional<std::string>, std::optional<std::string>)>(
      this, [this](const std::optional<std::string>&, const std::optional<std::string>&) { ApplyTrigger(); });
  node.stringBoolValue.onAssigned += platform::Delegate<void(StringBoolPair, StringBoolPair)>(
      this, [this](const StringBoolPair&, const StringBoolPair&) { ApplyBool(); });
  node.stringFloatValue.onAssigned += platform::Delegate<void(StringFloatPair, StringFloatPair)>(
      this, [this](const StringFloatPair&, const StringFloatPair&) { ApplyFloat(); });
  node.stringIntValue.onAssigned += platform::Delegate<void(StringIntPair, StringIntPair)>(
      this, [this](const StringIntPair&, const StringIntPair&) { ApplyInteger(); });
  node.animatorSpeedValue.onAssigned +=
      platform::Delegate<void(float, float)>(this, [this](float, float) { ApplySpeed(); });
}

void UiAnimatorPopulator::StopListening() {
  UiDataStorageNodeAnimator* node = listening_.get();
  // Cleared first, so a second call, such as Shutdown after a Register that left no node, finds
  // nothing to do.
  listening_ = {};
  if (node == nullptr) return;
  // Keyed by this populator: any delegate under the same key removes the entry.
  node->triggerValue.onAssigned -= platform::Delegate<void(std::optional<std::string>, std::optional<std::string>)>(
      this, [](const std::optional<std::string>&, const std::optional<std::string>&) {});
  node->stringBoolValue.onAssigned -=
      platform::Delegate<void(StringBoolPair, StringBoolPair)>(this, [](const StringBoolPair&, const StringBoolPair&) {});
  node->stringFloatValue.onAssigned -= platform::Delegate<void(StringFloatPair, StringFloatPair)>(
      this, [](const StringFloatPair&, const StringFloatPair&) {});
  node->stringIntValue.onAssigned -=
      platform::Delegate<void(StringIntPair, StringIntPair)>(this, [](const StringIntPair&, const StringIntPair&) {});
  node->animatorSpeedValue.onAssigned -= platform::Delegate<void(float, float)>(this, [](float, float) {});
}

// The delegates capture a plain pointer to this populator, so they must leave the node before the
// populator goes away.
void UiAnimatorPopulator::Shutdown() { StopListening(); }

void UiAnimatorPopulator::ApplyTrigger() {
  platform::Animator* controller = animator.get();
  if (controller == nullptr || !triggerValue) return;
  // Read through the bound value and not from the event's arguments, which lets Initialise and the
  // listener share this method.
  const std::optional<std::string>& name = triggerValue->ValueReference();
  if (Named(name)) controller->SetTrigger(*name);
}

// The node holds one pair at a time. Two parameters assigned in turn are both sent while this
// populator listens, but one that binds afterwards finds only the last pair.
void UiAnimatorPopulator::ApplyBool() {
  platform::Animator* controller = animator.get();
  if (controller == nullptr || !stringBoolValue) return;
  const StringBoolPair& pair = stringBoolValue->ValueReference();
  if (Named(pair.Key)) controller->SetBool(*pair.Key, pair.Value);
}

void UiAnimatorPopulator::ApplyFloat() {
  platform::Animator* controller = animator.get();
  if (controller == nullptr || !stringFloatValue) return;
  const StringFloatPair& pair = stringFloatValue->ValueReference();
  if (Named(pair.Key)) controller->SetFloat(*pair.Key, pair.Value);
}

void UiAnimatorPopulator::ApplyInteger() {
  platform::Animator* controller = animator.get();
  if (controller == nullptr || !stringIntValue) return;
  const StringIntPair& pair = stringIntValue->ValueReference();
  if (Named(pair.Key)) controller->SetInteger(*pair.Key, pair.Value);
}

// The speed belongs to the whole controller, so there is no name to test.
void UiAnimatorPopulator::ApplySpeed() {
  platform::Animator* controller = animator.get();
  if (controller == nullptr || !animatorSpeedValue) return;
  controller->set_speed(animatorSpeedValue->Value());
}

void UiAnimatorPopulator::Refresh() {
  platform::Animator* controller = animator.get();
  if (controller == nullptr || !layerToCheckValue) return;
  const float t = controller->GetCurrentStateNormalizedTime(layerToCheckValue->Value());
  // Reports each run to the end once: times of 0.6, 1.0 and 1.4 call StateComplete only at 1.0. A
  // later 0.1, from a new or restarted state, clears the flag, and the next end is reported again.
  if (t >= 1) {
    if (stateReachedEnd) return;
    // Set before the node is told, so that a refresh caused by the callback would not report the
    // same end twice.
    stateReachedEnd = true;
    if (UiDataStorageNodeAnimator* node = animatorData.get()) node->StateComplete();
  } else {
    stateReachedEnd = false;
  }
}

// ---- mesh colours --------------------------------------------------------------------

Ui3dMeshPopulator::~Ui3dMeshPopulator() = default;

void Ui3dMeshPopulator::Register(UiDataStorageNode* node) {
  meshData = BindNode<UiDataStorageNodeMesh>(node);
  if (!WasSetup()) return;
  // Emptied even when the renderer or the new node is missing, so Refresh stops writing the former
  // node's colours.
  shaderColourValueMap.clear();
  if (meshRenderer && meshData) BuildColours();
}

bool Ui3dMeshPopulator::Setup() {
  if (!meshRenderer || !meshData) return false;
  return BuildColours();
}

bool Ui3dMeshPopulator::BuildColours() {
  shaderColourValueMap.clear();
  platform::Material* own = meshRenderer->material();
  // All colours or none: an ArgumentException raised while building is logged, the partly filled
  // map is emptied and the caller gets false, which also fails Setup.
  try {
    for (const auto& [name, colour] : meshData->ShaderColourMap()) {
      // The material's present colour becomes the default for a colour the node has not assigned;
      // white stands in when there is no material.
      const platform::Color current = own != nullptr ? own->GetColor(name) : platform::Color::white;
      shaderColourValueMap.emplace(name, std::make_unique<ColourValue>(colour, current));
    }
  } catch (const ArgumentException& error) {
    platform::Logger::Get().Log(platform::LogType::Error, error.what(), this);
    shaderColourValueMap.clear();
    return false;
  }
  return true;
}

void Ui3dMeshPopulator::Refresh() {
  platform::MeshRenderer* renderer = meshRenderer.get();
  if (renderer == nullptr) return;
  platform::Material* own = renderer->material();
  if (own == nullptr) return;
  // Every colour is written on each refresh, changed or not, so a material exchanged on the
  // renderer takes them at the next one.
  for (const auto& [name, value] : shaderColourValueMap) own->SetColor(name, value->Value());
}

}  // namespace tv::ui::populators
