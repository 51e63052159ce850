// The toolkit's sprite image: a maskable graphic that draws its sprite
// (the override sprite when one is set) simple, sliced, tiled or filled,
// reports its sprite's size to layout and can refuse raycasts where the
// sprite is transparent. Without a sprite it draws its coloured rectangle.
//
// Its pixels-per-unit factor is the sprite's pixels per unit over the canvas's
// reference pixels per unit, times pixelsPerUnitMultiplier; it scales sliced
// borders, tiles and the native and preferred sizes.
#pragma once

#include "platform/core/reflect/enum_info.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/uikit/graphic.hpp"
#include "platform/uikit/layout_element.hpp"
#include "platform/uikit/raycast_filter.hpp"
#include "platform/uikit/sprite_mesh.hpp"

namespace tv::platform {

class Image : public MaskableGraphic, public ILayoutElement, public ICanvasRaycastFilter {
  TV_REFLECTABLE(Image);

 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  TV_NESTED_ENUM(Type, Simple, Sliced, Tiled, Filled)
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  TV_NESTED_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

  Image() = default;

  // Setters change only on a real change, then mark what the change needs.
  Sprite* sprite() const { return sprite_.get(); }
  const AssetRef<Sprite>& spriteRef() const { return sprite_; }
  void set_sprite(AssetRef<Sprite> value);
  Sprite* overrideSprite() const { return activeSprite(); }
  void set_overrideSprite(AssetRef<Sprite> value);
  // The override sprite when set, else the sprite.
  Sprite* activeSprite() const { return overrideSprite_ ? overrideSprite_.get() : sprite_.get(); }

  Type type() const { return type_; }
  void set_type(Type value);
  bool preserveAspect() const { return preserveAspect_; }
  void set_preserveAspect(bool value);
  bool fillCenter() const { return fillCenter_; }
  void set_fillCenter(bool value);
  FillMethod fillMethod() const { return fillMethod_; }
  // A different method starts from origin 0 again.
  void set_fillMethod(FillMethod value);
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void set_fillAmount(float value);
  bool fillClockwise() const { return fillClockwise_; }
  void set_fillClockwise(bool value);
  int fillOrigin() const { return fillOrigin_; }
  void set_fillOrigin(int value);
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  // At least 0.01.
  void set_pixelsPerUnitMultiplier(float value);
  float alphaHitTestMinimumThreshold() const { return alphaHitTestMinimumThreshold_; }
  void set_alphaHitTestMinimumThreshold(float value) { alphaHitTestMinimumThreshold_ = value; }

  bool hasBorder() const;
  // The sprite's pixels per unit (100 without one) over the canvas's reference.
  float pixelsPerUnit() const;
  float multipliedPixelsPerUnit() const { return pixelsPerUnit() * pixelsPerUnitMultiplier_; }

  Texture2D* mainTexture() const override;
  Material* material() const override;

  // Sizes the rectangle to the sprite's pixels over the pixels-per-unit factor.
  virtual void SetNativeSize();

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

 protected:
  void UpdateMaterial() override;
  void OnPopulateMesh(VertexHelper& vh) override;
  // What the mesh builders are given.
  SpriteMeshInput MeshInput(const Sprite& sprite) const;

  float pixelsPerUnitMultiplier_ = 1;

 private:
  AssetRef<Sprite> sprite_;
  AssetRef<Sprite> overrideSprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Radial360;
  float fillAmount_ = 1;
  bool fillClockwise_ = true;
  int fillOrigin_ = 0;
  float alphaHitTestMinimumThreshold_ = 0;
};

}  // namespace tv::platform
