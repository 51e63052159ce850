// The framework's image widget: a maskable graphic that draws a sprite simple,
// sliced, tiled or filled, like the toolkit's image, plus what the UI data
// binding needs: override values (sprite, an empty sprite, colour, material)
// that populators set and clear to fall back to the authored ones, an alpha
// multiplier, automatic pixels per unit for sprites drawn smaller than their
// pixel size, a sprite pixel scale, and virtual UV hooks of the simple mode
// (the sprite sheet overrides GetUv).
//
// Setters store only a real change and then mark what it needs: "redraw all"
// marks layout, vertices and material; "redraw vertices" the vertices only.
#pragma once

#include <optional>

#include "platform/core/maths/color.hpp"
#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/serialisation_callbacks.hpp"
#include "platform/render/material.hpp"
#include "platform/render/sprite.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/layout_element.hpp"
#include "platform/uikit/raycast_filter.hpp"
#include "platform/uikit/sprite_mesh.hpp"

namespace tv::ui {

class TarvolinImage : public platform::MaskableGraphic,
                      public platform::ILayoutElement,
                      public platform::ICanvasRaycastFilter,
                      public platform::ISerialisationCallbacks {
  TV_REFLECTABLE(TarvolinImage);

 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  TV_NESTED_ENUM(Type, Simple, Sliced, Tiled, Filled)
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  TV_NESTED_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)
  enum class OriginHorizontal { Left = 0, Right = 1 };
  TV_NESTED_ENUM(OriginHorizontal, Left, Right)
  enum class OriginVertical { Bottom = 0, Top = 1 };
  TV_NESTED_ENUM(OriginVertical, Bottom, Top)
  enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
  TV_NESTED_ENUM(Origin90, BottomLeft, TopLeft, TopRight, BottomRight)
  enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
  TV_NESTED_ENUM(Origin180, Bottom, Left, Top, Right)
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };
  TV_NESTED_ENUM(Origin360, Bottom, Right, Top, Left)

  TarvolinImage() = default;

  // Multiplies the colour's alpha; changing it marks nothing.
  float alpha = 1;

  platform::Sprite* sprite() const { return m_Sprite.get(); }
  void set_sprite(platform::AssetRef<platform::Sprite> value);
  // Reads the effective sprite.
  platform::Sprite* overrideSprite() const { return activeSprite(); }
  void set_overrideSprite(platform::AssetRef<platform::Sprite> value);
  bool overrideEmptySprite() const { return useEmptySprite; }
  void set_overrideEmptySprite(bool value);
  // Reads the effective colour, override or not.
  platform::Color overrideColour() const { return color(); }
  void set_overrideColour(std::optional<platform::Color> value);
  platform::Color activeColour() const { return color(); }
  // Reads the effective material.
  platform::Material* overrideMaterial() const { return material(); }
  void set_overrideMaterial(platform::AssetRef<platform::Material> value);

  Type type() const { return m_Type; }
  void set_type(Type value);
  bool preserveAspect() const { return m_PreserveAspect; }
  void set_preserveAspect(bool value);
  bool fillCenter() const { return m_FillCenter; }
  void set_fillCenter(bool value);
  bool fillClockwise() const { return m_FillClockwise; }
  void set_fillClockwise(bool value);
  int fillOrigin() const { return m_FillOrigin; }
  void set_fillOrigin(int value);
  FillMethod fillMethod() const { return m_FillMethod; }
  // A different method starts from origin 0 again.
  void set_fillMethod(FillMethod value);
  float fillAmount() const { return m_FillAmount; }
  // Clamped to 0..1.
  void set_fillAmount(float value);
  float alphaHitTestMinimumThreshold() const { return m_AlphaHitTestMinimumThreshold; }
  void set_alphaHitTestMinimumThreshold(float value) { m_AlphaHitTestMinimumThreshold = value; }
  // Older name: 1 minus the threshold.
  float eventAlphaThreshold() const { return 1 - m_AlphaHitTestMinimumThreshold; }
  void set_eventAlphaThreshold(float value) { m_AlphaHitTestMinimumThreshold = 1 - value; }
  bool autoPixelsPerUnit() const { return m_AutoPixelsPerUnit; }
  void set_autoPixelsPerUnit(bool value);

  // The override colour when present, else the graphic's own, its alpha times `alpha`.
  platform::Color color() const override;
  // The override material, else its own, else the split-alpha default, else the default.
  platform::Material* material() const override;
  platform::Texture2D* mainTexture() const override;

  // None with the empty sprite on; else the override sprite, else the sprite.
  platform::Sprite* activeSprite() const;
  bool hasBorder() const;
  // spritePixelScale when above zero, else 1.
  float PixelScale() const { return spritePixelScale > 0 ? spritePixelScale : 1; }
  float pixelsPerUnit() const;

  // The active sprite's inner and outer UV rectangles (zero without one);
  // GetUv is what the simple mode draws.
  virtual platform::Vector4 GetInnerUv() const;
  virtual platform::Vector4 GetUv() const;

  void SetNativeSize();

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  bool IsRaycastLocationValid(platform::Vector2 screenPoint, const platform::Camera* eventCamera) const override;

  void OnBeforeSave() override {}
  // Origins out of range for the method become 0, the amount is clamped, and
  // a legacy pixelScale moves into spritePixelScale.
  void OnAfterLoad() override;

  // Authored fields (stored names kept as the widget has always had them).
  platform::AssetRef<platform::Sprite> m_Sprite;
  Type m_Type = Type::Simple;
  bool m_PreserveAspect = false;
  bool m_FillCenter = true;
  FillMethod m_FillMethod = FillMethod::Radial360;
  float m_FillAmount = 1;
  bool m_FillClockwise = true;
  int m_FillOrigin = 0;
  bool m_AutoPixelsPerUnit = false;
  float pixelScale = 1;
  float spritePixelScale = 1;

  // Run-time values, never stored.
  platform::AssetRef<platform::Sprite> m_OverrideSprite;
  bool useEmptySprite = false;
  std::optional<platform::Color> m_OverrideColour;
  platform::AssetRef<platform::Material> m_OverrideMaterial;
  float m_AlphaHitTestMinimumThreshold = 0;

 protected:
  void UpdateMaterial() override;
  void OnPopulateMesh(platform::VertexHelper& vh) override;
  platform::SpriteMeshInput MeshInput(const platform::Sprite& sprite) const;
};

}  // namespace tv::ui
