/*
 * Checks and stores a sprite's region of a texture, and derives from it the texture coordinates
 * for drawing. Set comes first, since SetPacking measures the padding against the stored rect.
 * Both check everything before storing, so a refused call leaves the sprite as it was.
 */
#include "platform/render/sprite.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/errors.hpp"
#include "platform/core/reflect/reflect.hpp"

namespace tv::platform {

TV_TYPE(Sprite, DataObject, "Platform")
TV_TYPE_END

namespace {

bool Finite(Vector4 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }

}  // namespace

AssetRef<Sprite> Sprite::Create(AssetRef<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                Vector4 border) {
  auto sprite = DataObject::CreateInstance<Sprite>();
  sprite->Set(std::move(texture), rect, pivot, pixelsPerUnit, border);
  return sprite;
}

void Sprite::Set(AssetRef<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border) {
  if (!texture) throw ArgumentNullException("texture");
  // Finite is tested first because comparisons with NaN are false and would let it through.
  if (!Finite(Vector4(rect.x, rect.y, rect.width, rect.height)) || rect.width <= 0 || rect.height <= 0 ||
      rect.x < 0 || rect.y < 0 || rect.xMax() > float(texture->width()) || rect.yMax() > float(texture->height())) {
    throw ArgumentException("The sprite's rect must lie within its texture and have a size.", "rect");
  }
  // The border may fill the rect exactly: left 60 and right 40 fit a width of 100.
  if (!Finite(border) || border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 ||
      border.x + border.z > rect.width || border.y + border.w > rect.height) {
    throw ArgumentException("The sprite's border must be 0 or more and fit within its rect.", "border");
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    throw ArgumentException("A sprite's pixels per unit must be above 0.", "pixelsPerUnit");
  }
  texture_ = std::move(texture);
  rect_ = rect;
  pivot_ = pivot;
  pixelsPerUnit_ = pixelsPerUnit;
  border_ = border;
  // Old padding may not fit the new rect, so it is cleared; the packed flag is kept.
  padding_ = Vector4::zero;
}

void Sprite::SetPacking(bool packed, Vector4 padding) {
  // Unlike the border, padding must leave something over: 60 and 40 on a width of 100 are refused.
  if (!Finite(padding) || padding.x < 0 || padding.y < 0 || padding.z < 0 || padding.w < 0 ||
      padding.x + padding.z >= rect_.width || padding.y + padding.w >= rect_.height) {
    throw ArgumentException("The sprite's padding must be 0 or more and leave some of its rect.", "padding");
  }
  packed_ = packed;
  padding_ = padding;
}

// The rect without its padding: x from 10 to 110 with left padding 5 and right padding 15 gives 15
// to 95.
Rect Sprite::textureRect() const {
  return Rect::MinMaxRect(rect_.x + padding_.x, rect_.y + padding_.y, rect_.xMax() - padding_.z,
                          rect_.yMax() - padding_.w);
}

Vector4 Sprite::Padding() const { return padding_; }

Vector4 Sprite::OuterUv() const {
  // Avoids dividing by zero, and covers a sprite that has not been set yet.
  if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return Vector4::zero;
  const Rect r = textureRect();
  const float w = float(texture_->width());
  const float h = float(texture_->height());
  return Vector4(r.xMin() / w, r.yMin() / h, r.xMax() / w, r.yMax() / h);
}

Vector4 Sprite::InnerUv() const {
  if (!texture_ || texture_->width() == 0 || texture_->height() == 0) return Vector4::zero;
  const Rect r = textureRect();
  const float w = float(texture_->width());
  const float h = float(texture_->height());
  // Border lines are measured from the full rect, then held inside the unpadded part. With a rect
  // from 0 to 100 on a 200-wide texture, left border 10 and left padding 20, the line moves from
  // 10 to 20, giving 0.1.
  const float x0 = std::clamp(rect_.xMin() + border_.x, r.xMin(), r.xMax());
  const float y0 = std::clamp(rect_.yMin() + border_.y, r.yMin(), r.yMax());
  // Using x0 as the lower limit keeps the right line from crossing the left one.
  const float x1 = std::clamp(rect_.xMax() - border_.z, x0, r.xMax());
  const float y1 = std::clamp(rect_.yMax() - border_.w, y0, r.yMax());
  return Vector4(x0 / w, y0 / h, x1 / w, y1 / h);
}

}  // namespace tv::platform
