// Effects on the toolkit's image, each adding one thing: SkewImage shears
// the mesh, GradientImage draws through its own copy of the two-colour
// gradient material, GreyscaleImage through the shared greyscale material,
// and AutoAdjustImage picks the pixels-per-unit multiplier so that a sprite
// drawn smaller than its pixel size keeps its borders in proportion.
#pragma once

#include "platform/core/maths/color.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/material.hpp"
#include "platform/uikit/image.hpp"

namespace tv::ui {

class SkewImage : public platform::Image {
  TV_REFLECTABLE(SkewImage);

 public:
  enum class SkewMode { Horizontal = 0, Vertical = 1 };
  TV_NESTED_ENUM(SkewMode, Horizontal, Vertical)
  enum class UniformSide { Center = 0, SideOne = 1, SideTwo = 2 };
  TV_NESTED_ENUM(UniformSide, Center, SideOne, SideTwo)

  static constexpr float maxSkewAngle = 45;

  SkewImage() = default;

  SkewMode skewingMode = SkewMode::Horizontal;
  UniformSide uniformSide = UniformSide::Center;
  // -45 to 45; 45 shifts by a whole dimension (linear in the angle).
  float skewAngle = 0;
  // The rectangle's size when the component was created.
  platform::Vector2 maxDimensions;

  // How far a coordinate within (min, max) is from the part that stays put.
  // NotImplementedException "No such state was found: <side>" for an unknown side.
  static float Distance(float p, float min, float max, UniformSide side);

 protected:
  void OnCreate() override;
  void OnPopulateMesh(platform::VertexHelper& vh) override;
};

class GradientImage : public platform::Image {
  TV_REFLECTABLE(GradientImage);

 public:
  static constexpr const char* kMaterialPath = "materials/material_ui_defaultgradient";

  GradientImage() = default;

  platform::Color primaryTint = platform::Color::white;
  platform::Color secondaryTint = platform::Color::white;
  // This image's own copy of the gradient material, made on first need.
  mutable platform::AssetRef<platform::Material> clonedMaterial;

  // The shared gradient material, loaded once.
  static platform::Material* cachedDefaultMaterial();
  platform::Material* defaultMaterial() const override;

 protected:
  void UpdateGeometry() override;
  void UpdateMaterial() override;
};

class GreyscaleImage : public platform::Image {
  TV_REFLECTABLE(GreyscaleImage);

 public:
  static constexpr const char* kMaterialPath = "materials/material_ui_defaultgreyscale";

  GreyscaleImage() = default;

  // The shared greyscale material, loaded once.
  static platform::Material* cachedDefaultMaterial();
  platform::Material* defaultMaterial() const override;
};

class AutoAdjustImage : public platform::Image {
  TV_REFLECTABLE(AutoAdjustImage);

 public:
  AutoAdjustImage() = default;

  bool autoPixelsPerUnit = false;

  // The active sprite's inner and outer UV rectangles (zero without one).
  virtual platform::Vector4 GetInnerUv() const;
  virtual platform::Vector4 GetUv() const;
  // With autoPixelsPerUnit and a sprite: the multiplier becomes the larger of
  // sprite pixels over drawn units per axis when either exceeds 1, else 1.
  virtual void UpdatePixelsPerUnit();

  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void UpdateGeometry() override;
};

}  // namespace tv::ui
