// Template spawning nodes: an object template that a populator spawns into a
// panel, with what the instance needs from the tree (text substitutions and
// per-element nodes bound by id) and callbacks for what it reports back.
//
//   greeting->substitutionList.emplace_back(playerName);   // identifier "name"
//   node->Format("loc_greeting");   // "Hello {name}" localised, then "Hello Ann"
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/assets/asset_manager.hpp"
#include "framework/execution/asynchronous_operation.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/event.hpp"
#include "platform/engine/scene_object.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/nodes/ui_data_storage_node_button.hpp"
#include "ui/nodes/ui_data_storage_node_canvas.hpp"
#include "ui/nodes/ui_data_storage_node_cell.hpp"
#include "ui/nodes/ui_data_storage_node_progress.hpp"
#include "ui/nodes/ui_data_storage_node_selector.hpp"
#include "ui/nodes/ui_data_storage_node_text.hpp"

namespace tv::ui {

// What a spawned instance's event handler reports: it came on screen or left it.
enum class UiPrefabEvent { Onscreen = 0, Offscreen = 1 };

class UiDataStorageNodePrefab : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodePrefab);

 public:
  // The instance controller's names: animation-controller parameters are
  // these prefixes plus an entry's id; texts with the localisation prefix are
  // passed through Format.
  static constexpr std::string_view kProgressParameterPrefix = "progress_";
  static constexpr std::string_view kIndexParameterPrefix = "index_";
  static constexpr std::string_view kCountParameterPrefix = "count_";
  static constexpr std::string_view kEnableParameterPrefix = "enable_";
  static constexpr std::string_view kLocalisedTextPrefix = "loc_";

  // Per-element entries: the instance's element named `id` shows `data`.
  // (The progress, button and enable kinds are taken as any node.)
#define TV_UI_PREFAB_ENTRY_(Name, TData) \
  struct Name {                          \
    TV_REFLECTABLE(Name);                \
                                         \
   public:                               \
    std::string id;                      \
    platform::Ref<TData> data;           \
  };
  TV_UI_PREFAB_ENTRY_(Progress, UiDataStorageNodeProgress)
  TV_UI_PREFAB_ENTRY_(Index, UiDataStorageNodeSelectorIndex)
  TV_UI_PREFAB_ENTRY_(Count, UiDataStorageNodeCount)
  TV_UI_PREFAB_ENTRY_(Button, UiDataStorageNodeButton)
  TV_UI_PREFAB_ENTRY_(Enable, UiDataStorageNodeEnable)
  TV_UI_PREFAB_ENTRY_(Text, UiDataStorageNodeTextCommon)
#undef TV_UI_PREFAB_ENTRY_

  UiDataStorageNodePrefab() = default;
  ~UiDataStorageNodePrefab() override;

  PrefabValue prefab;
  // While unassigned the spawning populator attaches the instance to itself.
  RectTransformChildValue parent;
  // Only entries that are text substitution sources are used.
  std::vector<platform::Ref<UiDataStorageNode>> substitutionList;
  std::vector<Progress> progressList;
  std::vector<Index> indexList;
  std::vector<Count> countList;
  std::vector<Button> buttonList;
  std::vector<Enable> enableList;
  std::vector<Text> textList;

  platform::Event<const std::string&> PrefabHasChanged;
  platform::Event<const platform::AnimationEvent&> AnimationEventHasTriggered;
  platform::Event<UiPrefabEvent> EventHasTriggered;

  // Localised through the node's converter, then ProcessSubstitutions.
  // NullReferenceException while the node has no UI manager.
  std::string Format(const std::string& originalText);
  // Every "{identifier}" with an assigned source replaced by its formatted
  // text; a placeholder never spans a line break. Memoised per input text for
  // as long as every source that took part shows the same text.
  std::string ProcessSubstitutions(const std::string& text);
  // The first source with this identifier (ordinal), or none.
  IUiDataStorageTextSubstitution* FindSubstitution(std::string_view sourceIdentifier) const;

  void OnAnimationEvent(const platform::AnimationEvent& animationEvent);
  void OnEvent(UiPrefabEvent value);
  void OnPrefabChanged(const std::string& id);

  void OnInitialise(UiDataStorageNode* original) override;
  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  struct Source {
    platform::Ref<UiDataStorageNode> node;
    IUiDataStorageTextSubstitution* substitution = nullptr;
    std::string text;  // its assigned text when the output was worked out
  };
  struct Substitution {
    std::vector<Source> sources;
    std::string output;
  };
  // Whether every source is alive, assigned and shows the recorded text.
  static bool StillCurrent(const Substitution& record);
  std::unordered_map<std::string, Substitution> substitutionHashMap;
};

// A template loaded by name through the asset manager; at most one load at a
// time. A failed load keeps the name, so only another name loads again.
class UiDataStorageNodePrefabReference
    : public UiDataStorageNodePrefab,
      public framework::IAsynchronousOperation<platform::AssetRef<platform::SceneObject>> {
  TV_REFLECTABLE(UiDataStorageNodePrefabReference);

 public:
  static inline const std::string LogCategory = "Tarvolin.UI.UiDataStorageNodePrefabReference";

  UiDataStorageNodePrefabReference() = default;

  StringValue prefabReference;
  // The pending load; none when there is none.
  std::shared_ptr<framework::AssetManager::IHandle> handle;
  platform::Event<const platform::AssetRef<platform::SceneObject>&> onLoaded;

  // Nothing when this name is assigned already. Otherwise assigns it, cancels
  // the pending load and loads the template. A name that is no plain resource
  // path (empty, absolute, or with a ".." part) is logged as an error and not
  // loaded. InvalidOperationException while the node has no UI manager.
  void Reference(const std::string& assetName);
  // Whether a name can go to the resource store as it is.
  static bool IsPlainResourcePath(std::string_view assetName);

  void OnComplete(const platform::AssetRef<platform::SceneObject>& prefabTemplate) override;
  // Logged; the template is unset and the name kept.
  void OnFailed(const std::shared_ptr<framework::IError>& error) override;
  // As a failure, without a log line.
  void OnException(std::exception_ptr exception) override;
  void OnCancel() override;

  void OnShutdown() override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  class Load;
  void CancelLoad();
  // The load whose reports count; a replaced one may still report.
  std::shared_ptr<Load> current_;
};

// A one-shot particle effect: active from Trigger to the end of the next frame.
class UiDataStorageNodeParticlePrefab : public UiDataStorageNodePrefab {
  TV_REFLECTABLE(UiDataStorageNodeParticlePrefab);

 public:
  UiDataStorageNodeParticlePrefab() = default;

  BooleanValue active;

  // InvalidOperationException while the node has no UI manager to run on.
  void Trigger();

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// The start colour of a particle system widget.
class UiDataStorageNodeParticles : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeParticles);

 public:
  UiDataStorageNodeParticles() = default;

  ColourValue colour;

  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
