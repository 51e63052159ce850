/*
 * Spawns the template a node names and keeps the spawned instance showing the node's data. The
 * generic populator polls two values: a new template replaces the instance, a new parent only
 * moves it. Its virtual steps let a derived populator hook in, and the one here uses them to bind
 * a controller to each new instance. The controller finds parts by name once, at binding, then
 * pushes values to them on every refresh. Clicks and instance events travel the other way, up to
 * the node.
 */
#include "ui/populators/prefab_populators.hpp"

#include <cmath>

#include "platform/core/maths/mathf.hpp"
#include "platform/core/reflect/reflect.hpp"
#include "platform/engine/field_traits_engine.hpp"
#include "platform/engine/instantiate.hpp"
#include "platform/engine/time.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/elements/ui_prefab_instance.hpp"
#include "ui/elements/ui_selector_populator.hpp"

namespace tv::ui::populators {

TV_TYPE(UiPrefabController, void, "Tarvolin.UI")
TV_TYPE_END

TV_TYPE(UiPrefabPopulator, UiPopulator, "Tarvolin.UI")
  TV_FIELD(prefabData)
  TV_FIELD(id)
  TV_FIELD(firstSibling)
  TV_FIELD(prefabInstance)
  TV_FIELD(progress)
TV_TYPE_END

namespace {

// The first entry with the id wins. The pointer leads into the list and holds only while the list
// is not changed.
template <class TEntry>
const TEntry* FindEntry(const std::vector<TEntry>& list, std::string_view id) {
  for (const TEntry& entry : list) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

using ParameterType = platform::AnimatorControllerParameterType;

}  // namespace

// ---- controller ----------------------------------------------------------------------

UiPrefabController::UiPrefabController() = default;
UiPrefabController::~UiPrefabController() { Clear(); }

// "progress_hp" with kind "progress" has '_' at index 8 and gives "hp". "progress" alone is too
// short and "progressive" has another character there, so both fail and empty the id. "progress_"
// succeeds with an empty id.
bool UiPrefabController::GetParameterId(std::string_view parameterName, std::string_view kind, std::string& id) {
  if (parameterName.size() <= kind.size() || parameterName.compare(0, kind.size(), kind) != 0 ||
      parameterName[kind.size()] != '_') {
    id.clear();
    return false;
  }
  id.assign(parameterName.substr(kind.size() + 1));
  return true;
}

void UiPrefabController::ButtonPress::OnClick() {
  if (UiDataStorageNodeButton* pressed = node.get()) pressed->OnPressed(nullptr);
}

void UiPrefabController::ReleaseHandles() {
  // Taken out first: a re-enabled object may run code that reaches this controller.
  auto held = std::move(sceneObjectDisablerMap);
  sceneObjectDisablerMap.clear();
  for (auto& [disabler, handle] : held) {
    if (handle) handle->Dispose();
  }
}

// Unsubscribes before it forgets: the handler and the buttons were given the addresses of this
// controller and of the presses, so they must be detached while those still exist. The node stays
// set, but with the lists empty a later Refresh has nothing to write.
void UiPrefabController::Clear() {
  ReleaseHandles();
  if (UiPrefabEventHandler* handler = eventHandler_.get()) {
    handler->OnAnimationEvent -=
        platform::Delegate<void(platform::AnimationEvent)>(this, &UiPrefabController::ForwardAnimationEvent);
    handler->OnEvent -= platform::Delegate<void(UiPrefabEventHandler::Event)>(this, &UiPrefabController::ForwardEvent);
  }
  eventHandler_ = {};
  for (const auto& press : presses_) {
    if (platform::Button* button = press->button.get()) {
      button->onClick -= platform::Delegate<void()>(press.get(), &ButtonPress::OnClick);
    }
  }
  presses_.clear();
  localisedTextMap.clear();
  buttonEnabledMap.clear();
  sceneObjectEnabledMap.clear();
  animatorProgressValueMap.clear();
  animatorIndexValueMap.clear();
  animatorCountValueMap.clear();
  animatorEnableValueMap.clear();
  progressValueMap.clear();
  rootAnimator = {};
}

void UiPrefabController::SetupInstance(platform::AssetRef<UiDataStorageNodePrefab> prefabData,
                                       platform::SceneObject& instance, const Progress* progressEvaluator) {
  // Needed even when the same instance is bound again: otherwise its events would be subscribed
  // twice, and objects still disabled through an old handle would be passed over by the
  // active-only searches below.
  Clear();
  data = std::move(prefabData);
  progress = progressEvaluator;
  UiDataStorageNodePrefab* node = data.get();
  if (auto* prefabInstance = instance.GetComponent<UiPrefabInstance>()) {
    prefabInstance->Initialise(node != nullptr ? node->Manager() : nullptr);
  }
  UiPrefabEventHandler* handler = instance.GetComponent<UiPrefabEventHandler>();
  if (handler == nullptr) handler = instance.AddComponent<UiPrefabEventHandler>();
  if (handler != nullptr) {
    eventHandler_ = platform::Ref<UiPrefabEventHandler>(handler);
    handler->OnAnimationEvent +=
        platform::Delegate<void(platform::AnimationEvent)>(this, &UiPrefabController::ForwardAnimationEvent);
    handler->OnEvent += platform::Delegate<void(UiPrefabEventHandler::Event)>(this, &UiPrefabController::ForwardEvent);
  }
  rootAnimator = platform::Ref<platform::Animator>(instance.GetComponent<platform::Animator>());
  // Instance events are forwarded even without a node, but the binding steps read data unchecked
  // and must not be reached then.
  if (node == nullptr) return;
  BindTexts(instance);
  BindParameters();
  BindFillImages(instance);
  BindButtons(instance);
  BindDisablers(instance);
}

void UiPrefabController::ForwardAnimationEvent(platform::AnimationEvent animationEvent) {
  OnAnimationEvent.Invoke(animationEvent);
}

void UiPrefabController::ForwardEvent(UiPrefabEventHandler::Event value) { OnEvent.Invoke(value); }

// A label whose object name matches an entry with assigned text takes that text here, once.
// Otherwise it is kept for localising if it starts with the prefix; its text is copied because
// Refresh overwrites the label and would lose the key.
void UiPrefabController::BindTexts(platform::SceneObject& instance) {
  std::vector<platform::RichTextLabel*> labels;
  instance.GetComponentsInChildren(labels, false);
  for (platform::RichTextLabel* label : labels) {
    const UiDataStorageNodePrefab::Text* entry = FindEntry(data->textList, label->sceneObject().name());
    UiDataStorageNodeTextCommon* text = entry != nullptr ? entry->data.get() : nullptr;
    if (text != nullptr && text->Assigned()) {
      label->set_text(text->Format(text->AssignedText()));
    } else if (label->text().starts_with(UiDataStorageNodePrefab::kLocalisedTextPrefix)) {
      localisedTextMap.emplace_back(platform::Ref<platform::RichTextLabel>(label), label->text());
    }
  }
}

// The prefix picks the list and the rest is the id looked up in it: a Float parameter progress_hp
// follows the entry "hp" of progressList. The maps are keyed by the full parameter name because
// Refresh hands that to the animator.
void UiPrefabController::BindParameters() {
  platform::Animator* animator = rootAnimator.get();
  if (animator == nullptr) return;
  std::string id;
  // A parameter of another kind than its prefix asks for is left alone: the
  // controller would refuse every write with a warning.
  for (const platform::AnimatorControllerParameter& parameter : animator->parameters()) {
    if (GetParameterId(parameter.name, "progress", id)) {
      const auto* entry = FindEntry(data->progressList, id);
      if (entry == nullptr || !entry->data || parameter.type != ParameterType::Float) continue;
      animatorProgressValueMap.emplace(parameter.name,
                                       std::make_unique<FloatValue>(entry->data->progressValue, parameter.defaultFloat));
    } else if (GetParameterId(parameter.name, "index", id)) {
      const auto* entry = FindEntry(data->indexList, id);
      if (entry == nullptr || !entry->data || parameter.type != ParameterType::Int) continue;
      animatorIndexValueMap.emplace(parameter.name,
                                    std::make_unique<IntegerValue>(entry->data->index, parameter.defaultInt));
    } else if (GetParameterId(parameter.name, "count", id)) {
      const auto* entry = FindEntry(data->countList, id);
      if (entry == nullptr || !entry->data || parameter.type != ParameterType::Int) continue;
      animatorCountValueMap.emplace(parameter.name,
                                    std::make_unique<IntegerValue>(entry->data->countValue, parameter.defaultInt));
    } else if (GetParameterId(parameter.name, "enable", id)) {
      const auto* entry = FindEntry(data->enableList, id);
      if (entry == nullptr || !entry->data || parameter.type != ParameterType::Bool) continue;
      animatorEnableValueMap.emplace(parameter.name,
                                     std::make_unique<BooleanValue>(entry->data->enabledSelf, parameter.defaultBool));
    }
  }
}

// Shares progressList with the animator parameters, so one entry "hp" can fill several images
// named hp and drive progress_hp as well. Each image gets its own value, with its present fill as
// the default.
void UiPrefabController::BindFillImages(platform::SceneObject& instance) {
  std::vector<TarvolinImage*> images;
  instance.GetComponentsInChildren(images, false);
  for (TarvolinImage* image : images) {
    const auto* entry = FindEntry(data->progressList, image->sceneObject().name());
    if (entry == nullptr || !entry->data) continue;
    progressValueMap.emplace_back(platform::Ref<TarvolinImage>(image),
                                  std::make_unique<FloatValue>(entry->data->progressValue, image->fillAmount()));
  }
}

void UiPrefabController::BindButtons(platform::SceneObject& instance) {
  std::vector<platform::Button*> buttons;
  instance.GetComponentsInChildren(buttons, false);
  for (platform::Button* button : buttons) {
    const auto* entry = FindEntry(data->buttonList, button->sceneObject().name());
    if (entry == nullptr || !entry->data) continue;
    UiDataStorageNodeButton& node = *entry->data;
    // Held on the heap because the button's delegate keeps the press's address, which must not
    // move when the vector grows.
    auto press = std::make_unique<ButtonPress>();
    press->button = platform::Ref<platform::Button>(button);
    press->node = BindNode<UiDataStorageNodeButton>(&node);
    button->onClick += platform::Delegate<void()>(press.get(), &ButtonPress::OnClick);
    presses_.push_back(std::move(press));
    buttonEnabledMap.emplace_back(platform::Ref<platform::Button>(button),
                                  std::make_unique<BooleanValue>(node.pressEnabled, button->interactable()));
  }
}

// Matched by the disabler's Id, not the object's name, against the same enableList that feeds the
// enable_ parameters. The default is the state found here.
void UiPrefabController::BindDisablers(platform::SceneObject& instance) {
  std::vector<SceneObjectDisabler*> disablers;
  instance.GetComponentsInChildren(disablers, false);
  for (SceneObjectDisabler* disabler : disablers) {
    const auto* entry = FindEntry(data->enableList, disabler->Id());
    if (entry == nullptr || !entry->data) continue;
    sceneObjectEnabledMap.emplace_back(platform::Ref<SceneObjectDisabler>(disabler),
                                       std::make_unique<BooleanValue>(entry->data->enabledSelf, !disabler->Disabled()));
  }
}

void UiPrefabController::Refresh() {
  UiDataStorageNodePrefab* node = data.get();
  if (node != nullptr && node->Manager() != nullptr) {
    for (auto& [label, key] : localisedTextMap) {
      if (platform::RichTextLabel* widget = label.get()) widget->set_text(node->Format(key));
    }
  }
  // Written only when they differ: the controller records every write.
  if (platform::Animator* animator = rootAnimator.get()) {
    // The comparison is with the animator's current value, not the last one written, so a
    // parameter changed elsewhere is set back at the next refresh.
    for (const auto& [name, value] : animatorProgressValueMap) {
      const float v = value->Value();
      if (animator->GetFloat(name) != v) animator->SetFloat(name, v);
    }
    for (const auto& [name, value] : animatorIndexValueMap) {
      const int v = value->Value();
      if (animator->GetInteger(name) != v) animator->SetInteger(name, v);
    }
    for (const auto& [name, value] : animatorCountValueMap) {
      const int v = value->Value();
      if (animator->GetInteger(name) != v) animator->SetInteger(name, v);
    }
    for (const auto& [name, value] : animatorEnableValueMap) {
      const bool v = value->Value();
      if (animator->GetBool(name) != v) animator->SetBool(name, v);
    }
  }
  for (const auto& [image, value] : progressValueMap) {
    TarvolinImage* widget = image.get();
    if (widget == nullptr) continue;
    float v = value->Value();
    // Evaluate gets the fill now shown as its starting point, so the result of one refresh feeds
    // the next; the step must run even while the node's value is unchanged.
    if (progress != nullptr) v = progress->Evaluate(widget->fillAmount(), v);
    widget->set_fillAmount(v);
  }
  for (const auto& [button, value] : buttonEnabledMap) {
    if (platform::Button* widget = button.get()) widget->set_interactable(value->Value());
  }
  for (const auto& [disabler, value] : sceneObjectEnabledMap) {
    SceneObjectDisabler* target = disabler.get();
    if (target == nullptr) continue;
    const bool enabled = value->Value();
    auto held = sceneObjectDisablerMap.find(disabler);
    // A held handle means this controller has disabled the object. A value that is false for three
    // refreshes takes one handle, in the first; the change back to true gives it up.
    if (!enabled && held == sceneObjectDisablerMap.end()) {
      sceneObjectDisablerMap.emplace(disabler, target->Disable());
    } else if (enabled && held != sceneObjectDisablerMap.end()) {
      std::shared_ptr<SceneObjectDisabler::Handle> handle = std::move(held->second);
      // Erased before Dispose, so code run by the re-enabled object no longer finds a handle that
      // is being released.
      sceneObjectDisablerMap.erase(held);
      if (handle) handle->Dispose();
    }
  }
}

// ---- generic template populator ------------------------------------------------------

template <class TNode>
UiPrefabPopulatorOf<TNode>::~UiPrefabPopulatorOf() = default;

// Before set-up the node is only stored. Without a node the values are dropped and Refresh returns
// at once, so the spawned instance stays. prefabReference is kept too: a new node naming the same
// template causes no respawn.
template <class TNode>
void UiPrefabPopulatorOf<TNode>::Register(UiDataStorageNode* node) {
  prefabData = BindNode<TNode>(node);
  if (!WasSetup()) return;
  if (prefabData) {
    Initialise();
  } else {
    prefab.reset();
    parent.reset();
  }
}

template <class TNode>
bool UiPrefabPopulatorOf<TNode>::Setup() {
  if (!prefabData) return false;
  Initialise();
  return true;
}

// The returned reference shares ownership of the holder while pointing at its child, so the copy
// lives as long as either is held. Later calls reuse the holder: a rebuilt value then yields the
// same address, which Refresh takes as no change of template.
template <class TNode>
platform::AssetRef<platform::SceneObject> UiPrefabPopulatorOf<TNode>::InPlaceTemplate() {
  if (inPlaceHolder_ && inPlaceHolder_->childCount() > 0) {
    return platform::AssetRef<platform::SceneObject>(
        std::shared_ptr<platform::SceneObject>(inPlaceHolder_, inPlaceHolder_->GetChild(0)));
  }
  platform::SceneObject* placed = prefabInstance.get();
  if (placed == nullptr) return {};
  // A detached copy outlives the placed instance, which the first refresh replaces.
  inPlaceHolder_ = platform::SceneObject::CreateDetached(placed->name() + " Template");
  platform::SceneObject* copy = platform::Instantiate(*placed, &inPlaceHolder_->transform(), false);
  if (copy == nullptr) return {};
  copy->set_name(placed->name());
  return platform::AssetRef<platform::SceneObject>(std::shared_ptr<platform::SceneObject>(inPlaceHolder_, copy));
}

template <class TNode>
void UiPrefabPopulatorOf<TNode>::Initialise() {
  // Setup and Register check prefabData before calling, as it is dereferenced here unchecked.
  TNode& node = *prefabData;
  prefab = std::make_unique<PrefabValue>(node.prefab, InPlaceTemplate());
  parent = std::make_unique<RectTransformChildValue>(
      node.parent, platform::Ref<platform::RectTransform>(GetComponent<platform::RectTransform>()));
}

template <class TNode>
platform::Transform* UiPrefabPopulatorOf<TNode>::ResolveParent(const UiDataStorageNode::RectTransformChild& value) {
  if (value.RootRectTransform) return value.RectTransform();
  return &transform();
}

template <class TNode>
void UiPrefabPopulatorOf<TNode>::Refresh() {
  if (!prefab || !parent || !prefabData) return;
  // Copies, not references: a change report may assign the node's values.
  platform::AssetRef<platform::SceneObject> value = prefab->Value();
  // Only the template's address is compared. Whether an instance exists is not looked at, so one
  // that failed to instantiate or was destroyed elsewhere is not replaced until the template
  // changes.
  if (value.get() != prefabReference.get()) {
    prefabReference = std::move(value);
    if (platform::SceneObject* old = prefabInstance.get()) {
      platform::Destroy(old);
      prefabInstance = {};
      OnInstanceDestroyed();
    }
    if (prefabReference) {
      // Resolved before Spawn, which instantiates under parentTransform. Recording the value also
      // keeps the parent check further down from attaching a second time.
      parentReference = parent->Value();
      parentTransform = platform::Ref<platform::Transform>(ResolveParent(parentReference));
      Spawn();
    }
    if (!id.empty()) prefabData->OnPrefabChanged(id);
    // The report may lead to a Register with no node, which resets both values; going on would
    // then use a null pointer.
    if (!prefab || !parent || !prefabData) return;
  }
  const UiDataStorageNode::RectTransformChild& parentValue = parent->ValueReference();
  if (!value_equality::Same(parentValue, parentReference)) {
    parentReference = parentValue;
    if (prefabInstance) {
      parentTransform = platform::Ref<platform::Transform>(ResolveParent(parentReference));
      Attach();
    }
  }
}

template <class TNode>
void UiPrefabPopulatorOf<TNode>::Spawn() {
  platform::SceneObject* source = prefabReference.get();
  if (source == nullptr) return;
  prefabInstance = platform::Ref<platform::SceneObject>(platform::Instantiate(*source, parentTransform.get(), false));
  Attach();
}

// Also run on a change of parent, so the instance goes back to the template's local placement and
// any movement since is undone.
template <class TNode>
void UiPrefabPopulatorOf<TNode>::Attach() {
  platform::SceneObject* instance = prefabInstance.get();
  if (instance == nullptr) return;
  platform::Transform& placed = instance->transform();
  placed.SetParent(parentTransform.get(), false);
  if (platform::SceneObject* source = prefabReference.get()) {
    const platform::Transform& authored = source->transform();
    placed.set_localPosition(authored.localPosition());
    placed.set_localRotation(authored.localRotation());
    placed.set_localScale(authored.localScale());
  }
  // Sibling order belongs to the parent, so this has to follow SetParent.
  if (firstSibling) placed.SetAsFirstSibling();
}

// The member definitions are in this source file, so a populator over another node kind needs its
// own instantiation here, matched by an extern declaration in the header.
template class UiPrefabPopulatorOf<UiDataStorageNodePrefab>;
template class UiPrefabPopulatorOf<UiDataStorageNodeParticlePrefab>;

// ---- template populator with its controller ------------------------------------------

UiPrefabPopulator::~UiPrefabPopulator() = default;

void UiPrefabPopulator::Initialise() {
  UiPrefabPopulatorOf::Initialise();
  // Initialise runs again at each later Register with a node; a second subscription would report
  // every event twice.
  if (forwarding_) return;
  forwarding_ = true;
  controller.OnAnimationEvent +=
      platform::Delegate<void(const platform::AnimationEvent&)>(this, &UiPrefabPopulator::OnControllerAnimationEvent);
  controller.OnEvent +=
      platform::Delegate<void(UiPrefabEventHandler::Event)>(this, &UiPrefabPopulator::OnControllerEvent);
}

// The base keeps the instance when the node changes, and no Spawn follows if the template is the
// same, so the controller is rebound here. A different template is spawned and bound by the next
// refresh.
void UiPrefabPopulator::Register(UiDataStorageNode* node) {
  UiPrefabPopulatorOf::Register(node);
  if (!WasSetup()) return;
  platform::SceneObject* instance = prefabInstance.get();
  if (instance != nullptr && prefabData) {
    controller.SetupInstance(prefabData, *instance, &progress);
  } else {
    controller.Clear();
  }
}

void UiPrefabPopulator::Spawn() {
  UiPrefabPopulatorOf::Spawn();
  if (platform::SceneObject* instance = prefabInstance.get()) {
    controller.SetupInstance(prefabData, *instance, &progress);
  }
}

void UiPrefabPopulator::Refresh() {
  // The base goes first so that an instance spawned in this call also gets the node's values in
  // it.
  UiPrefabPopulatorOf::Refresh();
  controller.Refresh();
}

// Detaches from the old instance even when the new template is empty and no Spawn follows.
void UiPrefabPopulator::OnInstanceDestroyed() { controller.Clear(); }

void UiPrefabPopulator::Shutdown() {
  if (forwarding_) {
    controller.OnAnimationEvent -=
        platform::Delegate<void(const platform::AnimationEvent&)>(this, &UiPrefabPopulator::OnControllerAnimationEvent);
    controller.OnEvent -=
        platform::Delegate<void(UiPrefabEventHandler::Event)>(this, &UiPrefabPopulator::OnControllerEvent);
    // Lets a later Initialise subscribe again.
    forwarding_ = false;
  }
  controller.Clear();
}

void UiPrefabPopulator::OnControllerAnimationEvent(const platform::AnimationEvent& animationEvent) {
  if (UiDataStorageNodePrefab* node = prefabData.get()) node->OnAnimationEvent(animationEvent);
}

// Last step from the instance's handler through the controller to the node. The cast keeps the
// number, so both enums must give matching events the same values.
void UiPrefabPopulator::OnControllerEvent(UiPrefabEventHandler::Event value) {
  if (UiDataStorageNodePrefab* node = prefabData.get()) node->OnEvent(static_cast<UiPrefabEvent>(value));
}

}  // namespace tv::ui::populators
