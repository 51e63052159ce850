// Object-template populators: spawn the template a node names under the
// parent it names, and bind the spawned instance to the node through a
// controller that finds the instance's texts, animation-controller
// parameters, fill images, buttons and object disablers by name:
//
//   node->prefab.SetValue(rowTemplate);
//   node->textList.push_back({"title", titleNode});    // the object "title" shows titleNode
//   node->progressList.push_back({"hp", hpNode});      // an image "hp", a parameter progress_hp
//
// A change of template destroys the old instance and spawns the new one (an
// empty template just destroys), then reports the change on the node under
// the populator's id. Polled.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/anim/animator.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/button.hpp"
#include "platform/uikit/rich_text.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/elements/ui_prefab_event_handler.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/populators/progress_smoothing.hpp"
#include "ui/widgets/scene_object_disabler.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::ui::populators {

// Binds one spawned instance to a template node; owned by its populator.
class UiPrefabController {
  TV_REFLECTABLE(UiPrefabController);

 public:
  // Smooths a fill amount towards its target.
  using Progress = ProgressSmoothing;

  using FloatValue = UiPopulator::FloatValue;
  using IntegerValue = UiPopulator::IntegerValue;
  using BooleanValue = UiPopulator::BooleanValue;

  UiPrefabController();
  ~UiPrefabController();
  UiPrefabController(const UiPrefabController&) = delete;
  UiPrefabController& operator=(const UiPrefabController&) = delete;

  platform::AssetRef<UiDataStorageNodePrefab> data;
  platform::Ref<platform::Animator> rootAnimator;
  // None: fill amounts take their values as they are.
  const Progress* progress = nullptr;

  std::vector<std::pair<platform::Ref<platform::RichTextLabel>, std::string>> localisedTextMap;
  std::vector<std::pair<platform::Ref<platform::Button>, std::unique_ptr<BooleanValue>>> buttonEnabledMap;
  std::vector<std::pair<platform::Ref<SceneObjectDisabler>, std::unique_ptr<BooleanValue>>> sceneObjectEnabledMap;
  std::unordered_map<platform::Ref<SceneObjectDisabler>, std::shared_ptr<SceneObjectDisabler::Handle>>
      sceneObjectDisablerMap;
  std::map<std::string, std::unique_ptr<FloatValue>, std::less<>> animatorProgressValueMap;
  std::map<std::string, std::unique_ptr<IntegerValue>, std::less<>> animatorIndexValueMap;
  std::map<std::string, std::unique_ptr<IntegerValue>, std::less<>> animatorCountValueMap;
  std::map<std::string, std::unique_ptr<BooleanValue>, std::less<>> animatorEnableValueMap;
  std::vector<std::pair<platform::Ref<TarvolinImage>, std::unique_ptr<FloatValue>>> progressValueMap;

  platform::Event<const platform::AnimationEvent&> OnAnimationEvent;
  platform::Event<UiPrefabEventHandler::Event> OnEvent;

  // Forgets the previous instance (releasing its disable handles) and binds
  // this one: texts set once or remembered for localising, parameters, fill
  // images, buttons and disablers found by name on its active objects.
  void SetupInstance(platform::AssetRef<UiDataStorageNodePrefab> prefabData, platform::SceneObject& instance,
                     const Progress* progressEvaluator);
  // Forgets the bound instance; held disable handles are released.
  void Clear();
  // Applies the node's values to the bound instance. Allocates nothing for
  // unchanged values, apart from re-localising the remembered texts.
  void Refresh();

  // True when the name starts (ordinal) with kind + "_"; id is the rest.
  static bool GetParameterId(std::string_view parameterName, std::string_view kind, std::string& id);

 private:
  // A button's click handed to its node's press.
  struct ButtonPress {
    platform::Ref<platform::Button> button;
    platform::AssetRef<UiDataStorageNodeButton> node;
    void OnClick();
  };

  void BindTexts(platform::SceneObject& instance);
  void BindParameters();
  void BindFillImages(platform::SceneObject& instance);
  void BindButtons(platform::SceneObject& instance);
  void BindDisablers(platform::SceneObject& instance);
  void ForwardAnimationEvent(platform::AnimationEvent animationEvent);
  void ForwardEvent(UiPrefabEventHandler::Event value);
  void ReleaseHandles();

  platform::Ref<UiPrefabEventHandler> eventHandler_;
  std::vector<std::unique_ptr<ButtonPress>> presses_;
};

// The template populator over a template node kind. With no node value the
// template is the instance found in place at start (through a detached copy
// taken then), so that instance is replaced by a fresh copy of itself on the
// first refresh.
template <class TNode>
class UiPrefabPopulatorOf : public UiPopulator {
 public:
  ~UiPrefabPopulatorOf() override;

  // May be none.
  platform::AssetRef<TNode> prefabData;
  // Reported with every change of template when not empty.
  std::string id;
  bool firstSibling = false;
  // The spawned instance; an authored one is the template until the node names one.
  platform::Ref<platform::SceneObject> prefabInstance;
  // The template last spawned, and the parent value last applied.
  platform::AssetRef<platform::SceneObject> prefabReference;
  UiDataStorageNode::RectTransformChild parentReference;
  platform::Ref<platform::Transform> parentTransform;

  std::unique_ptr<PrefabValue> prefab;
  std::unique_ptr<RectTransformChildValue> parent;

  UiDataStorageNode* Node() const override { return prefabData.get(); }
  // None clears the binding; another kind is an invalid cast. After set-up
  // the values are rebuilt over the new node.
  void Register(UiDataStorageNode* node) override;

 protected:
  UiPrefabPopulatorOf() = default;

  bool Setup() override;
  void Refresh() override;
  // The two element values; overrides call the base first.
  virtual void Initialise();
  // Copies the template, then Attach.
  virtual void Spawn();
  // Takes the template's local placement under the resolved parent.
  virtual void Attach();
  // Called when the instance is destroyed by a change of template.
  virtual void OnInstanceDestroyed() {}

  // The parent value resolved: its rect (or named descendant); this object's
  // own transform when the value's root is gone.
  platform::Transform* ResolveParent(const UiDataStorageNode::RectTransformChild& value);

 private:
  platform::AssetRef<platform::SceneObject> InPlaceTemplate();
  std::shared_ptr<platform::SceneObject> inPlaceHolder_;
};

class UiPrefabPopulator : public UiPrefabPopulatorOf<UiDataStorageNodePrefab> {
  TV_REFLECTABLE(UiPrefabPopulator);

 public:
  UiPrefabPopulator() = default;
  ~UiPrefabPopulator() override;

  UiPrefabController controller;
  // Authored; the identity unless smoothing or inversion is set.
  UiPrefabController::Progress progress;

  // After set-up a live instance is bound to the new node at once.
  void Register(UiDataStorageNode* node) override;

 protected:
  void Initialise() override;
  void Spawn() override;
  void Refresh() override;
  void Shutdown() override;
  void OnInstanceDestroyed() override;

 private:
  void OnControllerAnimationEvent(const platform::AnimationEvent& animationEvent);
  void OnControllerEvent(UiPrefabEventHandler::Event value);
  bool forwarding_ = false;
};

extern template class UiPrefabPopulatorOf<UiDataStorageNodePrefab>;
extern template class UiPrefabPopulatorOf<UiDataStorageNodeParticlePrefab>;

}  // namespace tv::ui::populators
