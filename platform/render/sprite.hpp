// A sprite: a rectangle of a texture with a border for nine-slicing, a pivot
// and its pixels per unit. Authored as "*.sprite.json" beside its image in
// resources/sprites/ (see render_assets.hpp for the form), or made at run
// time with Create. Rectangles are in texture pixels, origin bottom left.
//
//   AssetRef<Sprite> s = Sprite::Create(texture, Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100, Vector4(8, 8, 8, 8));
//   Vector4 uv = s->OuterUv();   // (xMin, yMin, xMax, yMax) in 0..1
#pragma once

#include <string>

#include "platform/core/maths/rect.hpp"
#include "platform/core/maths/vector.hpp"
#include "platform/engine/data_object.hpp"
#include "platform/render/texture.hpp"

namespace tv::platform {

class Sprite : public DataObject {
  TV_REFLECTABLE(Sprite);

 public:
  Sprite() = default;

  // ArgumentNullException without a texture; ArgumentException for a rect
  // outside the texture, a negative border or borders wider than the rect, and
  // pixels per unit of 0 or less.
  static AssetRef<Sprite> Create(AssetRef<Texture2D> texture, Rect rect, Vector2 pivot = Vector2(0.5f, 0.5f),
                                 float pixelsPerUnit = 100.0f, Vector4 border = Vector4::zero);

  const AssetRef<Texture2D>& texture() const { return texture_; }
  // The sprite's rectangle in its texture.
  Rect rect() const { return rect_; }
  // The part of the texture the sprite's pixels occupy: the rect less the
  // transparent margins that tight packing cut away (the padding).
  Rect textureRect() const;
  // Left, bottom, right, top, in pixels.
  Vector4 border() const { return border_; }
  // Normalised within the rect.
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Whether the sprite lives in an atlas with others (its texture cannot be
  // tiled by repetition then).
  bool packed() const { return packed_; }
  // The separate alpha texture of a compressed atlas, or none.
  const AssetRef<Texture2D>& associatedAlphaSplitTexture() const { return alphaTexture_; }

  // (xMin, yMin, xMax, yMax) of textureRect in the texture's 0..1 space.
  Vector4 OuterUv() const;
  // The same of the area inside the border (clamped to textureRect).
  Vector4 InnerUv() const;
  // Left, bottom, right, top margins between the rect and textureRect.
  Vector4 Padding() const;
  // The smallest size the sliced sprite draws at: both borders per axis.
  Vector2 MinSize() const { return Vector2(border_.x + border_.z, border_.y + border_.w); }

  // For the loader and tools; checked as Create checks.
  void Set(AssetRef<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border);
  void SetPacking(bool packed, Vector4 padding);
  void SetAlphaSplitTexture(AssetRef<Texture2D> alpha) { alphaTexture_ = std::move(alpha); }

 private:
  AssetRef<Texture2D> texture_;
  AssetRef<Texture2D> alphaTexture_;
  Rect rect_;
  Vector4 border_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  bool packed_ = false;
  Vector4 padding_;
};

}  // namespace tv::platform
