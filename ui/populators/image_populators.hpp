// The image populators: what image-like nodes hold, shown in UI graphics.
//
//   UiImagePopulator                sprite, colour, disabled, material, fill (observing)
//   UiImageSequencePopulator        a sprite of the array by real time since start-up
//   UiManualImageSequencePopulator  the sprite of the array at the node's index
//   UiRawImagePopulator             a texture
//   UiOutlinePopulator              an outline's colour
//   UIMaterialPopulator             shader colours and floats on its own material copy
//   UiPhasePopulatorImage           sprite and colour of the state at a transform's sibling index
//
// Every node value falls back to the widget's state at set-up, so an unassigned
// value leaves the widget as authored. The members that take an image take the
// framework's TarvolinImage when `tarvolinImage` is set, else the toolkit's
// `image`. All but the first are polled.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/render/material.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/image.hpp"
#include "platform/uikit/outline.hpp"
#include "platform/uikit/raw_image.hpp"
#include "ui/elements/ui_populator.hpp"
#include "ui/nodes/ui_data_storage_node_image.hpp"
#include "ui/widgets/tarvolin_image.hpp"

namespace tv::ui::populators {

// One of the two image widgets, whichever a populator uses.
class ImageWidget {
 public:
  ImageWidget() = default;
  // The framework's widget when given, else the toolkit's.
  ImageWidget(const platform::Ref<platform::Image>& image, const platform::Ref<TarvolinImage>& tarvolinImage);

  // While the chosen widget lives.
  explicit operator bool() const { return Graphic() != nullptr; }
  platform::Graphic* Graphic() const;

  platform::AssetRef<platform::Sprite> Sprite() const;
  void SetSprite(const platform::AssetRef<platform::Sprite>& sprite) const;
  // The graphic's own colour (not an override).
  platform::Color Colour() const;
  void SetColour(const platform::Color& colour) const;
  bool Enabled() const;
  void SetEnabled(bool enabled) const;
  // The graphic's own material (none draws with the default).
  platform::AssetRef<platform::Material> Material() const;
  void SetMaterial(const platform::AssetRef<platform::Material>& material) const;
  float FillAmount() const;
  void SetFillAmount(float fillAmount) const;

 private:
  platform::Ref<platform::Image> image_;
  platform::Ref<TarvolinImage> tarvolinImage_;
};

class UiImagePopulator : public UiPopulator {
  TV_REFLECTABLE(UiImagePopulator);

 public:
  UiImagePopulator() = default;
  ~UiImagePopulator() override;

  platform::Ref<platform::Image> image;
  platform::Ref<TarvolinImage> tarvolinImage;
  platform::AssetRef<UiDataStorageNodeImage> imageData;
  std::unique_ptr<SpriteValue> sprite;
  std::unique_ptr<ColourValue> colour;
  std::unique_ptr<BooleanValue> disabled;
  std::unique_ptr<MaterialValue> material;
  std::unique_ptr<FloatValue> fillAmount;

  UiDataStorageNode* Node() const override { return imageData.get(); }
  // None clears the binding, another kind is an invalid cast; after setup the
  // values are rebuilt and observed over the new node.
  void Register(UiDataStorageNode* node) override;
  // The node's assigned sprite, colour and material on the widget's override members.
  void OnEditorRefresh() override;

 protected:
  bool useObservers() const override { return true; }
  bool Setup() override;
  void Refresh() override;
  void RegisterObservers() override;
  void UnregisterObservers() override;

 private:
  void Initialise();
  void OnSpriteChanged(const platform::AssetRef<platform::Sprite>& oldValue,
                       const platform::AssetRef<platform::Sprite>& newValue);
  void OnMaterialChanged(const platform::AssetRef<platform::Material>& oldValue,
                         const platform::AssetRef<platform::Material>& newValue);
  void OnValueUnset();
  template <class F>
  void ForEachValueUnset(F&& visit);

  ImageWidget widget_;
  bool observing_ = false;
};

class UiImageSequencePopulator : public UiPopulator {
  TV_REFLECTABLE(UiImageSequencePopulator);

 public:
  static constexpr float kDefaultSpeed = 24;

  UiImageSequencePopulator() = default;
  ~UiImageSequencePopulator() override;

  platform::Ref<platform::Image> image;
  platform::Ref<TarvolinImage> tarvolinImage;
  platform::AssetRef<UiDataStorageNodeImageSequence> imageSequenceData;
  std::unique_ptr<SpriteArrayValue> spriteArray;
  std::unique_ptr<ColourValue> colour;
  std::unique_ptr<BooleanValue> disabled;
  std::unique_ptr<FloatValue> speed;

  UiDataStorageNode* Node() const override { return imageSequenceData.get(); }
  void Register(UiDataStorageNode* node) override;

  // The array's frame at `seconds` of real time and `framesPerSecond`: the
  // whole frames passed, wrapped into the array (also for negative speeds);
  // 0 for an empty array or a time or speed that is no number.
  static std::size_t FrameAt(double seconds, float framesPerSecond, std::size_t count);

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();

  ImageWidget widget_;
};

class UiManualImageSequencePopulator : public UiPopulator {
  TV_REFLECTABLE(UiManualImageSequencePopulator);

 public:
  UiManualImageSequencePopulator() = default;
  ~UiManualImageSequencePopulator() override;

  platform::Ref<platform::Image> image;
  platform::AssetRef<UiDataStorageNodeImageSequence> imageSequenceData;
  std::unique_ptr<SpriteArrayValue> spriteArray;
  std::unique_ptr<ColourValue> colour;
  std::unique_ptr<BooleanValue> disabled;
  std::unique_ptr<IntegerValue> index;

  UiDataStorageNode* Node() const override { return imageSequenceData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  void Initialise();
};

class UiRawImagePopulator : public UiPopulator {
  TV_REFLECTABLE(UiRawImagePopulator);

 public:
  UiRawImagePopulator() = default;
  ~UiRawImagePopulator() override;

  platform::Ref<platform::RawImage> rawImage;
  platform::AssetRef<UiDataStorageNodeRawImage> imageData;
  std::unique_ptr<TextureValue> texture;

  UiDataStorageNode* Node() const override { return imageData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
};

class UiOutlinePopulator : public UiPopulator {
  TV_REFLECTABLE(UiOutlinePopulator);

 public:
  UiOutlinePopulator() = default;
  ~UiOutlinePopulator() override;

  platform::Ref<platform::Outline> outline;
  platform::AssetRef<UiDataStorageNodeOutline> outlineData;
  std::unique_ptr<ColourValue> colorValue;

  UiDataStorageNode* Node() const override { return outlineData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  bool Setup() override;
  void Refresh() override;
};

// The graphic draws with this populator's own copy of its material, made at
// set-up and destroyed at shutdown, so shader values set here reach no other
// graphic.
class UIMaterialPopulator : public UiPopulator {
  TV_REFLECTABLE(UIMaterialPopulator);

 public:
  UIMaterialPopulator() = default;
  ~UIMaterialPopulator() override;

  platform::Ref<platform::Graphic> graphics;
  platform::AssetRef<UiDataStorageNodeMaterial> graphicsData;

  // The copy the graphic draws with; none before set-up and after shutdown.
  const platform::AssetRef<platform::Material>& MaterialCopy() const { return materialCopy_; }

  UiDataStorageNode* Node() const override { return graphicsData.get(); }
  void Register(UiDataStorageNode* node) override;

 protected:
  // Needs the graphic, the node and a material on the graphic (its own or the default).
  bool Setup() override;
  void Refresh() override;
  void Shutdown() override;

 private:
  platform::AssetRef<platform::Material> materialCopy_;
};

class UiPhasePopulatorImage : public UiPopulator {
  TV_REFLECTABLE(UiPhasePopulatorImage);

 public:
  struct State {
    TV_REFLECTABLE(State);

   public:
    platform::AssetRef<UiDataStorageNodeImage> imageData{};
    // Made at set-up when the state names a node.
    std::shared_ptr<SpriteValue> sprite{};
    std::shared_ptr<ColourValue> colour{};
  };

  UiPhasePopulatorImage() = default;
  ~UiPhasePopulatorImage() override;

  platform::Ref<platform::Image> image;
  platform::Ref<TarvolinImage> tarvolinImage;
  platform::Ref<platform::Transform> phaseTransform;
  std::vector<State> stateList;

  // The state at the transform's sibling index; none for an empty list.
  const State* CurrentState() const;

  // No node of its own: the states name theirs.
  UiDataStorageNode* Node() const override { return nullptr; }
  void Register(UiDataStorageNode* node) override { (void)node; }
  void OnEditorRefresh() override;

 protected:
  bool Setup() override;
  void Refresh() override;

 private:
  ImageWidget widget_;
  platform::AssetRef<platform::Sprite> setupSprite_;
  platform::Color setupColour_;
};

}  // namespace tv::ui::populators
