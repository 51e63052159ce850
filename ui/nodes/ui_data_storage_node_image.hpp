// The holders of what image, texture, material, mesh, outline and sound
// widgets show: authored typed values that a populator applies to its widget.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/audio/audio_clip_properties.hpp"
#include "ui/data/typed_values.hpp"
#include "ui/data/ui_data_storage_node_audio_clip.hpp"
#include "ui/data/ui_data_storage_node.hpp"

namespace tv::ui {

// An image: sprite, tint, hidden when disabled, material and fill amount.
class UiDataStorageNodeImage : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeImage);

 public:
  UiDataStorageNodeImage() = default;

  SpriteValue sprite;
  ColourValue colour;
  BooleanValue disabled;
  MaterialValue material;
  FloatValue fillAmount;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// An image cycling through its sprites at `speed` sprites per second of real time.
class UiDataStorageNodeImageSequence : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeImageSequence);

 public:
  UiDataStorageNodeImageSequence() = default;

  SpriteArrayValue spriteArray;
  ColourValue colour;
  BooleanValue disabled;
  FloatValue speed;
  IntegerValue index;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// A raw image: a texture without a sprite.
class UiDataStorageNodeRawImage : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeRawImage);

 public:
  UiDataStorageNodeRawImage() = default;

  TextureValue texture;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// Named colour and float properties of a material.
class UiDataStorageNodeMaterial : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeMaterial);

 public:
  UiDataStorageNodeMaterial() = default;

  std::vector<ColourShaderValue> colourShaderValue;
  std::vector<FloatShaderValue> floatShaderValue;

  // The first element whose shader name is `shaderName` (ordinal), or none.
  template <class T>
  static T* FindShader(std::vector<T>& array, std::string_view shaderName) {
    for (T& element : array) {
      if (element.ShaderName() == shaderName) return &element;
    }
    return nullptr;
  }

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

// Named colour properties of a mesh renderer's material.
class UiDataStorageNodeMesh : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeMesh);

 public:
  struct ShaderColour {
    TV_REFLECTABLE(ShaderColour);

   public:
    ShaderColour() = default;
    std::string id;
    ColourValue colour;
  };

  UiDataStorageNodeMesh() = default;

  std::vector<ShaderColour> shaderColourList;

  // From id to colour value, built from the list in order on first use and
  // kept for the node's life. ArgumentException at an id that repeats (the
  // map is then not kept, so every use reports it).
  const std::unordered_map<std::string, ColourValue*>& ShaderColourMap();

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;

 private:
  std::unordered_map<std::string, ColourValue*> cachedShaderColourMap;
  bool cachedShaderColourMapBuilt_ = false;
};

// An outline effect's colour.
class UiDataStorageNodeOutline : public UiDataStorageNode {
  TV_REFLECTABLE(UiDataStorageNodeOutline);

 public:
  UiDataStorageNodeOutline() = default;

  ColourValue colour;

  void RemapReferences(ReferenceMap& referenceMap) override;
  void ForEachNodeReference(
      const std::function<void(const UiDataStorageNode*, std::string_view field)>& visit) const override;
};

}  // namespace tv::ui
