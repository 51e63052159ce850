// Selector populators: a selector node's named state shown in a widget. Each
// carries authored state records (a state name and what the widget shows in
// it) and compares the node's state string with them every frame:
//
//   UiSelectorPopulatorAlpha             a canvas group's alpha per state
//   UiSelectorPopulatorEnable            objects active per state; "A|B" shows both lists
//   UiSelectorPopulatorImage             sprite and colour of an image node per state
//   UiSelectorPopulatorImageColour       a colour per state
//   UiSelectorPopulatorPrefab            a spawned template per state
//   UiSelectorPopulatorScrollView        scrolls to the locator named like the state
//   UiSelectorPopulatorSlide             pages sliding in and out per state
//   UiParticleSelectorActivatePopulator  particle systems playing per state
//
// (The animation members are in selector_animation_populators.hpp.)
//
//   look.state = "Locked";
//   look.alphaData.emplace().SetValue(0.5f);
//   fader->stateList.push_back(look);       // half transparent while "Locked"
//
// Records match by exact, case-sensitive text; the first matching record is
// used. A state that matches no record shows the widget as it was at set-up.
// All are polled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/av/particle_system.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_object.hpp"
#include "platform/uikit/canvas.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/rect_transform.hpp"
#include "ui/elements/scroll_view_selector.hpp"
#include "ui/elements/ui_selector_populator.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/nodes/ui_data_storage_node_prefab.hpp"
#include "ui/populators/image_populators.hpp"
#include "ui/populators/prefab_populators.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::ui::populators {

// The members that keep no objects of their own fail here, so a trimmer may
// list only the enable populators.
class UiSelectorPopulatorNoDereference : public UiSelectorPopulator {
 public:
  // NotImplementedException.
  void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) override;

 protected:
  UiSelectorPopulatorNoDereference() = default;
};

// ---- alpha ---------------------------------------------------------------------------

class UiSelectorPopulatorAlpha : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorAlpha);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    // None: the state shows the alpha found at set-up.
    std::optional<UiDataStorageNode::FloatValue> alphaData;
    // Made at set-up over alphaData.
    std::shared_ptr<FloatValue> alphaValue;
  };

  UiSelectorPopulatorAlpha() = default;
  ~UiSelectorPopulatorAlpha() override;

  platform::Ref<platform::CanvasGroup> canvasGroup;
  std::vector<State> stateList;
  // The group's alpha at set-up.
  float defaultAlpha = 1;

  // The canvas group's alpha (1 without a group; setting without one does nothing).
  float Alpha() const;
  void Alpha(float value);

 protected:
  // Needs a canvas group.
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
};

// ---- enable --------------------------------------------------------------------------

class UiSelectorPopulatorEnable : public UiSelectorPopulator {
  TV_REFLECTABLE(UiSelectorPopulatorEnable);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    std::vector<platform::Ref<platform::SceneObject>> enableList;
  };

  UiSelectorPopulatorEnable() = default;
  ~UiSelectorPopulatorEnable() override;

  std::vector<State> stateList;
  // The state string last shown; none before the first refresh.
  std::optional<std::string> previousState;

  // Every record's list loses the doomed objects.
  void Dereference(const SceneObjectSet& sceneObjects, const ComponentSet& components) override;
  // Every entry that is `toReplace` itself becomes `replacement`.
  void ReplaceAllInstancesOfSceneObjectWith(const platform::SceneObject* toReplace,
                                            const platform::Ref<platform::SceneObject>& replacement);

 protected:
  void Refresh() override;

 private:
  // The objects shown in the current state, kept between changes so a change allocates little.
  std::vector<const platform::SceneObject*> shown_;
};

// ---- image ---------------------------------------------------------------------------

class UiSelectorPopulatorImage : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorImage);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    // None: the state shows the sprite and colour found at set-up.
    platform::AssetRef<UiDataStorageNodeImage> imageData;
    // Made at set-up over the node's sprite and colour.
    std::shared_ptr<SpriteValue> spriteValue;
    std::shared_ptr<ColourValue> colourValue;
  };

  UiSelectorPopulatorImage() = default;
  ~UiSelectorPopulatorImage() override;

  // The framework's image is the one written when both are set.
  platform::Ref<platform::Image> image;
  platform::Ref<TarvolinImage> tarvolinImage;
  // The record previewed by OnEditorRefresh.
  std::int32_t editorStateIndex = 0;
  std::vector<State> stateList;
  platform::AssetRef<platform::Sprite> defaultSprite;
  platform::Color defaultColour = platform::Color::white;

  // The records' names in order.
  std::vector<std::string> StateNameList() const;
  // Previews record editorStateIndex on the widget's override members.
  void OnEditorRefresh() override;

 protected:
  // Needs either image widget.
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
  ImageWidget widget_;
};

// ---- image colour --------------------------------------------------------------------

class UiSelectorPopulatorImageColour : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorImageColour);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    // None: the state shows the colour found at set-up.
    std::optional<UiDataStorageNode::ColourValue> colourData;
    std::shared_ptr<ColourValue> colourValue;
  };

  UiSelectorPopulatorImageColour() = default;
  ~UiSelectorPopulatorImageColour() override;

  // Unlike the image member, the toolkit's image is the one written when both are set.
  platform::Ref<platform::Image> image;
  platform::Ref<TarvolinImage> tarvolinImage;
  std::vector<State> stateList;
  platform::Color defaultColour = platform::Color::white;

 protected:
  // Needs either image widget.
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
  ImageWidget widget_;
};

// ---- template ------------------------------------------------------------------------

class UiSelectorPopulatorPrefab : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorPrefab);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    // None: no instance in this state.
    platform::AssetRef<UiDataStorageNodePrefab> prefabData;
    // How the instance's fill images approach their values.
    UiPrefabController::Progress progress;
    // Made at set-up over the node's template and parent.
    std::shared_ptr<PrefabValue> prefab;
    std::shared_ptr<RectTransformChildValue> parent;
  };

  UiSelectorPopulatorPrefab() = default;
  ~UiSelectorPopulatorPrefab() override;

  std::vector<State> stateList;
  // The template shown, its instance and the controller binding the instance.
  platform::AssetRef<platform::SceneObject> prefabReference;
  platform::Ref<platform::SceneObject> prefabInstance;
  std::unique_ptr<UiPrefabController> prefabController;

  // The records' names in order.
  std::vector<std::string> StateNameList() const;

 protected:
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  void Initialise();
  void DestroyInstance();
};

// ---- scroll view ---------------------------------------------------------------------

class UiSelectorPopulatorScrollView : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorScrollView);

 public:
  UiSelectorPopulatorScrollView() = default;
  ~UiSelectorPopulatorScrollView() override;

  platform::Ref<ScrollViewSelector> scrollViewSelector;
  // The state last scrolled to; none before the first select and after every
  // set of the node's state, so setting the same state again scrolls again.
  std::optional<std::string> previousState;

  // After set-up the state-set subscription moves to the new node.
  void Register(UiDataStorageNode* node) override;

 protected:
  // Needs the scroll-view selector; then listens to the node's state sets.
  bool Setup() override;
  void Refresh() override;
  // Removes the state-set subscription.
  void Shutdown() override;

 private:
  void OnStateSet();
  void Listen();
  void StopListening();
  platform::AssetRef<UiDataStorageNodeSelector> listening_;
};

// ---- slide ---------------------------------------------------------------------------

class UiSelectorPopulatorSlide : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiSelectorPopulatorSlide);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    // The state's page.
    platform::Ref<platform::RectTransform> transform;
    // The page's local position when it last became active.
    platform::Vector3 origin;
    // Whether the page is shown; a page starts shown until set-up hides it.
    bool active = true;

    // Becoming active records the page's position as its origin and shows it;
    // becoming inactive puts it back at its origin and hides it. Nothing
    // happens when the flag does not change.
    void Active(bool value);
    // The page at origin + fraction x offset, the fraction clamped to 0..1.
    void Move(const platform::Vector3& offset, float fraction) const;
  };

  UiSelectorPopulatorSlide() = default;
  ~UiSelectorPopulatorSlide() override;

  std::vector<State> stateList;
  // The way a page leaves (the incoming one arrives from the other side).
  platform::Vector3 offset;
  // Seconds of UI time a slide takes.
  float duration = 1;
  // Pages leave towards +offset and arrive from -offset.
  bool reverse = false;
  float timer = 0;
  // Name -> index of its record in stateList (a later record of the same name wins).
  std::vector<std::pair<std::string, std::int32_t>> stateMap;

  // The records of the page shown (or sliding out) and of the page coming
  // in; the same while no slide runs. None for no page.
  const State* previousState() const { return Record(previous_); }
  const State* currentState() const { return Record(current_); }
  // True while a page slides.
  bool Sliding() const { return !Same(previous_, current_); }

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  static constexpr std::int32_t kNone = -1;
  const State* Record(std::int32_t index) const;
  State* Record(std::int32_t index);
  // The record of a name in the map; kNone when absent.
  std::int32_t Lookup(std::string_view name) const;
  bool Same(std::int32_t a, std::int32_t b) const;
  float DeltaTime() const;

  std::int32_t previous_ = kNone;
  std::int32_t current_ = kNone;
};

// ---- particles -----------------------------------------------------------------------

class UiParticleSelectorActivatePopulator : public UiSelectorPopulatorNoDereference {
  TV_REFLECTABLE(UiParticleSelectorActivatePopulator);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    std::string state;
    std::vector<platform::Ref<platform::ParticleSystem>> activateParticleSystemList;
  };

  UiParticleSelectorActivatePopulator() = default;
  ~UiParticleSelectorActivatePopulator() override;

  std::vector<State> stateList;
  std::optional<std::string> previousState;

 protected:
  void Refresh() override;
};

}  // namespace tv::ui::populators
