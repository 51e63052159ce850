// A node of a UI data tree: one editor-authored row of a panel's UI data
// asset, filed under its kind's name. Game code finds nodes by kind and
// identifier; populators bind one node to one widget.
//
// Node-to-node references are weak (a destroyed clone reads as none); the asset
// owns its nodes. Cloning a list element copies the template and re-points the
// references among the element's own nodes through a ReferenceMap.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/data/data_storage_node.hpp"
#include "framework/localisation/localisation_string.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/event.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/serialisation_callbacks.hpp"

namespace tv::ui {

class UiDataStorageAsset;
class UiDataStorageNodeAnimate;
class UiManager;

class UiDataStorageNode : public framework::DataStorageNode {
  TV_REFLECTABLE(UiDataStorageNode);

 public:
  enum class ActionState { Continue = 0, Stop = 1 };
  TV_NESTED_ENUM(ActionState, Continue, Stop)

  // Template node -> clone, for the time one list element is cloned.
  class ReferenceMap {
   public:
    ReferenceMap() = default;

    // DuplicateKeyException for a node that is already a key;
    // InvalidOperationException while RemappedNodes is being walked.
    void AddMapping(UiDataStorageNode& originalNode, UiDataStorageNode& remapNode);
    bool Contains(const UiDataStorageNode* originalNode) const;
    std::size_t Count() const { return entries_.size(); }

    // The clones, in the order they were mapped. The map must not grow while a
    // view is alive.
    class RemappedView {
     public:
      explicit RemappedView(const ReferenceMap& map) : map_(&map) { ++map_->walking_; }
      RemappedView(const RemappedView&) = delete;
      RemappedView& operator=(const RemappedView&) = delete;
      ~RemappedView() { --map_->walking_; }
      std::size_t size() const { return map_->entries_.size(); }
      UiDataStorageNode* operator[](std::size_t i) const { return map_->entries_[i].second.get(); }

     private:
      const ReferenceMap* map_;
    };
    RemappedView RemappedNodes() const { return RemappedView(*this); }

    // The clone of a mapped node as TNode, else the node itself (also for none
    // or a destroyed node). InvalidCastException when the clone is no TNode.
    template <class TNode>
    TNode* Remap(TNode* originalNode) const {
      if (!platform::Ref<TNode>(originalNode)) return originalNode;
      UiDataStorageNode* clone = Find(originalNode);
      if (!clone) return originalNode;
      auto* typed = dynamic_cast<TNode*>(clone);
      if (!typed) throw InvalidCastException("Specified cast is not valid.");
      return typed;
    }
    template <class TNode>
    platform::Ref<TNode> Remap(const platform::Ref<TNode>& originalNode) const {
      if (!originalNode) return originalNode;
      return platform::Ref<TNode>(Remap(originalNode.get()));
    }
    // Stores the clone into the reference when the node is present and mapped.
    template <class TNode>
    bool TryRemap(platform::Ref<TNode>& originalNode) const {
      if (!originalNode) return false;
      UiDataStorageNode* clone = Find(originalNode.get());
      if (!clone) return false;
      auto* typed = dynamic_cast<TNode*>(clone);
      if (!typed) throw InvalidCastException("Specified cast is not valid.");
      originalNode = platform::Ref<TNode>(typed);
      return true;
    }

   private:
    UiDataStorageNode* Find(const UiDataStorageNode* originalNode) const;
    std::vector<std::pair<platform::Ref<UiDataStorageNode>, platform::Ref<UiDataStorageNode>>> entries_;
    std::unordered_map<const UiDataStorageNode*, std::size_t> index_;
    mutable int walking_ = 0;
  };

  // Data values and the value types they carry (ui/data/data_value.hpp,
  // ui/data/typed_values.hpp).
  class IDataValue;
  template <class T>
  class DataValue;
  template <class T>
  class EnumerationValue;
  class IShaderName;
  template <class T>
  class ShaderValue;
  struct StringBoolPair;
  struct StringIntPair;
  struct StringFloatPair;
  struct RectTransformChild;
  class BooleanValue;
  class IntegerValue;
  class FloatValue;
  class StringValue;
  class LocalisationValue;
  class ColourValue;
  class ColourShaderValue;
  class FloatShaderValue;
  class RectangleValue;
  class Vector3Value;
  class SpriteValue;
  class SpriteArrayValue;
  class TextureValue;
  class MaterialValue;
  class PrefabValue;
  class RectTransformValue;
  class RectTransformChildValue;
  class FontValue;
  class RichTextFontValue;
  class FontStyleValue;
  class RichTextFontStyleValue;
  class TextAnchorValue;
  class TransformInsetValue;
  class VideoClipValue;
  class CacheUrlValue;
  class StringBoolPairValue;
  class StringIntPairValue;
  class StringFloatPairValue;

  ~UiDataStorageNode() override;

  platform::Event<> shutdownEvent;
  std::string identifier;
  int AnimatorReferenceCount = 0;
  std::vector<platform::Ref<UiDataStorageNodeAnimate>> animatorList;
  std::optional<std::string> customIdentifier;

  // Same identifier (custom identifiers are not compared). NullReferenceException for none.
  bool Matches(const UiDataStorageNode* other) const;
  std::string GetDisplayName(std::size_t index,
                             const std::vector<platform::AssetRef<framework::DataStorageNode>>& nodeList) const override;
  std::string GetDisplayName() const { return GetDisplayName(0, {}); }
  std::string StorageIdentifier() const override { return identifier; }

  // The asset that holds the node (none when it has none).
  UiDataStorageAsset* DataStorageAsset() const;
  // The manager that last initialised the asset; none before and after.
  UiManager* Manager() const;
  // NullReferenceException while there is no manager.
  framework::ILocalisationConverter* LocalisationConverter() const;
  virtual bool AllowPrefabReferences() const;

  void StartAnimator() { ++AnimatorReferenceCount; }
  void StopAnimator() { --AnimatorReferenceCount; }

  // Hooks, in the order the asset calls them; overrides call the base first.
  virtual void OnInitialise(UiDataStorageNode* original);
  virtual void OnShutdown();
  virtual void OnAddNode(ReferenceMap& referenceMap);
  virtual void OnRemoveNode();
  virtual void RemapReferences(ReferenceMap& referenceMap);

  // Every node this one refers to (none included), for the asset's load check
  // and for keeping other trees loaded. Overrides call the base.
  virtual void ForEachNodeReference(const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const;
  // Load-time agreement checks of this node's fields; overrides call the base.
  virtual void CheckAuthored(const platform::AuthoredCheck& check) const;

  // The animate nodes this node is registered with now.
  const std::vector<platform::Ref<UiDataStorageNodeAnimate>>& RegisteredAnimators() const { return registeredWith_; }

 protected:
  UiDataStorageNode() = default;

 private:
  friend class UiDataStorageAsset;
  platform::Ref<UiDataStorageAsset> owner_;
  // Unregistration follows these, not the (possibly re-pointed) animatorList.
  std::vector<platform::Ref<UiDataStorageNodeAnimate>> registeredWith_;
};

// Reads a text placeholder's source; the three text value node kinds and the
// text node kinds implement it.
class IUiDataStorageTextSubstitution {
  TV_REFLECTABLE(IUiDataStorageTextSubstitution);

 public:
  virtual ~IUiDataStorageTextSubstitution() = default;
  virtual bool Assigned() const = 0;
  virtual std::string AssignedText() = 0;
  virtual std::string SubstitutionIdentifier() const = 0;
  virtual std::string Format(const std::string& originalText) = 0;
};

}  // namespace tv::ui
